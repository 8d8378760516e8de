/*
 * Creates and fills the demo server's SQLite data: the schema, the store and its two accounts, a
 * catalogue, customers and four weeks of sales. ensureSchema() has to come first and
 * applyAccounts() before seedIfEmpty(), because the sales history belongs to the cashier's user
 * row. Seeded rows are tied together by position: category, product and customer ids are their
 * place in the tables below, counted from 1. resizeCatalogue() relies on the same rule to grow or
 * shrink the catalogue later. Each of these entry points does its writing in one transaction.
 */
#include "demo_seed.h"

#include "json_util.h"
#include "product_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace demo {

namespace {
// Also the length of schemaSteps. Raising it without adding a step would leave a null entry there,
// which ensureSchema() would try to execute.
constexpr int schemaVersion = 2;

// Runs only for a new data file, so a later change to the tables needs a step of its own to reach
// existing files. Times are whole seconds. sale_items.product_id deliberately has no foreign key
// in contrast to product_units.product_id: a product can be deleted while the sales that contain
// it stay.
const char *firstSchemaSql = R"SQL(
CREATE TABLE store (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, address TEXT NOT NULL, phone TEXT NOT NULL,
  point_value REAL NOT NULL, point_earn_amount REAL NOT NULL, city TEXT NOT NULL);
CREATE TABLE users (
  id INTEGER PRIMARY KEY, role TEXT NOT NULL UNIQUE, name TEXT NOT NULL, login TEXT NOT NULL UNIQUE,
  password_salt TEXT NOT NULL, password_hash TEXT NOT NULL, two_factor INTEGER NOT NULL DEFAULT 0,
  store_id INTEGER NOT NULL REFERENCES store(id));
CREATE TABLE auth_sessions (
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), token_hash TEXT NOT NULL UNIQUE,
  device_name TEXT NOT NULL, created_at INTEGER NOT NULL, last_seen_at INTEGER NOT NULL,
  ended_at INTEGER, end_reason TEXT);
CREATE TABLE two_factor_challenges (
  id INTEGER PRIMARY KEY, challenge_hash TEXT NOT NULL UNIQUE, user_id INTEGER NOT NULL REFERENCES users(id),
  device_name TEXT NOT NULL, code_hash TEXT NOT NULL, expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE categories (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, icon TEXT NOT NULL, color TEXT NOT NULL);
CREATE TABLE products (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, sku TEXT NOT NULL UNIQUE, barcode TEXT NOT NULL UNIQUE,
  selling_price REAL NOT NULL, stock_quantity INTEGER NOT NULL, category_id INTEGER REFERENCES categories(id),
  has_picture INTEGER NOT NULL DEFAULT 0, pinned_at INTEGER);
CREATE TABLE product_units (
  id INTEGER PRIMARY KEY, product_id INTEGER NOT NULL REFERENCES products(id), name TEXT NOT NULL,
  abbreviation TEXT NOT NULL, conversion_rate REAL NOT NULL, is_base INTEGER NOT NULL);
CREATE TABLE customers (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, phone TEXT, email TEXT, address TEXT,
  points INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE cash_sessions (
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), opened_at INTEGER NOT NULL,
  closed_at INTEGER, opening_balance REAL NOT NULL, closing_balance REAL);
CREATE TABLE sales (
  id INTEGER PRIMARY KEY, invoice_number TEXT NOT NULL UNIQUE, client_reference_id TEXT UNIQUE,
  user_id INTEGER NOT NULL REFERENCES users(id), cash_session_id INTEGER REFERENCES cash_sessions(id),
  customer_id INTEGER REFERENCES customers(id), payment_method TEXT NOT NULL, status TEXT NOT NULL,
  subtotal REAL NOT NULL, discount_amount REAL NOT NULL, points_discount REAL NOT NULL, tax_amount REAL NOT NULL,
  total_amount REAL NOT NULL, amount_paid REAL NOT NULL, change_amount REAL NOT NULL,
  redeem_points INTEGER NOT NULL, points_earned INTEGER NOT NULL, created_at INTEGER NOT NULL,
  paid_at INTEGER, pay_at INTEGER, expires_at INTEGER, response_json TEXT);
CREATE TABLE sale_items (
  id INTEGER PRIMARY KEY, sale_id INTEGER NOT NULL REFERENCES sales(id), product_id INTEGER NOT NULL,
  product_name TEXT NOT NULL, product_unit_id INTEGER, unit_name TEXT NOT NULL, quantity INTEGER NOT NULL,
  conversion_rate REAL NOT NULL, selling_price REAL NOT NULL, subtotal REAL NOT NULL);
CREATE TABLE invoice_counters (day TEXT PRIMARY KEY, last INTEGER NOT NULL);
CREATE INDEX sales_created ON sales(created_at);
CREATE INDEX sale_items_sale ON sale_items(sale_id);
CREATE INDEX auth_sessions_user ON auth_sessions(user_id, ended_at);
)SQL";

