#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProductCode;

/// One catalogue product, read once from the server's record (or the cache's copy of it) into plain values,
/// so that searching, sorting and drawing never parse JSON again. The record itself is kept as compact
/// JSON text: it is what the cache stores and what the cart reads the units from.
///
/// A big shop holds tens of thousands of these, so the texts are not copied out of the record: each one
/// points at its bytes inside the record text, and only a text written with escapes (or read by the tree
/// reader) is kept on its own.
class Product {
public:
    using Json = nlohmann::ordered_json;

    std::optional<qint64> id; // "id"; none when unreadable
    double price = 0;         // "selling_price", 0 when absent or unreadable
    qint64 stock = 0;         // "stock_quantity" cut to an integer, 0 when absent or unreadable
    bool pinned = false;      // "is_pinned" is true
    qint64 pinnedAtMs = 0;    // "pinned_at" in ms since 1970; 0 when absent or unreadable

    /// The texts a product carries.
    enum class Text : quint8 {
        Name,          // "name"; none when absent or null
        Sku,           // "sku" as text, "" when absent
        Barcode,       // "barcode" as text, "" when absent
        Category,      // "category"."name"; none for a product without a category
        CategoryIcon,  // "category"."icon"
        CategoryColor, // "category"."color"
        ImageUrl,      // "image_thumb_url", else "image_url"; "" without a picture
    };
    [[nodiscard]] std::optional<QString> text(Text which) const;

    [[nodiscard]] std::optional<QString> name() const { return text(Text::Name); }
    [[nodiscard]] QString sku() const { return text(Text::Sku).value_or(QString()); }
    [[nodiscard]] QString barcode() const { return text(Text::Barcode).value_or(QString()); }
    [[nodiscard]] std::optional<QString> category() const { return text(Text::Category); }
    [[nodiscard]] std::optional<QString> categoryIcon() const { return text(Text::CategoryIcon); }
    [[nodiscard]] std::optional<QString> categoryColor() const { return text(Text::CategoryColor); }
    [[nodiscard]] QString imageUrl() const { return text(Text::ImageUrl).value_or(QString()); }

    /// The name shown on cards and in the cart.
    [[nodiscard]] QString displayName() const { return name().value_or(QStringLiteral("Tanpa Nama")); }
    /// The category name the filter compares, "Tanpa Kategori" for a product without one.
    [[nodiscard]] QString categoryForFilter() const { return category().value_or(QStringLiteral("Tanpa Kategori")); }
    /// The name, sku and barcode lower-cased, each on a line of its own: the text a search looks in.
    [[nodiscard]] QString searchText() const;
    /// The same as UTF-8, appended to `out`. A text the record holds as plain ASCII is lowered byte by byte,
    /// without building a QString: a big shop's index is made of tens of thousands of these.
    void appendSearchText(std::string &out) const;
    /// A text's bytes as the record holds them, when it is written there without escapes; none for a text
    /// kept on its own or absent. Equal bytes are equal texts; a text kept on its own may equal them too.
    [[nodiscard]] std::optional<QByteArrayView> recordBytes(Text which) const { return pointed(which); }
    /// Whether `code` is this product's barcode (exactly) or its sku (in any letter case). Compares without
    /// building texts where both are plain ASCII: a scan looks through every product.
    [[nodiscard]] bool matches(const ProductCode &code) const;

    /// The record, compact.
    [[nodiscard]] const QByteArray &json() const { return recordText; }
    /// The record as JSON again (parsed from `json()`).
    [[nodiscard]] Json record() const;

    /// Reads a server record; none when it is not an object.
    [[nodiscard]] static std::optional<Product> fromJson(const Json &record);
    /// Reads a record from its JSON text (the cache's form) without building a JSON tree for the common
    /// shapes; unusual values take the slower tree path, so both readers always agree. None when the text is
    /// not a JSON object.
    [[nodiscard]] static std::optional<Product> fromText(QByteArray text);

    /// Equal values and texts; where each text is kept does not matter.
    friend bool operator==(const Product &a, const Product &b);

private:
    friend class ProductReading;
    static constexpr int textCount = 7;
    // Where a text is: bytes [offset, offset + size) of the record text, or the entry `offset` of `ownTexts`
    // (size == owned), or nowhere (size == none).
    struct Where {
        static constexpr quint32 none = 0xffffffffu;
        static constexpr quint32 owned = 0xfffffffeu;
        quint32 offset = 0;
        quint32 size = none;
    };
    /// The bytes of a text that points into the record; none for a text kept on its own or absent.
    [[nodiscard]] std::optional<QByteArrayView> pointed(Text which) const;
    void setText(Text which, const std::optional<QString> &value);
    void pointAt(Text which, std::optional<std::string_view> value);

    QByteArray recordText;
    std::array<Where, textCount> where{};
    QStringList ownTexts;
};

/// A code the cashier typed or scanned, prepared once for comparing with every product.
struct ProductCode {
    explicit ProductCode(const QString &code);
    QString code;
    QString lowered;
    QByteArray utf8;
    QByteArray loweredUtf8;
    bool loweredAscii = false;
};
