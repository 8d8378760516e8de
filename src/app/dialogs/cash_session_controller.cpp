/*
 * Turns the typed text into the dialog's answer: blank text and an amount that readAmount refuses
 * each get their own warning and no answer, and an amount that passes is sent with the requested
 * action.
 */
#include "dialogs/cash_session_controller.h"

#include "services/cash_session_opener.h"

#include <QPointer>

// `typed` is taken by value so that the coroutine's frame owns the text, since the reference
// handed to open or close may not outlive a suspension.
QCoro::Task<> CashSessionController::choose(CashSessionChoice::Action action, QString typed) {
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
        answerWith(CashSessionChoice{action, *amount});
}
