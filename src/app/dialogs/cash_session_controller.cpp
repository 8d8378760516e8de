#include "dialogs/cash_session_controller.h"

#include "services/cash_session_opener.h"

#include <QPointer>
#include <QVariantMap>

QCoro::Task<> CashSessionController::choose(QString action, QString typed) {
    QPointer<CashSessionController> self(this);
    if (typed.trimmed().isEmpty()) {
        co_await ui.warn(QStringLiteral("Peringatan"), QStringLiteral("Nominal tidak boleh kosong!"));
        co_return;
    }
    const auto amount = CashSessionOpener::readAmount(typed);
    if (!amount) {
        co_await ui.warn(QStringLiteral("Peringatan"), QStringLiteral("Nominal harus lebih besar dari 0!"));
        co_return;
    }
    if (self)
        finish(QVariantMap{{QStringLiteral("action"), action}, {QStringLiteral("amount"), *amount}});
}
