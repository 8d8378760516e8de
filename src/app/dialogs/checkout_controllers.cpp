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
    if (!Connectivity::isConnected(connectivity.current())) {
        ui.showSnack(QStringLiteral("Koneksi internet terputus. QRIS tidak tersedia. Gunakan Cash."), SnackKind::Error);
        return;
    }
    haptics.light();
    answerWith(PaymentMethod::Qris);
}

CashPaymentController::CashPaymentController(double total, Ui &ui, QObject *parent)
    : DialogController(parent), AnswersWith(this), total(total), options(quickCashOptions(total)), ui(ui) {}

QList<qint64> CashPaymentController::quickCashOptions(double total) {
    const double whole = std::isfinite(total) ? std::trunc(total) : 0;
    const auto up = [whole](double step) { return qint64(std::ceil(whole / step) * step); };
    QList<qint64> amounts{qint64(whole), up(5000), up(10000), up(50000), up(100000)};
    std::sort(amounts.begin(), amounts.end());
    amounts.erase(std::unique(amounts.begin(), amounts.end()), amounts.end());
    return amounts.mid(0, 5);
}

QString CashPaymentController::totalText() const { return Rupiah::format(total); }

int CashPaymentController::exactChip() const {
    const qint64 exact = qint64(std::isfinite(total) ? std::trunc(total) : 0);
    return int(options.indexOf(exact));
}

QStringList CashPaymentController::chipLabels() const {
    QStringList labels;
    for (int i = 0; i < options.size(); ++i)
        labels << (i == exactChip() ? QStringLiteral("Uang Pas") : Rupiah::groupDigits(double(options.at(i))));
    return labels;
}

QStringList CashPaymentController::chipDigits() const {
    QStringList digits;
    for (const qint64 amount : options)
        digits << QString::number(amount);
    return digits;
}

void CashPaymentController::confirm(const QString &text) {
    if (text.trimmed().isEmpty())
        return;
    const auto amount = Rupiah::parseTyped(text);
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
