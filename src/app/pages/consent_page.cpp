#include "pages/consent_page.h"

#include "main/app_services.h"
#include "main/routes.h"
#include "services/api/api_service.h"

#include <QPointer>

ConsentPageState::ConsentPageState(QObject *parent) : QObject(parent) {}

void ConsentPageState::setAgreed(bool value) {
    if (agreed == value || saving)
        return;
    agreed = value;
    emit changed();
}

void ConsentPageState::openDocuments() { AppServices::current().ui().push(QStringLiteral("TermsPrivacyPage")); }

QCoro::Task<> ConsentPageState::handleAgree() {
    // A second tap while saving finds the button disabled; the same guard holds for direct calls.
    if (!agreed || saving || accepted)
        co_return;
    QPointer<ConsentPageState> self(this);
    saving = true;
    emit changed();
    ApiService::setTermsAccepted(); // a local preference write: it cannot fail or wait
    if (!self)
        co_return;
    saving = false;
    accepted = true;
    emit changed();
    AppServices::current().ui().replace(QStringLiteral("/server-settings"));
}