// Step n brings a data file of version n to version n + 1; a new file takes every step.
const char *schemaSteps[schemaVersion] = {
    firstSchemaSql,
    // Units are looked up per product; with big catalogues a scan per product is too slow.
    "CREATE INDEX product_units_product ON product_units(product_id);",
};

// The order of the array matters: the entry at index i gets row id i + 1, and the products refer
// to it by index.
struct SeedCategory {
    const char *name;
    const char *icon;
    const char *color;
    // Products without a category have no entry here; insertProducts() uses "LLN" and "9009" for
    // them.
    const char *skuPrefix;
    const char *maker; // four digits of the barcode after the country prefix
};

// Icons are those the catalogue draws: fastfood, local_cafe, shopping_basket, home, devices.
const SeedCategory seedCategories[] = {
    {"Makanan", "fastfood", "#F97316", "MKN", "1001"},
    {"Minuman", "local_cafe", "#0EA5E9", "MNM", "2002"},
    {"Sembako", "shopping_basket", "#16A34A", "SMB", "3003"},
    {"Kebutuhan Rumah", "home", "#8B5CF6", "RMH", "4004"},
    {"Elektronik", "devices", "#475569", "ELK", "5005"},
};

// The row's place in the array decides its product id, and its place within its category decides
// its sku and barcode. Inserting or moving a row therefore renumbers those after it.
struct SeedProduct {
    const char *name;
    int category; // index into seedCategories, -1 for none
    // Price of one base unit.
    double price;
    int stock; // in base units
    // Units as "Name/abbreviation/rate" separated by ";", the first one being the base unit. Empty: no units.
    const char *units;
    bool picture;
    // Counts only for products that are in stock and within the requested catalogue size; for the
    // rest seedHistory() uses weight 0.
    int popularity; // weight in the seeded sales history
};

