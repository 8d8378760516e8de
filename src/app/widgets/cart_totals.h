#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CartService;

/// The cart's amounts as the cart screen and the side panel show them, in the Rupiah format: views bind
/// to texts and never format money themselves.
class CartTotals : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CartService *cart READ cart WRITE setCart NOTIFY cartChanged REQUIRED)
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY changed)
    Q_PROPERTY(int totalItems READ totalItems NOTIFY changed)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(bool hasDiscount READ hasDiscount NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(bool hasTaxRate READ hasTaxRate NOTIFY changed)
    Q_PROPERTY(bool hasTaxAmount READ hasTaxAmount NOTIFY changed)
    Q_PROPERTY(QString taxLabel READ taxLabel NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
public:
    explicit CartTotals(QObject *parent = nullptr) : QObject(parent) {}
    explicit CartTotals(CartService &cart, QObject *parent = nullptr);

    [[nodiscard]] CartService *cart() const { return source.get(); }
    void setCart(CartService *cart);

    [[nodiscard]] bool hasLines() const;
    [[nodiscard]] int totalItems() const;
    [[nodiscard]] QString subtotalText() const;
    [[nodiscard]] bool hasDiscount() const;
    /// "Rp 5.000": the discount amount; the views put "- " before it.
    [[nodiscard]] QString discountText() const;
    /// A tax rate above 0 is set (the cart screen's row).
    [[nodiscard]] bool hasTaxRate() const;
    /// The tax comes to more than 0 (the side panel's row).
    [[nodiscard]] bool hasTaxAmount() const;
    /// "Pajak (11%)": the rate truncated to an integer, while the amount uses the rate as it is.
    [[nodiscard]] QString taxLabel() const;
    [[nodiscard]] QString taxText() const;
    [[nodiscard]] QString totalText() const;

signals:
    void cartChanged();
    void changed();

private:
    QPointer<CartService> source;
};
