#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppServices;

/// Base of every state object that a view creates: the view hands it the root once
/// (`LoginPageState { services: App }`), and the state takes from it exactly what its C++ constructor
/// would take. Tests skip the root and use that constructor with their fakes.
class ScreenState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(AppServices *services READ services WRITE setServices REQUIRED)
public:
    using QObject::QObject;

    [[nodiscard]] AppServices *services() const { return root; }
    /// Wires the state once; later calls are ignored.
    void setServices(AppServices *services);

protected:
    /// Takes the dependencies from the root.
    virtual void wire(AppServices &services) = 0;

private:
    AppServices *root = nullptr;
};
