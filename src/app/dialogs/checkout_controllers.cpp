/*
 * Holds the decisions behind three checkout dialogs, each of which ends by passing a value to
 * answerWith or stays open when the input will not do. The cash dialog works out its suggestions
 * once, in the constructor, and turns them into chips whose text comes back through confirm like a
 * typed amount. Refusals are reported by snack in the payment dialogs, while the plain amount
 * dialog only returns false.
 */
#include "dialogs/checkout_controllers.h"

#include "core/util/rupiah.h"
#include "platform/connectivity.h"
#include "platform/os_services.h"
#include "services/cash_session_opener.h"

#include <algorithm>
#include <cmath>

PaymentSheetController::PaymentSheetController(double total, Connectivity &connectivity, Haptics &haptics, Ui &ui,
                                               QObject *parent)
    : DialogController(parent), AnswersWith(this), total(QStringLiteral("Total: ") + Rupiah::format(total)), connectivity(connectivity),
      haptics(haptics), ui(ui) {}

void PaymentSheetController::chooseCash() {
    haptics.light();
    answerWith(PaymentMethod::Cash);
}

void PaymentSheetController::chooseQris() {
    // The connection is read at the moment of the tap, so a sheet opened online still refuses QRIS
    // if the network has dropped since. No haptic is given for a refused tap.
    if (!Connectivity::isConnected(connectivity.current())) {
        ui.showSnack(QStringLiteral("Koneksi internet terputus. QRIS tidak tersedia. Gunakan Cash."), SnackKind::Error);
        return;
    }
    haptics.light();
    answerWith(PaymentMethod::Qris);
}

CashPaymentController::CashPaymentController(double total, Ui &ui, QObject *parent)
    : DialogController(parent), AnswersWith(this), total(total), options(quickCashOptions(total)), ui(ui) {
    // This cut has to match the one in quickCashOptions, because the "Uang Pas" chip is found by
    // integer equality. A total that is not finite counts as 0 in both places.
    const qint64 exact = qint64(std::isfinite(total) ? std::trunc(total) : 0);
    QList<CashChipsModel::Chip> made;
    for (const qint64 amount : options) {
        const bool isExact = amount == exact;
        made.append({isExact ? QStringLiteral("Uang Pas") : Rupiah::groupDigits(double(amount)),
                     QString::number(amount), isExact});
    }
    chips.setChips(std::move(made));
}

// Sorting has to come first, as std::unique drops only neighbouring duplicates. A total of 37250
// gives 37250, 40000, 40000, 50000 and 100000, which leaves four amounts; a total of 0 leaves the
// single amount 0.
QList<qint64> CashPaymentController::quickCashOptions(double total) {
    const double whole = std::isfinite(total) ? std::trunc(total) : 0;
    const auto up = [whole](double step) { return qint64(std::ceil(whole / step) * step); };
    QList<qint64> amounts{qint64(whole), up(5000), up(10000), up(50000), up(100000)};
    std::sort(amounts.begin(), amounts.end());
    amounts.erase(std::unique(amounts.begin(), amounts.end()), amounts.end());
    return amounts.mid(0, 5);
}

QString CashPaymentController::totalText() const { return Rupiah::format(total); }


void CashPaymentController::confirm(const QString &text) {
    if (text.trimmed().isEmpty())
        return;
    const auto amount = Rupiah::parseTyped(text);
    // An unreadable amount and one that is too small get the same message; an amount equal to the
    // total is accepted.
    if (!amount || *amount < total) {
        ui.showSnack(QStringLiteral("Uang diterima kurang dari total tagihan!"), SnackKind::Error);
        return;
    }
    answerWith(*amount);
}

AmountController::AmountController(QString title, QString message, QString fieldLabel, QString confirmText,
                                   QObject *parent)
    : DialogController(parent), AnswersWith(this), heading(std::move(title)), text(std::move(message)), label(std::move(fieldLabel)),
      confirmation(std::move(confirmText)) {}

bool AmountController::submit(const QString &typed) {
    const auto amount = CashSessionOpener::readAmount(typed);
    if (!amount)
        return false;
    answerWith(*amount);
    return true;
}
