/*
 * Reads the unit records that a cart line carries as raw JSON, and works out the amounts of a
 * whole sale. The three unit readers walk the same records in the same order, so a position means
 * the same unit in each of them. total() works out the tax itself, so it takes the plain subtotal.
 */
#include "models/cart_item.h"

#include "core/util/json_readers.h"
#include "core/util/text_form.h"

#include <QJsonArray>
#include <QJsonDocument>

QVariantList CartItem::availableUnitsForQml() const {
    // The two JSON libraries share no types, so the records go through text. Anything but an array
    // comes out as an empty list.
    return QJsonDocument::fromJson(QByteArray::fromStdString(availableUnits.dump())).array().toVariantList();
}

QList<CartItem::Unit> CartItem::units() const {
    QList<Unit> out;
    if (!availableUnits.is_array())
        return out;
    for (const nlohmann::ordered_json &record : availableUnits) {
        out.append(Unit{
            .id = JsonRead::integer(record, "id"),
            .abbreviation = JsonRead::textOr(record, "abbreviation", QString()),
            .conversionRate = JsonRead::realOr(record, "conversion_rate", 1),
        });
    }
    return out;
}

QStringList CartItem::unitLabels() const {
    QStringList labels;
    if (!availableUnits.is_array())
        return labels;
    for (const nlohmann::ordered_json &record : availableUnits) {
        // Taken from the record and not from units(), which would show an unreadable rate as 1;
        // without a rate the label ends in "(xnull)".
        const nlohmann::ordered_json *rate = JsonRead::member(record, "conversion_rate");
        labels << JsonRead::textOr(record, "abbreviation", QString()) + QStringLiteral(" (x") +
                      (rate ? textForm(*rate) : QStringLiteral("null")) + u')';
    }
    return labels;
}

int CartItem::unitIndex() const {
    // Two empty optionals compare equal, so without this check a line with no unit would match a
    // record with no id.
    if (!productUnitId)
        return -1;
    const QList<Unit> all = units();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).id == productUnitId)
            return i;
    return -1;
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
    // With 100000, a discount of 10000 and 11 percent, the base is 90000 and the tax 9900.
    return base > 0 ? base * (percentage / 100) : 0;
}

double CartAmounts::total(double subtotal, double discount, double percentage) {
    const double amount = subtotal - discount + tax(subtotal, discount, percentage);
    // A discount of 120000 on 100000 leaves no tax and an amount of -20000, which becomes 0.
    return amount < 0 ? 0 : amount;
}
