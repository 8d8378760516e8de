/*
 * Chooses an action by the concrete type of the controller and performs it directly on that
 * controller.
 */
#include "support/scripted_cashier.h"

#include "dialogs/cash_session_controller.h"
#include "dialogs/checkout_controllers.h"

void actAsCashier(DialogController &controller, bool qris) {
    bool ended = false;
    QObject watch;
    QObject::connect(&controller, &DialogController::finishRequested, &watch, [&ended] { ended = true; });
    if (auto *sheet = qobject_cast<PaymentSheetController *>(&controller))
        qris ? sheet->chooseQris() : sheet->chooseCash();
    else if (auto *amount = qobject_cast<AmountController *>(&controller))
        amount->submit(QStringLiteral("500000"));
    else if (auto *cash = qobject_cast<CashPaymentController *>(&controller))
        cash->confirm(cash->chipsModel()->chips().last().digits);
    else if (auto *session = qobject_cast<CashSessionController *>(&controller))
        session->close(QStringLiteral("600000"));
    // The flag is read right after the action, so a dialog counts as finished only if it sent
    // finishRequested during that call; otherwise it is dismissed here.
    if (!ended)
        controller.dismiss();
}
