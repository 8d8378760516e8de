/*
 * Turns product JSON into Product values, from a single record's text or from a whole list answer.
 * Each record goes first to the simdjson reader in ProductReading, which throws Unusual on a shape
 * it does not take; the caller then reads that one record again through Product::fromJson. Both
 * readers fill the same fields, so a field added or changed in one needs the same change in the
 * other. The texts simdjson hands out live in its parser, so a record is read completely before
 * that parser takes another input.
 */
#include "models/product_reader.h"

#include "core/util/json_readers.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <simdjson.h>

namespace {

using Json = Product::Json;

// Milliseconds since the epoch; 0 stands for absent, empty and unreadable texts alike.
// "1970-01-01T00:00:01.500Z" gives 1500. A text without a zone offset is read as local time.
qint64 pinnedTime(const std::optional<QString> &text) {
    if (!text || text->isEmpty())
        return 0;
    const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

// An empty thumbnail counts as absent, so the full image takes its place; with neither, the result
// is an empty text. ProductReading::read makes the same choice on its own views.
QString imageOf(const std::optional<QString> &thumb, const std::optional<QString> &full) {
    if (thumb && !thumb->isEmpty())
        return *thumb;
    return full.value_or(QString());
}

// What the parser reads for `text`. It reads up to SIMDJSON_PADDING bytes past its input (their values do
// not matter): a buffer with that much room allocated after its end is parsed in place, any other is copied
// into `spare`. Looking at the buffer's layout detaches nothing.
const char *parserInput(const QByteArray &text, std::string &spare) {
    // An array over borrowed memory reports no free space at its end and so takes the copying
    // path.
    if (const_cast<QByteArray &>(text).data_ptr().freeSpaceAtEnd() >= qsizetype(simdjson::SIMDJSON_PADDING))
        return text.constData();
    spare.assign(text.constData(), size_t(text.size()));
    // The padding is not part of the JSON: callers still pass text.size() as the length. `spare`
    // must stay alive and unchanged while the parser reads from it.
    spare.resize(size_t(text.size()) + simdjson::SIMDJSON_PADDING, '\0');
    return spare.data();
}

} // namespace

// The fast reader: it answers only for the shapes the server sends; anything else sends the record to the
// tree reader, which holds the rules for every shape.
class ProductReading {
public:
    // Abandons the fast read of one record. It carries no detail, since the catching side starts
    // over from the record's text and the half-filled Product is dropped.
    struct Unusual {};
    using Text = Product::Text;

    // Null gives none, and a string gives a view into the parser's storage, valid until that
    // parser's next parse. Numbers, booleans, arrays and objects are left to the tree reader.
    static std::optional<std::string_view> text(simdjson::dom::element value) {
        switch (value.type()) {
        case simdjson::dom::element_type::NULL_VALUE:
            return std::nullopt;
        case simdjson::dom::element_type::STRING: {
            std::string_view view;
            if (value.get_string().get(view) != simdjson::SUCCESS)
                throw Unusual{};
            return view;
        }
        default:
            throw Unusual{};
        }
    }

    // Copies the text, so the result outlives the parser, and keeps none apart from an empty text.
    static std::optional<QString> qtext(std::optional<std::string_view> view) {
        if (!view)
            return std::nullopt;
        return QString::fromUtf8(view->data(), qsizetype(view->size()));
    }

