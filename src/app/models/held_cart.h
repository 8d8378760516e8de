#pragma once

#include "models/cart_item.h"

#include <QDateTime>
#include <QList>
#include <QString>

/// A cart put aside by `CartService::holdCart`: its label, lines, discount and tax rate, and when it was
/// held.
struct HeldCart {
    QString label;
    QList<CartItem> items;
    double discount = 0;
    double tax = 0; // the tax percentage, not an amount
    QDateTime timestamp;

    [[nodiscard]] int itemCount() const { return CartAmounts::itemCount(items); }
    [[nodiscard]] double subtotal() const { return CartAmounts::subtotal(items); }
    /// What the sale would come to if it were brought back and paid as it is.
    [[nodiscard]] double total() const { return CartAmounts::total(subtotal(), discount, tax); }
};
