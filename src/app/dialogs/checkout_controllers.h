#pragma once

#include "models/cash_chips_model.h"
#include "core/ui.h"
#include "models/payment_method.h"

#include <QList>
#include <QStringList>

class Connectivity;
class Haptics;

/// The payment method sheet: cash always, QRIS only while the device has a connection. Answers with the
/// method chosen.
class PaymentSheetController : public DialogController, public AnswersWith<PaymentMethod> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the checkout")
    Q_PROPERTY(QString totalText READ totalText CONSTANT)
public:
    PaymentSheetController(double total, Connectivity &connectivity, Haptics &haptics, Ui &ui,
                           QObject *parent = nullptr);
    /// "Total: Rp 37.250"
    [[nodiscard]] QString totalText() const { return total; }
    Q_INVOKABLE void chooseCash();
    /// Offline it stays open and says why QRIS cannot be used.
    Q_INVOKABLE void chooseQris();

private:
    QString total;
    Connectivity &connectivity;
    Haptics &haptics;
    Ui &ui;
};

/// The cash dialog: the total, the suggested amounts as chips ("Uang Pas" for the exact amount) and the
/// amount received. Answers with the amount when it covers the total.
class CashPaymentController : public DialogController, public AnswersWith<double> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the checkout")
    Q_PROPERTY(QString totalText READ totalText CONSTANT)
    Q_PROPERTY(CashChipsModel *chips READ chipsModel CONSTANT)
public:
    CashPaymentController(double total, Ui &ui, QObject *parent = nullptr);

    [[nodiscard]] QString totalText() const;
    /// One chip per suggested amount: "Uang Pas" for the exact amount, else the amount without "Rp "
    /// ("50.000"), and what it puts into the field ("50000").
    [[nodiscard]] CashChipsModel *chipsModel() { return &chips; }

    /// "Konfirmasi" or Enter: an empty field does nothing; an amount that covers the total closes the
    /// dialog with it; anything else says the amount is short and the dialog stays.
    Q_INVOKABLE void confirm(const QString &text);

    /// At most five distinct amounts, ascending: the total cut to whole Rupiah and that rounded up to
    /// 5 000, 10 000, 50 000 and 100 000.
    [[nodiscard]] static QList<qint64> quickCashOptions(double total);

private:
    double total;
    QList<qint64> options;
    CashChipsModel chips;
    Ui &ui;
};

/// A dialog that asks for one amount of money (the opening balance): closes with a typed amount above 0;
/// anything else keeps it open.
class AmountController : public DialogController, public AnswersWith<double> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that asks")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString fieldLabel READ fieldLabel CONSTANT)
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
public:
    AmountController(QString title, QString message, QString fieldLabel, QString confirmText,
                     QObject *parent = nullptr);
    [[nodiscard]] QString title() const { return heading; }
    [[nodiscard]] QString message() const { return text; }
    [[nodiscard]] QString fieldLabel() const { return label; }
    [[nodiscard]] QString confirmText() const { return confirmation; }
    /// True, and the dialog closes with the amount, when `typed` is an amount above 0.
    Q_INVOKABLE bool submit(const QString &typed);

private:
    QString heading;
    QString text;
    QString label;
    QString confirmation;
};