    // Integers too large for a signed 64-bit value have a type of their own in simdjson (UINT64),
    // so they reach the default case and go to the tree reader.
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
            // The value is known to be a string here, so text() cannot give none and the
            // dereference holds.
            return JsonRead::parseReal(*qtext(text(value)));
        default:
            throw Unusual{};
        }
    }

    // `json` is the record's text; the texts read are pointed at inside it.
    static std::optional<Product> read(const simdjson::dom::object &record, const QByteArray &json) {
        Product product;
        product.recordText = json; // shared, not copied
        // A record may lack these keys and must then end with empty texts rather than none, as
        // textOr gives in fromJson. This comes after recordText is set, because texts are pointed
        // at inside it.
        product.pointAt(Text::Sku, std::string_view());
        product.pointAt(Text::Barcode, std::string_view());
        std::optional<std::string_view> thumb;
        std::optional<std::string_view> full;
        std::optional<std::string_view> pinnedAt;
        // One pass in the order sent, ignoring unknown keys. When a key is repeated the last value
        // wins, so each branch has to overwrite what an earlier one left; that is why a null id
        // resets it.
        for (auto field : record) {
            const std::string_view key = field.key;
            const simdjson::dom::element value = field.value;
            if (key == "id") {
                std::int64_t id = 0;
                if (value.type() == simdjson::dom::element_type::INT64 && value.get_int64().get(id) == simdjson::SUCCESS)
                    product.id = id;
                else if (value.type() != simdjson::dom::element_type::NULL_VALUE)
                    throw Unusual{};
                else
                    product.id.reset();
            } else if (key == "name") {
                product.pointAt(Text::Name, text(value));
            } else if (key == "sku") {
                product.pointAt(Text::Sku, text(value).value_or(std::string_view()));
            } else if (key == "barcode") {
                product.pointAt(Text::Barcode, text(value).value_or(std::string_view()));
            } else if (key == "selling_price") {
                product.price = real(value).value_or(0);
            } else if (key == "stock_quantity") {
                const auto stock = real(value);
                // Converting a double outside qint64's range (about ±9.22e18) is undefined, so
                // values near the limit leave before the cast below.
                if (stock && (*stock >= 9.2e18 || *stock <= -9.2e18))
                    throw Unusual{};
                // The cast cuts toward zero: 7.9 becomes 7 and -2.5 becomes -2. A null stock
                // counts as 0.
                product.stock = stock ? qint64(*stock) : 0;
            } else if (key == "category") {
                readCategory(value, product);
            } else if (key == "image_thumb_url") {
                thumb = text(value);
            } else if (key == "image_url") {
                full = text(value);
            } else if (key == "is_pinned") {
                bool pinned = false;
                // Only a JSON true pins the product. Values such as 1 or "true" read as not pinned
                // and do not send the record to the tree reader.
                product.pinned = value.type() == simdjson::dom::element_type::BOOL &&
                                 value.get_bool().get(pinned) == simdjson::SUCCESS && pinned;
            } else if (key == "pinned_at") {
                pinnedAt = text(value);
            }
        }
        // Chosen after the loop because the two image keys can come in either order.
        product.pointAt(Text::ImageUrl, thumb && !thumb->empty() ? *thumb : full.value_or(std::string_view()));
        product.pinnedAtMs = pinnedTime(qtext(pinnedAt));
        return product;
    }

private:
    static void readCategory(simdjson::dom::element value, Product &product) {
        // Cleared first, so a repeated category does not keep parts of the earlier one, and a null
        // category leaves all three as none.
        for (const Text which : {Text::Category, Text::CategoryIcon, Text::CategoryColor})
            product.pointAt(which, std::nullopt);
        if (value.type() == simdjson::dom::element_type::NULL_VALUE)
            return;
        simdjson::dom::object category;
        // A category that is neither null nor an object sends the whole record to the tree reader,
        // which keeps the product and leaves its category texts unset.
        if (value.get_object().get(category) != simdjson::SUCCESS)
            throw Unusual{};
        for (auto field : category) {
            if (field.key == "name")
                product.pointAt(Text::Category, text(field.value));
            else if (field.key == "icon")
                product.pointAt(Text::CategoryIcon, text(field.value));
            else if (field.key == "color")
                product.pointAt(Text::CategoryColor, text(field.value));
        }
    }
};

// Only a record that is not an object is refused; the JsonRead helpers decide how each field's odd
// shapes are read.
std::optional<Product> Product::fromJson(const Json &record) {
    if (!record.is_object())
        return std::nullopt;
    Product product;
    product.id = JsonRead::integer(record, "id");
    product.setText(Text::Name, JsonRead::text(record, "name"));
    product.setText(Text::Sku, JsonRead::textOr(record, "sku", QString()));
    product.setText(Text::Barcode, JsonRead::textOr(record, "barcode", QString()));
    product.price = JsonRead::realOr(record, "selling_price", 0);
    product.stock = JsonRead::truncated(record, "stock_quantity").value_or(0);
    if (const Json *category = JsonRead::member(record, "category"); category && category->is_object()) {
        product.setText(Text::Category, JsonRead::text(*category, "name"));
        product.setText(Text::CategoryIcon, JsonRead::text(*category, "icon"));
        product.setText(Text::CategoryColor, JsonRead::text(*category, "color"));
    }
    product.setText(Text::ImageUrl,
                    imageOf(JsonRead::text(record, "image_thumb_url"), JsonRead::text(record, "image_url")));
    product.pinned = JsonRead::isTrue(record, "is_pinned");
    product.pinnedAtMs = pinnedTime(JsonRead::text(record, "pinned_at"));
    // dump() throws on invalid UTF-8 by default; the replace handler puts a replacement character
    // there instead. The stored text is therefore a compact rewrite, not necessarily the bytes
    // that were received.
    const std::string compact = record.dump(-1, ' ', false, Json::error_handler_t::replace);
    product.recordText = QByteArray(compact.data(), qsizetype(compact.size()));
    return product;
}

