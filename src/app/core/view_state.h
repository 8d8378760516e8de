#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ViewState;

/// What hands a view's state object its dependencies. The composition root implements it; a view never
/// sees more of the root than this.
class ViewStateWiring : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;
    /// Gives `state` what it declares in its `Deps` (through its `build`).
    virtual void wire(ViewState &state) = 0;
};

/// Base of every state object that a view creates: the view hands it the root once
/// (`LoginPageState { services: App }`), and the root builds it with its `Deps`, the same ones its C++
/// constructor takes. Tests skip the root and use that constructor with their fakes.
class ViewState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(ViewStateWiring *services READ services WRITE setServices REQUIRED)
public:
    using QObject::QObject;

    [[nodiscard]] ViewStateWiring *services() const { return root; }
    /// Wires the state once; later calls are ignored.
    void setServices(ViewStateWiring *services);

private:
    ViewStateWiring *root = nullptr;
};
