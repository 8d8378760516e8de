#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <nlohmann/json.hpp>
#include <optional>

/// One line of the cart: a product in one unit of sale, with the quantity of that unit.
/// `productId`, `name`, `stock`, `availableUnits` and `basePrice` never change once the line exists;
/// the cart changes the rest through its own operations.
struct CartItem {
    qint64 productId = 0;
    QString name;
    double price = 0; // one chosen unit, in Rupiah
    int quantity = 1; // chosen units; at least 1 while the line exists
    int stock = 0;    // base units in stock when the line was made
    std::optional<qint64> productUnitId;
    double conversionRate = 1; // base units in one chosen unit
    QString unitName = QStringLiteral("pcs");
    nlohmann::ordered_json availableUnits = nlohmann::ordered_json::array(); // the server's unit records
    double basePrice = 0;

    [[nodiscard]] double lineTotal() const { return price * quantity; }

    /// The unit records for QML: a list of maps, in the server's order.
    [[nodiscard]] QVariantList availableUnitsForQml() const;

    /// A unit the line can switch to, read from one of its unit records.
    struct Unit {
        std::optional<qint64> id;
        QString abbreviation;
        double conversionRate = 1; // 1 when the record's rate cannot be read
    };
    /// The units in the server's order.
    [[nodiscard]] QList<Unit> units() const;
    /// One drop-down entry per unit: its abbreviation and " (x" + the rate as the record holds it + ")".
    [[nodiscard]] QStringList unitLabels() const;
    /// The position of the chosen unit among units(); -1 when the line has no unit or none matches.
    [[nodiscard]] int unitIndex() const;

    friend bool operator==(const CartItem &, const CartItem &) = default;
};

/// The amounts of a sale, the same for the cart and for a held cart. Never rounded here.
namespace CartAmounts {

/// The sum of price × quantity over the lines; 0 without lines.
[[nodiscard]] double subtotal(const QList<CartItem> &lines);
/// The sum of the line quantities, in chosen units.
[[nodiscard]] int itemCount(const QList<CartItem> &lines);
/// (subtotal − discount) × percentage ÷ 100 when that base is positive, else 0.
[[nodiscard]] double tax(double subtotal, double discount, double percentage);
/// subtotal − discount + tax, and 0 instead of a negative total.
[[nodiscard]] double total(double subtotal, double discount, double percentage);

} // namespace CartAmounts
