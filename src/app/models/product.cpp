#include "models/product.h"

#include "core/util/json_readers.h"

#include <QDateTime>
#include <cctype>
#include <limits>
#include <simdjson.h>

namespace {

using Json = Product::Json;

qint64 pinnedTime(const std::optional<QString> &text) {
    if (!text || text->isEmpty())
        return 0;
    const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

QString imageOf(const std::optional<QString> &thumb, const std::optional<QString> &full) {
    if (thumb && !thumb->isEmpty())
        return *thumb;
    return full.value_or(QString());
}

// The fast reader: it answers only for the shapes the server sends; anything else sends the record to the
// tree reader, which holds the rules for every shape.
class FastReader {
public:
    struct Unusual {};

    static std::optional<QString> text(simdjson::dom::element value) {
        switch (value.type()) {
        case simdjson::dom::element_type::NULL_VALUE:
            return std::nullopt;
        case simdjson::dom::element_type::STRING: {
            std::string_view view;
            if (value.get_string().get(view) != simdjson::SUCCESS)
                throw Unusual{};
            return QString::fromUtf8(view.data(), qsizetype(view.size()));
        }
        default:
            throw Unusual{};
        }
    }

    static std::optional<double> real(simdjson::dom::element value) {
        switch (value.type()) {
        case simdjson::dom::element_type::NULL_VALUE:
            return std::nullopt;
        case simdjson::dom::element_type::INT64:
        case simdjson::dom::element_type::DOUBLE: {
            double number = 0;
            if (value.get_double().get(number) != simdjson::SUCCESS)
                throw Unusual{};
            return number;
        }
        case simdjson::dom::element_type::STRING:
            return JsonRead::parseReal(*text(value));
        default:
            throw Unusual{};
        }
    }

    static std::optional<Product> read(const simdjson::dom::object &record, const QByteArray &json) {
        Product product;
        std::optional<QString> thumb;
        std::optional<QString> full;
        std::optional<QString> pinnedAt;
        for (auto field : record) {
            const std::string_view key = field.key;
            const simdjson::dom::element value = field.value;
            if (key == "id") {
                std::int64_t id = 0;
                if (value.type() == simdjson::dom::element_type::INT64 && value.get_int64().get(id) == simdjson::SUCCESS)
                    product.id = id;
                else if (value.type() != simdjson::dom::element_type::NULL_VALUE)
                    throw Unusual{};
            } else if (key == "name") {
                product.name = text(value);
            } else if (key == "sku") {
                product.sku = text(value).value_or(QString());
            } else if (key == "barcode") {
                product.barcode = text(value).value_or(QString());
            } else if (key == "selling_price") {
                product.price = real(value).value_or(0);
            } else if (key == "stock_quantity") {
                const auto stock = real(value);
                if (stock && (*stock >= 9.2e18 || *stock <= -9.2e18))
                    throw Unusual{};
                product.stock = stock ? qint64(*stock) : 0;
            } else if (key == "category") {
                readCategory(value, product);
            } else if (key == "image_thumb_url") {
                thumb = text(value);
            } else if (key == "image_url") {
                full = text(value);
            } else if (key == "is_pinned") {
                bool pinned = false;
                product.pinned = value.type() == simdjson::dom::element_type::BOOL &&
                                 value.get_bool().get(pinned) == simdjson::SUCCESS && pinned;
            } else if (key == "pinned_at") {
                pinnedAt = text(value);
            }
        }
        product.imageUrl = imageOf(thumb, full);
        product.pinnedAtMs = pinnedTime(pinnedAt);
        product.json = json; // shared, not copied
        return product;
    }

private:
    static void readCategory(simdjson::dom::element value, Product &product) {
        if (value.type() == simdjson::dom::element_type::NULL_VALUE)
            return;
        simdjson::dom::object category;
        if (value.get_object().get(category) != simdjson::SUCCESS)
            throw Unusual{};
        for (auto field : category) {
            if (field.key == "name")
                product.category = text(field.value);
            else if (field.key == "icon")
                product.categoryIcon = text(field.value);
            else if (field.key == "color")
                product.categoryColor = text(field.value);
        }
    }
};

} // namespace

QString Product::searchText() const {
    QString text;
    text.reserve((name ? name->size() : 0) + sku.size() + barcode.size() + 2);
    if (name)
        text += *name;
    text += u'\n';
    text += sku;
    text += u'\n';
    text += barcode;
    return text.toLower();
}

Product::Json Product::record() const {
    return Json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
}

std::optional<Product> Product::fromJson(const Json &record) {
    if (!record.is_object())
        return std::nullopt;
    Product product;
    product.id = JsonRead::integer(record, "id");
    product.name = JsonRead::text(record, "name");
    product.sku = JsonRead::textOr(record, "sku", QString());
    product.barcode = JsonRead::textOr(record, "barcode", QString());
    product.price = JsonRead::realOr(record, "selling_price", 0);
    product.stock = JsonRead::truncated(record, "stock_quantity").value_or(0);
    if (const Json *category = JsonRead::member(record, "category"); category && category->is_object()) {
        product.category = JsonRead::text(*category, "name");
        product.categoryIcon = JsonRead::text(*category, "icon");
        product.categoryColor = JsonRead::text(*category, "color");
    }
    product.imageUrl = imageOf(JsonRead::text(record, "image_thumb_url"), JsonRead::text(record, "image_url"));
    product.pinned = JsonRead::isTrue(record, "is_pinned");
    product.pinnedAtMs = pinnedTime(JsonRead::text(record, "pinned_at"));
    const std::string compact = record.dump(-1, ' ', false, Json::error_handler_t::replace);
    product.json = QByteArray(compact.data(), qsizetype(compact.size()));
    return product;
}

std::optional<Product> Product::fromText(QByteArray text) {
    // One parser per thread: it keeps its buffers, so reading thousands of rows allocates once.
    thread_local simdjson::dom::parser parser;
    thread_local std::string padded;
    // The parser reads a little past the end of its input; a reused padded copy saves an allocation per row.
    padded.assign(text.constData(), size_t(text.size()));
    padded.resize(size_t(text.size()) + simdjson::SIMDJSON_PADDING, '\0');
    simdjson::dom::element root;
    if (parser.parse(padded.data(), size_t(text.size()), false).get(root) == simdjson::SUCCESS) {
        simdjson::dom::object record;
        if (root.get_object().get(record) != simdjson::SUCCESS)
            return std::nullopt;
        try {
            return FastReader::read(record, text);
        } catch (const FastReader::Unusual &) {
            // falls through to the tree reader
        }
    }
    const Json record = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (record.is_discarded())
        return std::nullopt;
    return fromJson(record);
}

std::optional<quint32> categoryArgb(const QString &colorText) {
    QString text = colorText;
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
        text.replace(hash, 1, QStringLiteral("0xff"));
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        const char ascii = c.unicode() < 128 ? c.toLatin1() : 'g';
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(ascii)) : std::isdigit(static_cast<unsigned char>(ascii))))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    // A whole number the catalogue can hold is a signed 64-bit one.
    if (!ok || magnitude > qulonglong(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0))
        return std::nullopt;
    const qulonglong value = negative ? (~magnitude + 1) : magnitude;
    return quint32(value & 0xffffffffu);
}

QString categoryIconName(const std::optional<QString> &iconText) {
    static const QStringList known{QStringLiteral("fastfood"), QStringLiteral("local_cafe"),
                                   QStringLiteral("shopping_basket"), QStringLiteral("devices"),
                                   QStringLiteral("home")};
    if (iconText && known.contains(*iconText))
        return *iconText;
    return QStringLiteral("inventory_2");
}

StockLevel stockLevel(qint64 stock) {
    if (stock < 1)
        return StockLevel::Out;
    return stock <= 5 ? StockLevel::Low : StockLevel::Plenty;
}

QString stockBadgeText(qint64 stock) {
    return stock < 1 ? QStringLiteral("Habis") : QStringLiteral("Stok %1").arg(stock);
}
