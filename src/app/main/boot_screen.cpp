#include "main/boot_screen.h"

#include "main/app_services.h"
#include "main/routes.h"
#include "platform/ui.h"
#include "services/api/api_service.h"

#include <QCoro/QCoroTimer>

BootScreenState::BootScreenState(QObject *parent) : QObject(parent) {}

void BootScreenState::start() {
    if (checking)
        return;
    checkAppState();
}

QCoro::Task<> BootScreenState::checkAppState() {
    QPointer<BootScreenState> self(this);
    checking = true;
    emit checkingChanged();
    Ui &ui = AppServices::current().ui();

    co_await QCoro::sleepFor(introDelay);
    if (!self)
        co_return;

    if (!ApiService::hasAcceptedTerms()) {
        ui.replace(Routes::consent);
        co_return;
    }
    if (!ApiService::hasBaseUrl()) {
        ui.replace(Routes::serverSettings);
        co_return;
    }

    const auto token = co_await ApiService::getToken();
    if (!self)
        co_return;
    bool valid = false;
    if (token && !token->isEmpty()) {
        valid = co_await ApiService::isTokenValid();
        if (!self)
            co_return;
    }
    if (!valid) {
        co_await ApiService::clearToken();
        if (!self)
            co_return;
        ui.replace(Routes::login);
        co_return;
    }

    if (ensurePrinterSetup) {
        const bool proceed = co_await ensurePrinterSetup();
        if (!self || !proceed)
            co_return;
    }
    ui.replace(Routes::products);
}
