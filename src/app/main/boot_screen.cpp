/*
 * Runs the start-up checks in a fixed order and navigates at the first one that decides the
 * destination: terms, server address, token, then the printer step. `build` must supply the
 * dependencies before `start` does anything. The chain is a coroutine that can outlast its screen,
 * so it checks after each wait that the object still exists.
 */
#include "main/boot_screen.h"

#include "core/logging.h"
#include "core/ui.h"
#include "services/api/api_service.h"

#include "core/util/pause.h"

BootScreenState::BootScreenState(QObject *parent) : ViewState(parent) {}

BootScreenState::BootScreenState(ApiService &api, Ui &ui, QObject *parent) : ViewState(parent) {
    build(Deps{api, ui});
}

void BootScreenState::build(const Deps &deps) {
    api = &deps.api;
    ui = &deps.ui;
}

// Nothing here resets `checking`, so further calls do not start a second chain.
void BootScreenState::start() {
    if (checking || !api || !ui)
        return;
    checkAppState();
}

QCoro::Task<> BootScreenState::checkAppState() {
    QPointer<BootScreenState> self(this);
    checking = true;
    emit checkingChanged();

    // The pause runs from here, not from after the catalogue's preparation: that work is meant to hide inside
    // the pause, not to lengthen it.
    QCoro::Task<bool> pause = pauseWhileAlive(this, introDelay);
    if (prepareCatalogue && api->hasAcceptedTerms() && api->hasBaseUrl())
        prepareCatalogue();
    // False ends the chain at once, before any member is touched.
    if (!co_await std::move(pause))
        co_return;
    timingMark("start: intro over");

    if (!api->hasAcceptedTerms()) {
        ui->replace(Screen::Consent);
        co_return;
    }
    if (!api->hasBaseUrl()) {
        ui->replace(Screen::ServerSettings);
        co_return;
    }

    const auto token = co_await api->getToken();
    if (!self)
        co_return;
    bool valid = false;
    // A missing and an empty token are treated alike: no validity check is made, and the path goes
    // through `clearToken` to the login screen.
    if (token && !token->isEmpty()) {
        valid = co_await api->isTokenValid();
        if (!self)
            co_return;
    }
    if (!valid) {
        co_await api->clearToken();
        if (!self)
            co_return;
        ui->replace(Screen::Login);
        co_return;
    }

    if (ensurePrinterSetup) {
        const bool proceed = co_await ensurePrinterSetup();
        // When the step returns false, no navigation is requested from here.
        if (!self || !proceed)
            co_return;
    }
    timingMark("start: catalogue asked");
    ui->replace(Screen::Products);
}
