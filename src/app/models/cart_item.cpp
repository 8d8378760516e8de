#include "models/cart_item.h"

#include <QJsonArray>
#include <QJsonDocument>

QVariantList CartItem::availableUnitsForQml() const {
    return QJsonDocument::fromJson(QByteArray::fromStdString(availableUnits.dump())).array().toVariantList();
}

double CartAmounts::subtotal(const QList<CartItem> &lines) {
    double sum = 0;
    for (const CartItem &item : lines)
        sum += item.price * item.quantity;
    return sum;
}

int CartAmounts::itemCount(const QList<CartItem> &lines) {
    int count = 0;
    for (const CartItem &item : lines)
        count += item.quantity;
    return count;
}

double CartAmounts::tax(double subtotal, double discount, double percentage) {
    const double base = subtotal - discount;
    return base > 0 ? base * (percentage / 100) : 0;
}

double CartAmounts::total(double subtotal, double discount, double percentage) {
    const double amount = subtotal - discount + tax(subtotal, discount, percentage);
    return amount < 0 ? 0 : amount;
}