const SeedProduct seedProducts[] = {
    {"Mi Instan Goreng 85 g", 0, 3500, 120, "Pcs/pcs/1;Pak isi 5/pak/5;Dus isi 40/dus/40", true, 9},
    {"Mi Instan Kuah Soto 75 g", 0, 3200, 96, "Pcs/pcs/1;Dus isi 40/dus/40", true, 6},
    {"Mi Instan Kari Ayam 72 g", 0, 3200, 0, "Pcs/pcs/1;Dus isi 40/dus/40", true, 3},
    {"Keripik Kentang Original 68 g", 0, 11500, 24, "", true, 3},
    {"Keripik Singkong Balado 140 g", 0, 9000, 3, "", true, 2},
    {"Biskuit Kelapa 300 g", 0, 10500, 18, "", true, 2},
    {"Wafer Cokelat 130 g", 0, 8500, 30, "", true, 3},
    {"Cokelat Batang Kacang 62 g", 0, 16000, 12, "", true, 1},
    {"Roti Tawar Kupas", 0, 17500, 4, "", true, 3},
    {"Roti Isi Cokelat", 0, 6000, 15, "", true, 4},
    {"Kacang Kulit 250 g", 0, 14000, 20, "", true, 1},
    {"Permen Mint", 0, 2000, 60, "", true, 2},
    {"Sarden Kaleng 155 g", 0, 12500, 16, "", true, 1},
    {"Kornet Sapi 198 g", 0, 24000, 0, "", true, 1},
    {"Air Mineral 600 ml", 1, 3500, 240, "Pcs/pcs/1;Pak isi 6/pak/6;Dus isi 24/dus/24", true, 10},
    {"Air Mineral 1,5 L", 1, 6500, 48, "Pcs/pcs/1;Dus isi 12/dus/12", true, 4},
    {"Teh Botol Manis 450 ml", 1, 5000, 72, "Pcs/pcs/1;Pak isi 6/pak/6;Dus isi 24/dus/24", true, 8},
    {"Kopi Susu Sachet 30 g", 1, 1500, 200, "Sachet/sct/1;Renceng isi 10/rcg/10", true, 7},
    {"Kopi Hitam Bubuk 165 g", 1, 14500, 14, "", true, 2},
    {"Teh Celup isi 25", 1, 7500, 22, "", true, 2},
    {"Susu UHT Cokelat 250 ml", 1, 6500, 2, "", true, 3},
    {"Susu Kental Manis 370 g", 1, 12500, 26, "", true, 2},
    {"Minuman Isotonik 500 ml", 1, 7000, 36, "Pcs/pcs/1;Dus isi 24/dus/24", true, 3},
    {"Minuman Soda Jeruk 390 ml", 1, 6000, 0, "", true, 2},
    {"Jus Jambu 250 ml", 1, 4500, 30, "", true, 2},
    {"Sirup Cocopandan 460 ml", 1, 21000, 8, "", true, 1},
    {"Beras Premium 5 kg", 2, 72000, 18, "", true, 4},
    {"Beras Medium 1 kg", 2, 13500, 40, "", true, 3},
    {"Minyak Goreng 1 L", 2, 18500, 30, "Pcs/pcs/1;Dus isi 12/dus/12", true, 5},
    {"Minyak Goreng 2 L", 2, 36000, 12, "", true, 2},
    {"Gula Pasir 1 kg", 2, 17500, 25, "", true, 4},
    {"Telur Ayam", 2, 2200, 150, "Butir/btr/1;Pak isi 10/pak/10;Rak isi 30/rak/30", true, 6},
    {"Tepung Terigu 1 kg", 2, 12000, 20, "", true, 2},
    {"Garam Dapur 250 g", 2, 3000, 35, "", true, 1},
    {"Kecap Manis 520 ml", 2, 22500, 5, "", true, 2},
    {"Saus Sambal 340 ml", 2, 13000, 14, "", true, 2},
    {"Bawang Merah 250 g", 2, 11000, 1, "", true, 2},
    {"Santan Kemasan 65 ml", 2, 3500, 40, "", true, 2},
    {"Mentega 200 g", 2, 9500, 10, "", false, 1},
    {"Sabun Mandi Batang 75 g", 3, 4000, 48, "Pcs/pcs/1;Pak isi 4/pak/4", true, 3},
    {"Sampo Sachet 10 ml", 3, 1000, 120, "Sachet/sct/1;Renceng isi 12/rcg/12", true, 4},
    {"Pasta Gigi 190 g", 3, 14000, 18, "", true, 2},
    {"Sikat Gigi", 3, 8500, 0, "", true, 1},
    {"Deterjen Bubuk 800 g", 3, 22000, 15, "", true, 2},
    {"Sabun Cuci Piring 780 ml", 3, 15500, 20, "", true, 2},
    {"Pewangi Pakaian 800 ml", 3, 13500, 4, "", true, 1},
    {"Tisu Wajah 250 lembar", 3, 12000, 22, "", true, 1},
    {"Pembersih Lantai 770 ml", 3, 16000, 10, "", true, 1},
    {"Obat Nyamuk Bakar isi 10", 3, 7000, 25, "", true, 1},
    {"Korek Api Gas", 3, 3000, 50, "", true, 2},
    {"Popok Bayi M isi 10", 3, 35000, 6, "", false, 1},
    {"Baterai AA isi 2", 4, 12000, 20, "", true, 1},
    {"Baterai AAA isi 2", 4, 12000, 3, "", true, 1},
    {"Lampu LED 9 W", 4, 25000, 12, "", true, 1},
    {"Kabel Data USB-C 1 m", 4, 30000, 7, "", true, 1},
    {"Charger HP 2A", 4, 55000, 5, "", true, 1},
    {"Senter LED Mini", 4, 20000, 0, "", true, 1},
    {"Stop Kontak 3 Lubang", 4, 38000, 6, "", true, 1},
    {"Kantong Plastik Besar", -1, 500, 500, "", false, 2},
    {"Es Batu Kristal 1 kg", -1, 5000, 10, "", false, 2},
};

// Email and address may be null and are then stored as NULL; name and phone are set in each row.
struct SeedCustomer {
    const char *name;
    const char *phone;
    const char *email;
    const char *address;
    // Stored as the customer's balance as it stands; the points earned in the seeded history are
    // not added to it.
    int points;
};

const SeedCustomer seedCustomers[] = {
    {"Budi Hartono", "081234567801", "budi.hartono@example.com", "Jl. Kaliurang Km 5 No. 12", 120},
    {"Siti Rahmawati", "081298765432", "siti.rahma@example.com", "Perum Griya Asri Blok C-7", 35},
    {"Agus Wijaya", "085712345678", nullptr, "Jl. Magelang Km 7", 0},
    {"Dewi Lestari", "087812340001", "dewi.lestari@example.com", nullptr, 480},
    {"Rina Kusuma", "081311122233", nullptr, "Gang Mawar 3", 12},
    {"Joko Prasetyo", "082133344455", "joko.p@example.com", "Jl. Godean Km 4", 260},
    {"Ahmad Fauzi", "081955566677", nullptr, nullptr, 0},
    {"Putri Ayu Lestari", "089677788899", "putri.ayu@example.com", "Jl. Parangtritis 21", 75},
    {"Wulan Sari", "081800011122", nullptr, "Kompleks Pasar Lama 5", 150},
    {"Hendra Gunawan", "085244455566", "hendra.g@example.com", nullptr, 8},
    {"Yuni Astuti", "087766655544", nullptr, "Jl. Wates Km 3", 310},
    {"Bambang Sutrisno", "081233221100", nullptr, nullptr, 0},
};

