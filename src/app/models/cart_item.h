#pragma once

#include <QString>
#include <QVariantMap>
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

    /// The line for QML: productId, name, price, quantity, stock, productUnitId (null when none),
    /// conversionRate, unitName, basePrice, lineTotal and availableUnits (a list of maps).
    [[nodiscard]] QVariantMap toVariantMap() const;

    friend bool operator==(const CartItem &, const CartItem &) = default;
};
