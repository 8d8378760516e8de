// Catalogue, pins, best sellers, customers and the store's own details.
#include "demo_store.h"

#include <cctype>
#include <unordered_map>

namespace demo {

namespace {
// The cap that setPinned() enforces and that products() reports as pinned_limit, so a client can
// show the limit before it is reached.
constexpr int pinnedLimit = 3;
// A rolling window rather than calendar days: bestSellers() goes back 30 * 86400 = 2,592,000
// seconds from the current moment.
constexpr int bestSellerDays = 30;
constexpr int bestSellerCount = 10;
constexpr int customerSearchLimit = 20;

// Text without digits gives an empty string. The cast to unsigned char is needed because
// std::isdigit is undefined for negative values, which a plain char can hold for non-ASCII bytes.
std::string digitsOf(const std::string &text) {
    std::string out;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

/// Indonesian mobile numbers are written "+62 812..." or "0812...": both are kept as "0812...".
std::string normalisedPhone(const std::string &text) {
    std::string digits = digitsOf(text);
    // The order of the tests matters: digits starting with "62" prove that the text is not blank,
    // so front() has a character to read. The plus sign is required, so "+62 812-3456" becomes
    // "08123456" while "62812" without a plus stays as it is.
    if (digits.rfind("62", 0) == 0 && trim(text).front() == '+') {
        // Replaced in place: GCC 12 at -O3 warns falsely (-Wrestrict) about "0" + substr.
        digits.replace(0, 2, 1, '0');
    }
    return digits;
}

// Builds a "contains" pattern in which the user's own wildcards count as plain characters: "50%"
// becomes "%50\%%". The query must say ESCAPE '\' for this to work. Empty text gives "%%", which
// matches any non-null text, so callers have to guard against it.
std::string likePattern(const std::string &text) {
    std::string out = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "%";
}

/// A field that must be a text when present; records an error for any other type.
std::optional<std::string> optionalText(const Json &body, const char *key, const char *label,
                                        FieldErrors &errors) {
    // An absent or null key is no error, while a wrong type returns the same nullopt but leaves an
    // error behind. The caller therefore has to look at the errors, not just at the result. A
    // present text comes back trimmed and may be empty.
    if (!body.contains(key) || body.at(key).is_null())
        return std::nullopt;
    if (!body.at(key).is_string()) {
        errors.add(key, std::string(label) + " harus berupa teks.");
        return std::nullopt;
    }
    return trim(body.at(key).get<std::string>());
}
} // namespace

// The column order is a contract with writeProduct(), which reads columns 0 to 11 by position, so
// a new column belongs at the end. The LEFT JOIN keeps products without a category, and the
// trailing space lets callers append WHERE or ORDER BY directly.
std::string DemoStore::productSelect() const {
    return "SELECT p.id, p.name, p.sku, p.barcode, p.selling_price, p.stock_quantity, c.id, c.name, c.icon, "
           "c.color, p.has_picture, p.pinned_at FROM products p LEFT JOIN categories c ON c.id = "
           "p.category_id ";
}

// Uses the same order as the bulk unit query in products(), rate first and then id, so a product
// lists its units alike in both answers. A product without units gives an empty vector.
std::vector<UnitRow> DemoStore::unitsOf(std::int64_t productId) {
    std::vector<UnitRow> out;
    auto unit = db.query("SELECT id, name, abbreviation, conversion_rate, is_base FROM product_units "
                         "WHERE product_id = ? ORDER BY conversion_rate, id",
                         productId);
    while (unit.step())
        out.push_back({unit.int64(0), unit.text(1), unit.text(2), unit.real(3), unit.int64(4) == 1});
    return out;
}

namespace {
/// One product of a productSelect() row as JSON text, with its units (ordered by rate).
void writeProduct(std::string &out, Statement &row, const std::string &baseUrl,
                  const std::vector<UnitRow> &units) {
    const std::int64_t id = row.int64(0);
    // This is the price of one base unit. The prices of the other units are derived from it
    // further down.
    const double price = row.real(4);
    out += "{\"id\":";
    out += std::to_string(id);
    out += ",\"name\":";
    appendJsonText(out, row.text(1));
    out += ",\"sku\":";
    appendJsonText(out, row.text(2));
    out += ",\"barcode\":";
    appendJsonText(out, row.text(3));
    out += ",\"selling_price\":";
    appendJsonMoney(out, price);
    out += ",\"stock_quantity\":";
    out += std::to_string(row.int64(5));
    // Column 6 is the id from the joined categories row, not the product's own category_id. A
    // product that points to a category that does not exist is therefore written with both keys
    // null as well.
    if (row.isNull(6)) {
        out += ",\"category_id\":null,\"category\":null";
    } else {
        const std::string categoryId = std::to_string(row.int64(6));
        out += ",\"category_id\":" + categoryId + ",\"category\":{\"id\":" + categoryId + ",\"name\":";
        appendJsonText(out, row.text(7));
        out += ",\"icon\":";
        appendJsonText(out, row.text(8));
        out += ",\"color\":";
        appendJsonText(out, row.text(9));
        out += '}';
    }
    if (row.int64(10) == 1) {
        const std::string pictureBase = baseUrl + "/images/products/" + std::to_string(id);
        out += ",\"image_url\":";
        appendJsonText(out, pictureBase + ".png");
        out += ",\"image_thumb_url\":";
        appendJsonText(out, pictureBase + "_thumb.png");
    } else {
        out += ",\"image_url\":null,\"image_thumb_url\":null";
    }
    out += row.isNull(11) ? ",\"is_pinned\":false,\"pinned_at\":null" : ",\"is_pinned\":true,\"pinned_at\":";
    if (!row.isNull(11))
        appendJsonText(out, isoUtc(row.int64(11)));

    // "pcs" stands in when no unit is marked as base, the same default that CheckoutLine uses for
    // a sale.
    std::string baseUnit = "pcs";
    for (const UnitRow &unit : units)
        if (unit.isBase)
            baseUnit = unit.abbreviation;
    out += ",\"unit\":";
    appendJsonText(out, baseUnit);
    out += ",\"units\":[";
    bool first = true;
    for (const UnitRow &unit : units) {
        out += first ? "{\"id\":" : ",{\"id\":";
        first = false;
        out += std::to_string(unit.id);
        out += ",\"name\":";
        appendJsonText(out, unit.name);
        out += ",\"abbreviation\":";
        appendJsonText(out, unit.abbreviation);
        out += ",\"conversion_rate\":";
        appendJsonMoney(out, unit.rate);
        out += unit.isBase ? ",\"is_base\":true" : ",\"is_base\":false";
        out += ",\"selling_price\":";
        // A unit has no price of its own here: a base price of 3000 and a rate of 24 give 72000.
        // checkout() multiplies in the same way, so the price shown is the price charged.
        appendJsonMoney(out, price * unit.rate);
        out += '}';
    }
    out += "]}";
}
} // namespace

// The row must already stand on a result of productSelect(), since this reads the current row and
// does not step.
Json DemoStore::productJson(Statement &row, const std::string &baseUrl, const std::vector<UnitRow> &units) {
    // One writer for single products and for the long list, so both always carry the same keys.
    std::string text;
    writeProduct(text, row, baseUrl, units);
    // Parsing the text back gives callers an object they can extend, as bestSellers() does with
    // sold_quantity. The long list skips this step and sends the text itself.
    return Json::parse(text);
}

// Takes no lock itself: products() and setPinned() call it while they hold the mutex.
std::int64_t DemoStore::pinnedCount() {
    return db.scalarInt("SELECT COUNT(*) FROM products WHERE pinned_at IS NOT NULL").value_or(0);
}

Reply DemoStore::products(const std::string &baseUrl) {
    std::lock_guard lock(mutex);
    // Every unit in one query, and the answer written as text (see Reply::text): a catalogue of tens of
    // thousands of products must arrive well within the application's time limit.
    std::unordered_map<std::int64_t, std::vector<UnitRow>> units;
    auto unit =
        db.query("SELECT product_id, id, name, abbreviation, conversion_rate, is_base FROM product_units "
                 "ORDER BY product_id, conversion_rate, id");
    while (unit.step())
        units[unit.int64(0)].push_back(
            {unit.int64(1), unit.text(2), unit.text(3), unit.real(4), unit.int64(5) == 1});
    const std::vector<UnitRow> none;
    // The outer object is opened by hand here and closed by hand after the loop, so both ends must
    // be changed together for the text to stay valid JSON.
    Reply reply{200, nullptr, R"({"status":"success","data":[)"};
    std::string &out = reply.text;
    auto row = db.query(productSelect() + "ORDER BY p.id");
    for (bool first = true; row.step(); first = false) {
        if (!first)
            out += ',';
        const auto found = units.find(row.int64(0));
        writeProduct(out, row, baseUrl, found == units.end() ? none : found->second);
    }
    // With no products the loop adds nothing and the array closes as "[]", with the pin counters
    // still following it.
    out += "],\"pinned_count\":" + std::to_string(pinnedCount()) +
           ",\"pinned_limit\":" + std::to_string(pinnedLimit) + "}";
    return reply;
}

Reply DemoStore::bestSellers(const std::string &baseUrl) {
    std::lock_guard lock(mutex);
    // QRIS sales whose payment has come due turn to 'paid' first. Otherwise the ranking below
    // would leave them out, as it counts completed and paid sales only.
    settleDueLocked(nowSeconds());
    // Quantities are ranked in base units: 2 boxes at a rate of 24 count as 48 and beat 40 single
    // pieces. Equal sums are ordered by product id, which keeps the list stable between calls. The
    // join to products drops items whose product no longer exists.
    auto ranked =
        db.query("SELECT si.product_id, SUM(si.quantity * si.conversion_rate) AS sold FROM sale_items si "
                 "JOIN sales s ON s.id = si.sale_id JOIN products p ON p.id = si.product_id "
                 "WHERE s.status IN ('completed', 'paid') "
                 "AND s.created_at >= ? GROUP BY si.product_id ORDER BY sold DESC, si.product_id LIMIT ?",
                 nowSeconds() - bestSellerDays * 86400, bestSellerCount);
    Json list = Json::array();
    while (ranked.step()) {
        auto row = db.query(productSelect() + "WHERE p.id = ?", ranked.int64(0));
        if (!row.step())
            continue;
        Json product = productJson(row, baseUrl, unitsOf(ranked.int64(0)));
        // This key is added to the usual product object and is counted in base units, whatever
        // units were sold.
        product["sold_quantity"] = money(ranked.real(1));
        list.push_back(product);
    }
    return success(200, Json{{"data", list}, {"period_days", bestSellerDays}});
}

Reply DemoStore::findByBarcode(const std::optional<std::string> &code, const std::string &baseUrl) {
    const std::string wanted = code ? trim(*code) : std::string();
    if (wanted.empty()) {
        FieldErrors errors;
        errors.add("barcode", "Barcode wajib diisi.");
        return errors.reply();
    }
    std::lock_guard lock(mutex);
    // One parameter serves both tests: the barcode must match exactly, while the SKU ignores case.
    // If several products match, the lowest id wins.
    auto row = db.query(
        productSelect() + "WHERE p.barcode = ?1 OR lower(p.sku) = lower(?1) ORDER BY p.id LIMIT 1", wanted);
    if (!row.step())
        return failure(404, "Produk dengan barcode " + wanted + " tidak ditemukan.");
    return success(200, Json{{"data", productJson(row, baseUrl, unitsOf(row.int64(0)))}});
}

// Repeating a request changes nothing: pinning a pinned product or releasing a free one skips both
// updates and still answers 200. The mutex is held from the count to the update, so two requests
// cannot both take the last place.
Reply DemoStore::setPinned(std::int64_t productId, bool pinned) {
    std::lock_guard lock(mutex);
    auto product = db.query("SELECT pinned_at FROM products WHERE id = ?", productId);
    if (!product.step())
        return failure(404, "Produk tidak ditemukan.");
    const bool wasPinned = !product.isNull(0);
    if (pinned && !wasPinned) {
        // Reached only for a product that is not yet pinned. With three pins a fourth product gets
        // 422, while pinning one of those three again still succeeds.
        if (pinnedCount() >= pinnedLimit)
            return failure(422,
                           "Maksimal " + std::to_string(pinnedLimit) +
                               " produk yang bisa dipin. Lepas salah satu produk terlebih dahulu.",
                           Json{{"pinned_count", pinnedCount()}, {"pinned_limit", pinnedLimit}});
        db.run("UPDATE products SET pinned_at = ? WHERE id = ?", nowSeconds(), productId);
    } else if (!pinned && wasPinned) {
        db.run("UPDATE products SET pinned_at = NULL WHERE id = ?", productId);
    }
    // Read back from the table because a repeated pin keeps its first pinned_at, which is not the
    // current time. After a release the value is empty.
    const auto pinnedAt = db.scalarInt("SELECT pinned_at FROM products WHERE id = ?", productId);
    return success(
        200,
        Json{{"message", pinned ? "Produk ditambahkan ke Pinned." : "Produk dilepas dari Pinned."},
             {"data", {{"product_id", productId}, {"is_pinned", pinned}, {"pinned_at", isoOrNull(pinnedAt)}}},
             {"pinned_count", pinnedCount()},
             {"pinned_limit", pinnedLimit}});
}

Reply DemoStore::searchCustomers(const std::optional<std::string> &query) {
    const std::string q = query ? trim(*query) : std::string();
    if (q.empty()) {
        FieldErrors errors;
        errors.add("q", "Kata kunci pencarian wajib diisi.");
        return errors.reply();
    }
    std::lock_guard lock(mutex);
    // Stored numbers start with "0812", so a search for "+62 812" must be turned into "0812" to
    // find them. A name such as "Budi" gives no digits.
    const std::string digits = normalisedPhone(q);
    // The length test keeps the phone part from matching too much: without digits its pattern
    // would be "%%" and return customers with any phone at all. "Toko 7" yields the single digit
    // "7" and so searches by name alone.
    auto row = db.query("SELECT id FROM customers WHERE lower(name) LIKE lower(?1) ESCAPE '\\' "
                        "OR (length(?2) >= 2 AND phone LIKE ?3 ESCAPE '\\') ORDER BY name, id LIMIT ?4",
                        likePattern(q), digits, likePattern(digits), customerSearchLimit);
    Json list = Json::array();
    while (row.step())
        list.push_back(customerJson(row.int64(0)));
    return success(200, Json{{"data", list}});
}

Reply DemoStore::createCustomer(const Json &body) {
    if (!body.is_object())
        return failure(400, "Body permintaan harus berupa objek JSON.");
    // Errors are collected and returned together, so the form can mark several fields at once.
    // Nothing is written while one remains.
    FieldErrors errors;
    const auto name = optionalText(body, "name", "Nama pelanggan", errors);
    const auto phoneText = optionalText(body, "phone", "No HP", errors);
    const auto email = optionalText(body, "email", "Email", errors);
    const auto address = optionalText(body, "address", "Alamat", errors);
    if (!name || name->empty())
        errors.add("name", "Nama pelanggan wajib diisi.");
    else if (name->size() > 100)
        errors.add("name", "Nama pelanggan maksimal 100 karakter.");

    // Stored in normalised form, which lets the lookup below find a duplicate however it was
    // typed. The 8 to 15 digits are counted after normalising: "+62 812-3456" becomes "08123456"
    // and just passes. A blank phone is treated as not given.
    std::optional<std::string> phone;
    bool phoneValid = false;
    if (phoneText && !phoneText->empty()) {
        const bool onlyPhoneCharacters = phoneText->find_first_not_of("0123456789+-() ") == std::string::npos;
        phone = normalisedPhone(*phoneText);
        phoneValid = onlyPhoneCharacters && phone->size() >= 8 && phone->size() <= 15;
        if (!phoneValid)
            errors.add("phone", "Nomor HP tidak valid (8 sampai 15 angka).");
    }
    std::optional<std::string> mail;
    if (email && !email->empty()) {
        const auto at = email->find('@');
        if (at == std::string::npos || at == 0 || email->find('.', at) == std::string::npos ||
            email->find(' ') != std::string::npos)
            errors.add("email", "Format email tidak valid.");
        mail = *email;
    }

    // Held from the duplicate check until after the insert, so two requests with the same new
    // number cannot both find it free.
    std::lock_guard lock(mutex);
    if (phoneValid) {
        auto holder = db.query("SELECT name FROM customers WHERE phone = ?", *phone);
        if (holder.step())
            errors.add("phone", "Nomor HP sudah terdaftar atas nama " + holder.text(0) + ".");
    }
    if (!errors.empty())
        return errors.reply();
    // A blank address is treated like a missing one, so both leave this optional empty.
    std::optional<std::string> place;
    if (address && !address->empty())
        place = *address;
    db.run(
        "INSERT INTO customers (name, phone, email, address, points, created_at) VALUES (?, ?, ?, ?, 0, ?)",
        *name, phone, mail, place, nowSeconds());
    return success(
        201, Json{{"message", "Pelanggan berhasil ditambahkan."}, {"data", customerJson(db.lastInsertId())}});
}

// The store's details live in the single row with id 1. Without that row the answer is 500, since
// nothing in the request could be corrected.
Reply DemoStore::storeInfo() {
    std::lock_guard lock(mutex);
    auto row =
        db.query("SELECT name, address, phone, point_value, point_earn_amount FROM store WHERE id = 1");
    if (!row.step())
        return failure(500, "Data toko belum tersedia.");
    return success(200, Json{{"data",
                              {{"store_name", row.text(0)},
                               {"store_address", row.text(1)},
                               {"store_phone", row.text(2)},
                               {"point_value", money(row.real(3))},
                               {"point_earn_amount", money(row.real(4))},
                               {"currency", "IDR"}}}});
}

} // namespace demo
