#include "pages/consent_page.h"

#include "core/ui.h"

#include "services/api/api_service.h"

#include <QPointer>

ConsentPageState::ConsentPageState(QObject *parent) : ViewState(parent) {}

ConsentPageState::ConsentPageState(ApiService &api, Ui &ui, QObject *parent) : ViewState(parent) {
    build(Deps{api, ui});
}

void ConsentPageState::build(const Deps &deps) {
    api = &deps.api;
    ui = &deps.ui;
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
