#pragma once

#include "models/cart_item.h"

#include <QList>
#include <QString>
#include <optional>

/// One sold line of a receipt. `unitName` is shown on the PDF receipt, not on the LAN one.
struct ReceiptLine {
    QString name;
    int quantity = 0;
    double price = 0;      // one unit
    double totalPrice = 0; // price × quantity
    QString unitName;

    /// The receipt line of a cart line: its name, quantity, unit price, price × quantity and unit name.
    [[nodiscard]] static ReceiptLine fromCartItem(const CartItem &item);

    bool operator==(const ReceiptLine &) const = default;
};

/// What a receipt says of the sale itself, the shop aside: the part shared by the receipt handed between
/// screens (SaleReceipt) and the receipt as printed (ReceiptData).
struct ReceiptSale {
    QString invoiceNo;
    QString method;
    std::optional<QString> customer;
    QList<ReceiptLine> lines;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<double> cashReceived;
    std::optional<double> changeGiven;

    bool operator==(const ReceiptSale &) const = default;
};

/// Everything a sale receipt shows, LAN or PDF: the sale and the shop's details.
struct ReceiptData : ReceiptSale {
    QString shopName;
    QString shopAddress;
    QString shopPhone;
};