// The id is fixed at 1, since applyAccounts() looks for that row and gives its users store_id 1.
// The earning amount of 10000 has to agree with the divisor seedHistory() uses for points.
void seedStore(Database &db) {
    db.run("INSERT INTO store (id, name, address, phone, point_value, point_earn_amount, city) "
           "VALUES (1, ?, ?, ?, 100, 10000, ?)",
           "Toko Berkah Jaya", "Jl. Melati No. 12, Sleman, Yogyakarta", "0274 123456", "SLEMAN");
}

// Positions up to this one come from seedProducts, later ones from the generator. With the present
// 60 rows, position 61 is generated product 0. Adding a row shifts this boundary and with it what
// the later positions mean. The type is signed 64-bit to match the positions in std::min and
// std::max.
constexpr auto smallShopSize = static_cast<std::int64_t>(std::size(seedProducts));

// Turns "Pcs/pcs/1;Pak isi 5/pak/5" into {Pcs, pcs, 1} and {Pak isi 5, pak, 5}, in that order; an
// empty text gives no units. The text must be well formed: names cannot contain "/" or ";", and
// the rate is a whole number, which std::stoi reads.
std::vector<SeedUnit> parsedUnits(const std::string &text) {
    std::vector<SeedUnit> out;
    std::string units = text;
    while (!units.empty()) {
        const auto end = units.find(';');
        const std::string unit = units.substr(0, end);
        // Drops the part just read. Without a further ";" the rest becomes empty, which ends the
        // loop.
        units = end == std::string::npos ? std::string() : units.substr(end + 1);
        const auto a = unit.find('/');
        const auto b = unit.find('/', a + 1);
        out.push_back({unit.substr(0, a), unit.substr(a + 1, b - a - 1), std::stoi(unit.substr(b + 1))});
    }
    return out;
}

/// Writes products with prepared statements, so that tens of thousands go in within one transaction quickly.
class ProductWriter {
public:
    explicit ProductWriter(Database &db)
        : product(db.prepare("INSERT INTO products (id, name, sku, barcode, selling_price, stock_quantity, "
                             "category_id, has_picture) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")),
          unit(db.prepare(
              "INSERT INTO product_units (product_id, name, abbreviation, conversion_rate, is_base) "
              "VALUES (?, ?, ?, ?, ?)")) {}

    // Writes the product row before its units, because the units refer to it. The caller supplies
    // the id, as it has to equal the product's position.
    void add(std::int64_t id, const std::string &name, const std::string &sku, const std::string &barcode,
             double price, int stock, int category, bool picture, const std::vector<SeedUnit> &units) {
        // Stays empty for category -1 and is then stored as NULL. Otherwise index 0 becomes
        // category id 1, and so on.
        std::optional<std::int64_t> categoryId;
        if (category >= 0)
            categoryId = category + 1;
        // SQLite does not accept new bindings on a statement that has been run until it is reset.
        product.reset();
        // Pictures are drawn when first asked for (see the picture route), so seeding stays quick.
        product.bindAll(id, name, sku, barcode, price, stock, categoryId, picture ? 1 : 0).run();
        // Only the first unit is flagged as the base unit; seedHistory() looks for that flag.
        bool first = true;
        for (const SeedUnit &u : units) {
            unit.reset();
            unit.bindAll(id, u.name, u.abbreviation, static_cast<double>(u.rate), first ? 1 : 0).run();
            first = false;
        }
    }

private:
    Statement product;
    Statement unit;
};

// Expects exactly twelve digits and returns the thirteen of a complete EAN-13 code.
std::string withCheckDigit(const char *twelveDigits) {
    return std::string(twelveDigits) + ean13CheckDigit(twelveDigits);
}

