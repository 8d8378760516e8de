#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

/// One catalogue product, read once from the server's record (or the cache's copy of it) into plain values,
/// so that searching, sorting and drawing never parse JSON again. The record itself is kept as compact
/// JSON text: it is what the cache stores and what the cart reads the units from.
struct Product {
    using Json = nlohmann::ordered_json;

    QByteArray json;                   // the record, compact
    std::optional<qint64> id;          // "id"; none when unreadable
    std::optional<QString> name;       // "name"; none when absent or null
    QString sku;                       // "sku" as text, "" when absent
    QString barcode;                   // "barcode" as text, "" when absent
    double price = 0;                  // "selling_price", 0 when absent or unreadable
    qint64 stock = 0;                  // "stock_quantity" cut to an integer, 0 when absent or unreadable
    std::optional<QString> category;   // "category"."name"; none for a product without a category
    std::optional<QString> categoryIcon;  // "category"."icon"
    std::optional<QString> categoryColor; // "category"."color"
    QString imageUrl;                  // "image_thumb_url", else "image_url"; "" without a picture
    bool pinned = false;               // "is_pinned" is true
    qint64 pinnedAtMs = 0;             // "pinned_at" in ms since 1970; 0 when absent or unreadable

    /// The name shown on cards and in the cart.
    [[nodiscard]] QString displayName() const { return name.value_or(QStringLiteral("Tanpa Nama")); }
    /// The category name the filter compares, "Tanpa Kategori" for a product without one.
    [[nodiscard]] QString categoryForFilter() const { return category.value_or(QStringLiteral("Tanpa Kategori")); }
    /// The name, sku and barcode lower-cased, each on a line of its own: the text a search looks in.
    [[nodiscard]] QString searchText() const;
    /// The record as JSON again (parsed from `json`).
    [[nodiscard]] Json record() const;

    /// Reads a server record; none when it is not an object.
    [[nodiscard]] static std::optional<Product> fromJson(const Json &record);
    /// Reads a record from its JSON text (the cache's form) without building a JSON tree for the common
    /// shapes; unusual values take the slower tree path, so both readers always agree. None when the text is
    /// not a JSON object.
    [[nodiscard]] static std::optional<Product> fromText(QByteArray text);

    friend bool operator==(const Product &, const Product &) = default;
};

/// What a category's "color" text paints, read as the catalogue always has: the first "#" becomes "0xff" and
/// the text is read as a whole number (hexadecimal after "0x"), whose low 32 bits are the ARGB colour. None
/// when the text cannot be read, so the caller paints its primary colour.
[[nodiscard]] std::optional<quint32> categoryArgb(const QString &colorText);

/// The Material icon name of a category's "icon" text: the five known names stand for themselves, anything
/// else (or none) is the box icon "inventory_2".
[[nodiscard]] QString categoryIconName(const std::optional<QString> &iconText);

/// The stock badge of a card: "Habis" below 1, "Stok <n>" otherwise; its level chooses the colours.
enum class StockLevel { Out, Low, Plenty };
[[nodiscard]] StockLevel stockLevel(qint64 stock);
[[nodiscard]] QString stockBadgeText(qint64 stock);
