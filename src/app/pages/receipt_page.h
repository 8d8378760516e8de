#pragma once

#include "main/screen_state.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Ui;

/// The screen a finished sale opens in place of the cart: what was paid and what is given back. Printing
/// the receipt joins this screen later; for now it shows the hand-over values and returns to the catalogue.
class ReceiptPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap receipt READ receipt WRITE setReceipt NOTIFY changed)
    Q_PROPERTY(QString invoiceText READ invoiceText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString cashText READ cashText NOTIFY changed)
    Q_PROPERTY(QString changeText READ changeText NOTIFY changed)
    Q_PROPERTY(QString itemsText READ itemsText NOTIFY changed)
public:
    explicit ReceiptPageState(QObject *parent = nullptr) : ScreenState(parent) {}
    explicit ReceiptPageState(Ui &ui, QObject *parent = nullptr) : ScreenState(parent), ui(&ui) {}

    [[nodiscard]] QVariantMap receipt() const { return values; }
    void setReceipt(const QVariantMap &receipt);
    [[nodiscard]] QString invoiceText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] QString cashText() const;
    [[nodiscard]] QString changeText() const;
    /// "3 produk, 7 item"
    [[nodiscard]] QString itemsText() const;

    /// Back to the catalogue for the next customer.
    Q_INVOKABLE void done();

signals:
    void changed();

private:
    void wire(AppServices &services) override;

    Ui *ui = nullptr;
    QVariantMap values;
};
