#pragma once

#include "models/cart_item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

/// A cart put aside by `CartService::holdCart`: its label, lines, discount and tax rate, when it was held,
/// and who was buying: the customer and the points redeemed travel with the discount they are part of.
struct HeldCart {
    struct Buyer {
        nlohmann::ordered_json customer; // null: none
        qint64 redeemedPoints = 0;
        double pointsDiscount = 0; // the points' part of the discount
    };

    QString label;
    QList<CartItem> items;
    double discount = 0;
    double tax = 0; // the tax percentage, not an amount
    QDateTime timestamp;
    Buyer buyer;

    [[nodiscard]] int itemCount() const { return CartAmounts::itemCount(items); }
    [[nodiscard]] double subtotal() const { return CartAmounts::subtotal(items); }
    /// What the sale would come to if it were brought back and paid as it is.
    [[nodiscard]] double total() const { return CartAmounts::total(subtotal(), discount, tax); }
};