std::optional<Product> Product::fromText(QByteArray text) {
    // One parser per thread: it keeps its buffers, so reading thousands of rows allocates once.
    thread_local simdjson::dom::parser parser;
    thread_local std::string padded; // reused: a row that needs a copy costs no allocation
    simdjson::dom::element root;
    // The false stops simdjson from making its own padded copy, which parserInput has already made
    // unnecessary. A text simdjson refuses is not given up yet: it goes on to the tree parser
    // below.
    if (parser.parse(parserInput(text, padded), size_t(text.size()), false).get(root) == simdjson::SUCCESS) {
        simdjson::dom::object record;
        // Valid JSON that is not an object is no product for either reader, so there is no second
        // attempt.
        if (root.get_object().get(record) != simdjson::SUCCESS)
            return std::nullopt;
        try {
            return ProductReading::read(record, text);
        } catch (const ProductReading::Unusual &) {
            // falls through to the tree reader
        }
    }
    // With exceptions off, a text that is not JSON, an empty one included, comes back as a
    // discarded value.
    const Json record = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (record.is_discarded())
        return std::nullopt;
    return fromJson(record);
}

std::optional<ProductList> readProductList(const QByteArray &text) {
    // Real answers nest a handful of levels; anything deeper is refused like any text that is not JSON.
    constexpr size_t maxDepth = 128;
    // Local rather than kept per thread, so the buffers sized for a large answer are freed on
    // return.
    simdjson::dom::parser parser;
    // Allocating before the parse is what puts the depth limit in place.
    if (parser.allocate(size_t(text.size()), maxDepth) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::element root;
    // A body usually has room to spare after its end; only one that has none is copied.
    std::string padded;
    if (parser.parse(parserInput(text, padded), size_t(text.size()), false).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::object answer;
    if (root.get_object().get(answer) != simdjson::SUCCESS)
        return std::nullopt;
    ProductList list;
    list.rest = Json::object();
    std::optional<simdjson::dom::array> data;
    for (auto member : answer) {
        if (member.key == "data") {
            simdjson::dom::array records;
            // If "data" is repeated the last one decides, even when it is not an array and so
            // clears an earlier good one.
            data = member.value.get_array().get(records) == simdjson::SUCCESS ? std::optional(records) : std::nullopt;
            continue;
        }
        // The other members are a few small values; the tree keeps them exactly as sent.
        const std::string value = simdjson::minify(member.value);
        list.rest[std::string(member.key)] = Json::parse(value, nullptr, false);
    }
    if (!data)
        return std::nullopt;
    // The count includes entries skipped below, so this may reserve more than is used.
    list.products.reserve(data->size());
    std::string compact;
    for (simdjson::dom::element element : *data) {
        simdjson::dom::object record;
        if (element.get_object().get(record) != simdjson::SUCCESS)
            continue; // not a product, as in the tree reader
        // Each product gets its own compact text, so keeping one does not hold the whole answer in
        // memory. The string is reused for the next record, which is fine because the QByteArray
        // copies from it.
        compact = simdjson::minify(record);
        QByteArray json(compact.data(), qsizetype(compact.size()));
        try {
            if (auto product = ProductReading::read(record, json))
                list.products.push_back(std::move(*product));
        } catch (const ProductReading::Unusual &) {
            // Only the unusual record pays for a tree; a price sent as an array, for example,
            // brings just that product here while the rest stay on the fast path.
            if (auto product = Product::fromJson(Json::parse(compact, nullptr, false)))
                list.products.push_back(std::move(*product));
        }
    }
    return list;
}
