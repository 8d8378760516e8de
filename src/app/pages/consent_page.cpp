#include "pages/consent_page.h"

#include "main/app_services.h"
#include "services/api/api_service.h"

#include <QPointer>

ConsentPageState::ConsentPageState(QObject *parent) : ScreenState(parent) {}

ConsentPageState::ConsentPageState(ApiService &api, Ui &ui, QObject *parent) : ScreenState(parent), api(&api), ui(&ui) {}

void ConsentPageState::wire(AppServices &services) {
    api = &services.api();
    ui = &services.ui();
}

void ConsentPageState::setAgreed(bool value) {
    if (agreed == value || saving)
        return;
    agreed = value;
    emit changed();
}

void ConsentPageState::openDocuments() { (void)ui->push(Screen::TermsPrivacy); }

QCoro::Task<> ConsentPageState::handleAgree() {
    // A second tap while saving finds the button disabled; the same guard holds for direct calls.
    if (!agreed || saving || accepted)
        co_return;
    QPointer<ConsentPageState> self(this);
    saving = true;
    emit changed();
    api->setTermsAccepted(); // a local preference write: it cannot fail or wait
    if (!self)
        co_return;
    saving = false;
    accepted = true;
    emit changed();
    ui->replace(Screen::ServerSettings);
}