/// Writes the products at positions from+1 .. to, each with the id of its position: the small shop first,
/// then generated products. A position always gives the same product.
void insertProducts(Database &db, std::int64_t from, std::int64_t to) {
    // Also covers shrinking: after resizeCatalogue() has deleted the surplus, the highest id is
    // already the wanted size and nothing is left to add.
    if (to <= from)
        return;
    ProductWriter writer(db);
    // The small shop numbers its skus and barcodes per category.
    int serial[std::size(seedCategories) + 1] = {};
    // Starts at 1 even when from is higher, because the skipped products still have to be counted
    // in serial. With from = 20, positions 15 to 20 count as the first six drinks, so position 21
    // becomes MNM-007, just as it would in one full run.
    for (std::int64_t position = 1; position <= std::min(to, smallShopSize); ++position) {
        const SeedProduct &p = seedProducts[position - 1];
        // The extra last slot counts the products without a category.
        const int slot = p.category < 0 ? static_cast<int>(std::size(seedCategories)) : p.category;
        const int number = ++serial[slot];
        if (position <= from)
            continue;
        char sku[64];
        std::snprintf(sku, sizeof sku, "%s-%03d",
                      p.category < 0 ? "LLN" : seedCategories[p.category].skuPrefix, number);
        char digits[32];
        // Three, four and five digits make the twelve that the check digit needs. The first food
        // item has number 1, so 1 * 7 + 11 = 18 and the digits are 899100100018.
        std::snprintf(digits, sizeof digits, "899%s%05d",
                      p.category < 0 ? "9009" : seedCategories[p.category].maker, number * 7 + 11);
        writer.add(position, p.name, sku, withCheckDigit(digits), p.price, p.stock, p.category, p.picture,
                   parsedUnits(p.units));
    }
    // Begins after the small shop even if from lies inside it, and at from + 1 once the catalogue
    // has grown beyond it.
    for (std::int64_t position = std::max(from, smallShopSize) + 1; position <= to; ++position) {
        const GeneratedProduct p = generatedProduct(position - smallShopSize - 1);
        // Longer numbers than the small shop's, and barcodes under a maker digit it never uses ("7"),
        // keep both unique across the two parts.
        char sku[64];
        // Uses the position itself instead of a count per category, so nothing has to be replayed
        // here: position 61 ends in 000061.
        std::snprintf(sku, sizeof sku, "%s-%06lld",
                      p.category < 0 ? "LLN" : seedCategories[p.category].skuPrefix,
                      static_cast<long long>(position));
        char digits[32];
        // Four fixed digits, one for the category and seven for the position make twelve, for
        // example 899720000061 for position 61 in category 2. The remainder keeps the last part
        // from growing past seven digits.
        std::snprintf(digits, sizeof digits, "8997%d%07lld", p.category < 0 ? 9 : p.category,
                      static_cast<long long>(position % 10000000));
        writer.add(position, p.name, sku, withCheckDigit(digits), p.price, p.stock, p.category, p.picture,
                   p.units);
    }
}

// Needs an empty table, where SQLite hands out the ids 1, 2, 3 in order of insertion;
// ProductWriter computes category ids on that basis. It must run before the products, which refer
// to these rows.
void seedCategoryRows(Database &db) {
    for (const auto &c : seedCategories)
        db.run("INSERT INTO categories (name, icon, color) VALUES (?, ?, ?)", c.name, c.icon, c.color);
}

/// A catalogue made with --products shows pins from the start: the two products sold most (the ones a
/// cashier pins first), or the first two when nothing was sold. One pin stays free to try pinning.
std::int64_t pinFavouritesIfNone(Database &db, std::int64_t now) {
    constexpr int favourites = 2;
    // A single existing pin is enough to leave everything as it is, so pins made by a user are not
    // mixed with chosen ones.
    if (db.scalarInt("SELECT COUNT(*) FROM products WHERE pinned_at IS NOT NULL").value_or(0) > 0)
        return 0;
    std::vector<std::int64_t> chosen;
    // Ranks by base units, so 2 boxes of 40 count as 80 pieces. The join with products leaves out
    // items that were sold but have since been removed from the catalogue.
    auto sold = db.query("SELECT si.product_id FROM sale_items si JOIN sales s ON s.id = si.sale_id "
                         "JOIN products p ON p.id = si.product_id WHERE s.status IN ('completed', 'paid') "
                         "GROUP BY si.product_id ORDER BY SUM(si.quantity * si.conversion_rate) DESC, "
                         "si.product_id LIMIT ?",
                         favourites);
    while (sold.step())
        chosen.push_back(sold.int64(0));
    // Fills up from the lowest ids. Two rows suffice: if one product is already chosen, at most
    // one of them is a duplicate. A catalogue with fewer than two products simply gets fewer pins.
    auto first = db.query("SELECT id FROM products ORDER BY id LIMIT ?", favourites);
    while (static_cast<int>(chosen.size()) < favourites && first.step())
        if (std::find(chosen.begin(), chosen.end(), first.int64(0)) == chosen.end())
            chosen.push_back(first.int64(0));
    // Earlier pins first, a minute apart, so the order they are shown in is settled.
    std::int64_t at = now - 60 * static_cast<std::int64_t>(chosen.size());
    // With two products and the start at now - 120, the best seller is pinned at now - 120 and the
    // second at now - 60.
    for (std::int64_t id : chosen) {
        db.run("UPDATE products SET pinned_at = ? WHERE id = ?", at, id);
        at += 60;
    }
    return static_cast<std::int64_t>(chosen.size());
}

