#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>

#include "core/view_state.h"

class ApiService;
class Ui;

/// The start-up screen's logic: after a short pause it decides where the user must go first
/// (consent, server settings, login or the catalogue) and replaces itself with that screen.
class BootScreenState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool checking READ isChecking NOTIFY checkingChanged)
public:
    /// For QML, which sets `services`.
    explicit BootScreenState(QObject *parent = nullptr);
    BootScreenState(ApiService &api, Ui &ui, QObject *parent = nullptr);
    struct Deps {
        ApiService &api;
        Ui &ui;
    };
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    /// Starts the decision chain; the view calls it when the screen is created.
    Q_INVOKABLE void start();
    /// The decision chain itself. Stops without navigating as soon as the screen is gone.
    QCoro::Task<> checkAppState();

    [[nodiscard]] bool isChecking() const { return checking; }

    /// The pause before the first check (800 ms).
    std::chrono::milliseconds introDelay{800};
    /// The printer step, run before the catalogue opens; returns false to stop the chain.
    /// Without one the chain goes straight to the catalogue.
    std::function<QCoro::Task<bool>()> ensurePrinterSetup;
    /// Work the catalogue will want, started with the pause when the till is set up to reach it (terms
    /// accepted, a server address), so it is done by the time the catalogue opens.
    std::function<void()> prepareCatalogue;

signals:
    void checkingChanged();

private:

    ApiService *api = nullptr;
    Ui *ui = nullptr;
    bool checking = false;
};
