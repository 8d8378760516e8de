/*
 * Copies a cart line into a receipt line; 3 units at 1500 total 4500.
 */
#include "models/receipt_data.h"

ReceiptLine ReceiptLine::fromCartItem(const CartItem &item) {
    return {
        .name = item.name,
        .quantity = item.quantity,
        .price = item.price,
        .totalPrice = item.price * item.quantity,
        .unitName = item.unitName,
    };
}