// The ids follow the array order from 1 in an empty table, and seedHistory() draws customer ids
// from that range.
void insertCustomers(Database &db, std::int64_t now) {
    // The first customer joined 200 days ago and each next one 11 days later, so the twelfth
    // joined 79 days ago, well before the first seeded sale.
    std::int64_t joined = now - 200 * 86400;
    for (const auto &c : seedCustomers) {
        // Checks for null before a std::string is built, because constructing one from a null
        // pointer is undefined.
        auto opt = [](const char *v) {
            return v ? std::optional<std::string>(v) : std::nullopt;
        };
        db.run("INSERT INTO customers (name, phone, email, address, points, created_at) VALUES (?, ?, ?, ?, "
               "?, ?)",
               c.name, c.phone, opt(c.email), opt(c.address), c.points, joined);
        joined += 11 * 86400;
    }
}

// Returns the smallest single note that covers the total, or else the next multiple of 100000:
// 37000 gives 50000, an exact 50000 gives 50000 with no change, and 125000 gives 200000.
double cashHandedOver(double total) {
    for (double note : {5000.0, 10000.0, 20000.0, 50000.0, 100000.0})
        if (note >= total)
            return note;
    return std::ceil(total / 100000.0) * 100000.0;
}

// Four weeks of the cashier's past days, so that best sellers, the history and the last Z-report have
// something to show on first start. A fixed seed keeps every fresh data folder alike. Only the first
// `products` products of the small shop are sold, so that a smaller catalogue has no sales of products it
// lacks; with none in stock there is no history.
void seedHistory(Database &db, std::int64_t now, std::int64_t products) {
    // Without a cashier there is nobody to own the sessions and sales, so the history is silently
    // left out. applyAccounts() creates this row.
    const auto cashier = db.scalarInt("SELECT id FROM users WHERE role = 'cashier'");
    if (!cashier)
        return;
    // The order of the rng() calls below is part of the result: adding, removing or moving one
    // changes everything drawn after it.
    std::mt19937 rng(20250305);
    // Holds one entry per row of seedProducts, so that a drawn number is directly an index into
    // it. Products that must not be sold get weight 0 instead of being left out.
    std::vector<int> weights;
    int sellable = 0;
    for (std::int64_t i = 0; i < smallShopSize; ++i) {
        const SeedProduct &p = seedProducts[i];
        weights.push_back(i < products && p.stock > 0 ? p.popularity : 0);
        sellable += weights.back() > 0;
    }
    // A distribution needs at least one positive weight, so this check must come before it is
    // built.
    if (sellable == 0)
        return;
    std::discrete_distribution<int> pickProduct(weights.begin(), weights.end());
    const auto customerCount = static_cast<int>(std::size(seedCustomers));
    const std::int64_t today = localMidnight(now);

    // Goes from the oldest day to yesterday, so session and sale ids rise with time. Today stays
    // free of seeded sales.
    for (int daysAgo = 28; daysAgo >= 1; --daysAgo) {
        if (rng() % 4 == 0)
            continue; // the shop was closed that day
        // Aims at noon and then goes back to midnight. Whole days of 86400 seconds can miss
        // midnight by an hour where the clocks change, but noon still falls on the right date.
        const std::int64_t midnight = localMidnight(today - daysAgo * 86400 + 12 * 3600);
        const std::int64_t opened = midnight + 7 * 3600 + 30 * 60;
        const std::int64_t closed = midnight + 21 * 3600;
        const double opening = (rng() % 2 == 0) ? 200000 : 300000;
        db.run(
            "INSERT INTO cash_sessions (user_id, opened_at, closed_at, opening_balance) VALUES (?, ?, ?, ?)",
            *cashier, opened, closed, opening);
        const std::int64_t sessionId = db.lastInsertId();
        // Sums the cash sales only, since QRIS payments do not pass through the drawer.
        double cashTotal = 0;

        const int saleCount = 2 + static_cast<int>(rng() % 5);
        for (int s = 0; s < saleCount; ++s) {
            // Spreads the sales evenly over the 12.5 hours after 08:00 and adds up to 15 minutes.
            // With 4 sales the first falls at 08:00 + 45000 / 5 s = 10:30 plus the extra. Even
            // with 6 sales the gaps exceed 15 minutes, so times stay in order and before closing.
            const std::int64_t at = midnight + 8 * 3600 + (12 * 3600 + 30 * 60) * (s + 1) / (saleCount + 1) +
                                    static_cast<std::int64_t>(rng() % 900);
            // The limit matters: the loop below collects different products and would not end if
            // it needed more than can be sold.
            const int lineCount = std::min(1 + static_cast<int>(rng() % 3), sellable);
            std::vector<int> chosen;
            while (static_cast<int>(chosen.size()) < lineCount) {
                const int index = pickProduct(rng);
                // A product drawn twice is drawn again, so it appears on one line only.
                if (std::find(chosen.begin(), chosen.end(), index) == chosen.end())
                    chosen.push_back(index);
            }
            double subtotal = 0;
            struct Line {
                std::int64_t productId;
                std::string name;
                std::optional<std::int64_t> unitId;
                std::string unitName;
                int quantity;
                double rate;
                double price;
            };
            std::vector<Line> lines;
            for (int index : chosen) {
                const std::int64_t productId = index + 1;
                // Values for a product without units: no unit id, "pcs" and rate 1. If a base unit
                // exists, its id and abbreviation replace the first two below. The rate stays 1,
                // as the quantity of 1 to 3 is in base units.
                Line line{
                    productId, seedProducts[index].name, std::nullopt, "pcs", 1 + static_cast<int>(rng() % 3),
                    1.0,       seedProducts[index].price};
                auto unit = db.query("SELECT id, abbreviation, conversion_rate FROM product_units "
                                     "WHERE product_id = ? AND is_base = 1",
                                     productId);
                if (unit.step()) {
                    line.unitId = unit.int64(0);
                    line.unitName = unit.text(1);
                }
                subtotal += line.price * line.quantity;
                lines.push_back(line);
            }
            const bool qris = rng() % 4 == 0;
            std::optional<std::int64_t> customerId;
            int pointsEarned = 0;
            if (rng() % 10 < 3) {
                // Yields 1 to 12, which are the ids insertCustomers() created; it must have run
                // before this.
                customerId = 1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(customerCount));
                // One point per full 10000, with the rest dropped: 37000 earns 3. A sale without a
                // customer earns none.
                pointsEarned = static_cast<int>(subtotal / 10000);
            }
            // QRIS is paid exactly, so the change stored below is 0. In cash, 37000 is paid with
            // 50000 and the change is 13000.
            const double paid = qris ? subtotal : cashHandedOver(subtotal);
            if (!qris)
                cashTotal += subtotal;
            db.run("INSERT INTO sales (invoice_number, user_id, cash_session_id, customer_id, "
                   "payment_method, status, "
                   "subtotal, discount_amount, points_discount, tax_amount, total_amount, amount_paid, "
                   "change_amount, "
                   "redeem_points, points_earned, created_at, paid_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, 0, ?, ?, ?)",
                   allocateInvoiceNumber(db, at), *cashier, sessionId, customerId, qris ? "qris" : "cash",
                   qris ? "paid" : "completed", subtotal, subtotal, paid, paid - subtotal, pointsEarned, at,
                   at);
            // Read before the item inserts, which replace the last id. The insert for the invoice
            // counter has already happened by then, as it runs while the arguments for the sale
            // are evaluated.
            const std::int64_t saleId = db.lastInsertId();
            for (const Line &line : lines)
                db.run(
                    "INSERT INTO sale_items (sale_id, product_id, product_name, product_unit_id, unit_name, "
                    "quantity, conversion_rate, selling_price, subtotal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    saleId, line.productId, line.name, line.unitId, line.unitName, line.quantity, line.rate,
                    line.price, line.price * line.quantity);
        }
        // Most evenings the drawer matches; now and then it is a little short or over.
        const int roll = static_cast<int>(rng() % 10);
        // A roll of 0 leaves the drawer 2000 short, 1 leaves it 1000 over, and 2 to 9 make it
        // match. An opening balance of 200000 with 150000 in cash sales and a roll of 0 closes at
        // 348000.
        const double difference = roll == 0 ? -2000 : roll == 1 ? 1000 : 0;
        db.run("UPDATE cash_sessions SET closing_balance = ? WHERE id = ?", opening + cashTotal + difference,
               sessionId);
    }
}
} // namespace

