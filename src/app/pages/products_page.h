#pragma once

#include "main/screen_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class ApiService;
class Ui;

/// The home screen after sign-in. For now it only lets the cashier sign out; the catalogue takes its
/// place.
class ProductsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
public:
    /// For QML, which sets `services`.
    explicit ProductsPageState(QObject *parent = nullptr);
    ProductsPageState(ApiService &api, Ui &ui, QObject *parent = nullptr);

    [[nodiscard]] bool isBusy() const { return busy; }

    /// Signs out on the server and locally, then opens the sign-in screen.
    Q_INVOKABLE void logout() { (void)signOut(); }
    [[nodiscard]] QCoro::Task<> signOut();

signals:
    void changed();

private:
    void wire(AppServices &services) override;

    ApiService *api = nullptr;
    Ui *ui = nullptr;
    bool busy = false;
};