// Weighs the digits 1, 3, 1, 3 from the left and returns what the sum lacks to the next multiple
// of ten. For 899100100018 the sum is 73, so the result is '7'. The outer remainder turns 10 into
// 0 when the sum already is a multiple. The input must consist of digits, as other characters are
// not rejected.
char ean13CheckDigit(const std::string &twelveDigits) {
    int sum = 0;
    for (size_t i = 0; i < 12 && i < twelveDigits.size(); ++i)
        sum += (twelveDigits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A new SQLite file reports version 0 and runs all steps; a file of version 1 runs only
// schemaSteps[1]. An up-to-date file is left untouched, and a newer one is refused with an
// exception before anything is written.
void ensureSchema(Database &db) {
    const int version = db.userVersion();
    if (version == schemaVersion)
        return;
    if (version > schemaVersion)
        throw DbError("the data file was written by a newer demo server (version " + std::to_string(version) +
                      ")");
    Transaction tx(db);
    for (int step = version; step < schemaVersion; ++step)
        db.exec(schemaSteps[step]);
    // Stays inside the transaction with the steps, so the version number and the tables it
    // describes change together.
    db.setUserVersion(schemaVersion);
    tx.commit();
}

// Can be called repeatedly: the accounts take the values from the options each time, with a fresh
// salt. An existing user is updated instead of replaced, so the sessions and sales that refer to
// its id remain valid.
void applyAccounts(Database &db, const ServerOptions &options) {
    Transaction tx(db);
    // The store must exist before the users, whose store_id refers to it.
    if (!db.scalarInt("SELECT id FROM store WHERE id = 1"))
        seedStore(db);
    struct Row {
        const char *role;
        // Only a reference, which is fine because options outlives the loop.
        const DemoAccount &account;
        int twoFactor;
    };
    // The order also works when the two logins are swapped. The cashier's turn renames the admin's
    // old login with "#old" and takes it; the admin's turn then finds its new login free and
    // overwrites the renamed one.
    for (const Row &row : {Row{"cashier", options.cashier, 0}, Row{"admin", options.admin, 1}}) {
        const std::string salt = randomHex(16);
        const std::string hash = passwordHash(row.account.password, salt);
        // A login taken over from the other role's old value would clash with the unique index.
        db.run("UPDATE users SET login = login || '#old' WHERE role <> ? AND lower(login) = lower(?)",
               row.role, row.account.login);
        // The role identifies the account, being unique in the table; the login may have changed
        // since the last call.
        if (db.scalarInt("SELECT id FROM users WHERE role = ?", row.role))
            db.run(
                "UPDATE users SET name = ?, login = ?, password_salt = ?, password_hash = ?, two_factor = ? "
                "WHERE role = ?",
                row.account.name, row.account.login, salt, hash, row.twoFactor, row.role);
        else
            db.run(
                "INSERT INTO users (role, name, login, password_salt, password_hash, two_factor, store_id) "
                "VALUES (?, ?, ?, ?, ?, ?, 1)",
                row.role, row.account.name, row.account.login, salt, hash, row.twoFactor);
    }
    tx.commit();
}

// Returns true only if it seeded. No value for products means the small shop without pins; a
// number, even 0, sets the catalogue size and adds pins. The steps depend on each other:
// categories before products, and products and customers before the history, whose sales in turn
// decide the pins.
bool seedIfEmpty(Database &db, std::optional<std::int64_t> products) {
    // Categories, not products: a shop asked for no products at all is seeded too.
    if (db.scalarInt("SELECT COUNT(*) FROM categories").value_or(0) > 0)
        return false;
    Transaction tx(db);
    const std::int64_t now = nowSeconds();
    const std::int64_t size = products.value_or(smallShopSize);
    seedCategoryRows(db);
    insertProducts(db, 0, size);
    insertCustomers(db, now);
    seedHistory(db, now, size);
    if (products)
        pinFavouritesIfNone(db, now);
    tx.commit();
    return true;
}

// Sets the catalogue to the positions 1 to products. From 60 to 100 nothing is deleted and 61 to
// 100 are added; from 60 to 20 the ids 21 to 60 go and nothing is added.
CatalogueResize resizeCatalogue(Database &db, std::int64_t products) {
    Transaction tx(db);
    CatalogueResize result;
    result.before = db.scalarInt("SELECT COUNT(*) FROM products").value_or(0);
    // Sales keep the names and prices they were made with, so removing products leaves the history whole.
    db.run("DELETE FROM product_units WHERE product_id > ?", products);
    // Comes after the units, because those rows refer to the products.
    db.run("DELETE FROM products WHERE id > ?", products);
    // Products are only ever added here and by the first seeding, always as positions 1, 2, 3, ...
    insertProducts(db, db.scalarInt("SELECT MAX(id) FROM products").value_or(0), products);
    // Pins anew only if none is left, for example when shrinking removed every pinned product.
    // Otherwise newPins is 0.
    result.newPins = pinFavouritesIfNone(db, nowSeconds());
    result.after = db.scalarInt("SELECT COUNT(*) FROM products").value_or(0);
    tx.commit();
    return result;
}

// Numbers start again at 1 each day. The day comes from when and not from the clock, so seeded
// sales are numbered within their own past days. The counter is raised first and then read back:
// the first sale of a day ends in -0001, the fifth in -0005. Beyond 9999 the number just gets
// longer, as four digits are the minimum width.
std::string allocateInvoiceNumber(Database &db, std::int64_t when) {
    const std::string day = localDayKey(when);
    db.run("INSERT INTO invoice_counters (day, last) VALUES (?, 1) "
           "ON CONFLICT(day) DO UPDATE SET last = last + 1",
           day);
    const auto last = db.scalarInt("SELECT last FROM invoice_counters WHERE day = ?", day).value_or(1);
    char number[40];
    std::snprintf(number, sizeof number, "INV-%s-%04lld", day.c_str(), static_cast<long long>(last));
    return number;
}

} // namespace demo
