/*
 * Runs LocalDbService on a real SQLite file in a temporary directory and checks the schema
 * upgrades, the product and customer caches, the queue of unsent sales and the encryption of all
 * of these. Most tests act through the fixture's service and then look at the same file from
 * outside, either with RawFile, a second connection that sees the stored columns undecrypted, or
 * as raw bytes. RawFile is also how old, damaged or plain rows get in. The in-memory storage holds
 * the encryption key and outlives a service, so a restart keeps the data readable unless a test
 * empties that storage.
 */
#include "support/fake_ports.h"
#include "support/offline_test_support.h"
#include "support/test_env.h"
#include "platform/os_services.h"
#include "services/db/sqlite_db.h"
#include "services/local_db_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {
using Json = nlohmann::ordered_json;

/// Statements on the file through a second connection, as an older version of the application or
/// another program would do.
class RawFile {
public:
    // Opening a path where no file exists yet creates it, which the upgrade tests use to build an
    // old file before the service opens it.
    explicit RawFile(const QString &path) { EXPECT_TRUE(db.open(path)) << db.errorText().toStdString(); }
    void exec(const std::string &sql) {
        EXPECT_TRUE(db.exec(sql.c_str())) << sql << ": " << db.errorText().toStdString();
    }
    // Returns the rows as an array of objects keyed by column name, in the order SQLite yields
    // them. A statement that does not prepare is reported as a test failure and gives an empty
    // array, so a caller that indexes the result should check its size first.
    Json query(const std::string &sql, const std::vector<Json> &args = {}) {
        SqliteStatement stmt = db.prepare(sql.c_str());
        EXPECT_TRUE(stmt.isValid()) << sql << ": " << db.errorText().toStdString();
        if (!stmt.isValid())
            return Json::array();
        // SQLite numbers its parameters from 1, so args[0] goes to parameter 1.
        for (size_t i = 0; i < args.size(); ++i)
            stmt.bind(int(i + 1), args[i]);
        Json rows = Json::array();
        while (stmt.step() == SqliteStatement::Step::Row) {
            Json row = Json::object();
            for (int c = 0; c < stmt.columnCount(); ++c)
                row[stmt.columnName(c).toStdString()] = stmt.json(c);
            rows.push_back(row);
        }
        return rows;
    }
    // Unlike query this returns void, so ASSERT can leave the function before an invalid statement
    // is bound or run.
    void insert(const std::string &sql, const std::vector<Json> &args) {
        SqliteStatement stmt = db.prepare(sql.c_str());
        ASSERT_TRUE(stmt.isValid()) << sql;
        for (size_t i = 0; i < args.size(); ++i)
            stmt.bind(int(i + 1), args[i]);
        EXPECT_TRUE(stmt.run()) << sql << ": " << db.errorText().toStdString();
    }
    // -1 stands for a query without a result and cannot be confused with the versions 1 to 6 used
    // here.
    std::int64_t userVersion() { return db.queryInt("PRAGMA user_version").value_or(-1); }

private:
    // The connection lives as long as the RawFile. Tests put the object in a block of its own, or
    // use a temporary, when the file must be released before the next step.
    SqliteDatabase db;
};

// A record with nested objects, whole numbers and reals, to show that the JSON survives storage
// unchanged. The sku and barcode follow from the id: 1 gives SKU-1 and 899100001.
Json product(int id, const std::string &name, double price = 15000.0) {
    return Json{
        {"id", id},
        {"name", name},
        {"sku", "SKU-" + std::to_string(id)},
        {"barcode", "899" + std::to_string(100000 + id)},
        {"selling_price", price},
        {"stock_quantity", 12},
        {"category", {{"name", "Minuman"}, {"icon", "local_cafe"}, {"color", "#795548"}}},
        {"units",
         Json::array({{{"id", 1}, {"conversion_rate", 1.0}, {"abbreviation", "pcs"}, {"is_base", true}}})}};
}

// The id is passed as JSON because customers can carry a number or a text as their id, and both
// have to be tried.
Json customer(const Json &id, const std::string &name, const std::string &phone) {
    return Json{{"id", id},         {"name", name},       {"phone", phone},
                {"email", nullptr}, {"address", nullptr}, {"points", 10}};
}

// The price is half the total, so that quantity times price agrees with it: 25000 gives 2 at
// 12500.
Json salePayload(const std::string &reference, double total = 25000.0) {
    return Json{{"client_reference_id", reference},
                {"items", Json::array({{{"product_id", 1}, {"quantity", 2}, {"price", total / 2}}})},
                {"payment_method", "cash"},
                {"amount_paid", 50000.0},
                {"total_amount", total}};
}

// A set, so that tests using it do not depend on the order in which rows are read.
std::set<int> idsOf(const Json &list) {
    std::set<int> ids;
    for (const Json &item : list)
        ids.insert(item["id"].get<int>());
    return ids;
}

// Keeps the order of the list, because the order of queued sales is part of what is tested.
std::vector<std::string> referencesOf(const QList<QueuedSale> &sales) {
    std::vector<std::string> refs;
    for (const QueuedSale &sale : sales)
        refs.push_back(sale.reference.toStdString());
    return refs;
}

// The order of the members matters: dirs needs the path of dir, and db needs dirs and storage.
// Destruction runs the other way, so the service is gone before its directory is removed. The
// members are public because the lambdas of the failure test reach them through a LocalDbTest
// reference, which protected access would not allow from a derived test class.
class LocalDbTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    MemorySecureStorage storage;
    FixedAppDirectories dirs{dir.path()};
    std::unique_ptr<LocalDbService> db = std::make_unique<LocalDbService>(dirs, storage);

    // Must name the same file as the service opens, since RawFile and the byte checks use this
    // path.
    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("pos_offline.db")); }
    // A new service on the same directory and the same key storage. It takes over nothing that the
    // old one held in memory.
    void restart() { db = std::make_unique<LocalDbService>(dirs, storage); }
    // Opens the database explicitly. Tests that begin by writing rows through RawFile need this
    // first, because the tables do not exist before it; the others leave the opening to their
    // first service call.
    void open() {
        const auto opened = run(db->initDb());
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    }
    void saveProducts(const Json &products, qint64 store) {
        const auto saved = run(db->saveProductsToCache(products, store));
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    }
    Json products(qint64 store) {
        auto result = run(db->getCachedProducts(store));
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
        return result.value();
    }
    /// The catalogue's read of the cache, as the records it holds.
    Json valuesRead(qint64 store) {
        auto result = run(db->getCachedProductValues(store));
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
        Json records = Json::array();
        // A failed read has already been reported above, so an empty vector is used instead of
        // asking the result for a value it does not have.
        for (const Product &p : result.ok() ? result.value() : std::vector<Product>())
            records.push_back(p.record());
        return records;
    }
    Json search(const QString &query, qint64 store) {
        auto result = run(db->searchCachedCustomers(query, store));
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
        return result.value();
    }
    // A default-constructed Json is null, which here means the standard payload for the reference.
    // The assertion also states that queueing succeeds, even for a reference that is queued
    // already.
    void queue(const std::string &reference, qint64 store, const Json &body = {},
               const std::optional<SaleReceipt> &receipt = std::nullopt) {
        const auto saved = run(db->savePendingSale(
            QString::fromStdString(reference), body.is_null() ? salePayload(reference) : body, receipt, store));
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    }
    QList<QueuedSale> pending(qint64 store) {
        auto result = run(db->getPendingSales(store));
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
        return result.value();
    }
    QList<QueuedSale> failed(qint64 store) {
        auto result = run(db->getFailedSales(store));
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
        return result.value();
    }
    // Encrypts with the service's own key, so that rows written through RawFile can be decrypted
    // by the service.
    QString encryptedText(const std::string &plain) {
        return run(db->crypto().encrypt(QString::fromStdString(plain))).value();
    }
};

// --- opening and upgrading ---

struct OldVersion {
    int version;
    std::vector<std::string> schema;
    std::vector<std::string> saleColumns; // the columns the version's pending_sales has
};

// The pending_sales table as it grew. Versions 1 and 2 have no status, version 3 adds status and
// last_error, and version 4 adds store_id.
const std::string v1Sales = "CREATE TABLE pending_sales (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "client_reference_id TEXT UNIQUE, payload TEXT, created_at TEXT)";
const std::string v3Sales = "CREATE TABLE pending_sales (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "client_reference_id TEXT UNIQUE, payload TEXT, created_at TEXT, "
                            "status TEXT DEFAULT 'pending', last_error TEXT)";
const std::string v4Sales = "CREATE TABLE pending_sales (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "client_reference_id TEXT UNIQUE, payload TEXT, created_at TEXT, "
                            "status TEXT DEFAULT 'pending', last_error TEXT, store_id INTEGER)";
// Before version 4 a product is keyed by its id alone, so one file cannot hold the same product
// for two stores. Version 4 puts store_id into the key.
const std::string oldProducts = "CREATE TABLE cached_products (id INTEGER PRIMARY KEY, data TEXT)";
const std::string v4Products =
    "CREATE TABLE cached_products (store_id INTEGER NOT NULL, id INTEGER NOT NULL, "
    "data TEXT, PRIMARY KEY(store_id, id))";

// Version 2 differs from version 1 just by the product table. None of these has the two customer
// tables, so the upgrade must create them in every case.
const OldVersion oldVersions[] = {
    {1, {v1Sales}, {"client_reference_id", "payload", "created_at"}},
    {2, {v1Sales, oldProducts}, {"client_reference_id", "payload", "created_at"}},
    {3, {v3Sales, oldProducts}, {"client_reference_id", "payload", "created_at", "status", "last_error"}},
    {4,
     {v4Sales, v4Products},
     {"client_reference_id", "payload", "created_at", "status", "last_error", "store_id"}},
};

// Describes a table's columns in a form that can be compared between files. The cid is dropped
// since it repeats the position a column already has in the array; the order of the columns still
// counts in a comparison.
Json tableInfo(RawFile &file, const std::string &table) {
    Json info = file.query("PRAGMA table_info(" + table + ")");
    for (Json &column : info)
        column.erase("cid");
    return info;
}

TEST_F(LocalDbTest, ANewFileGetsTheCurrentSchema) {
    open();
    RawFile file(path());
    EXPECT_EQ(file.userVersion(), 5);
    // Writes each column as one string, such as "store_id INTEGER NOT NULL PK". In table_info the
    // pk value is the place in the primary key counted from 1, and 0 outside it, so both columns
    // of a two-part key are marked.
    auto columns = [&](const std::string &table) {
        std::vector<std::string> out;
        for (const Json &c : tableInfo(file, table))
            out.push_back(c["name"].get<std::string>() + " " + c["type"].get<std::string>() +
                          (c["notnull"].get<int>() ? " NOT NULL" : "") + (c["pk"].get<int>() ? " PK" : ""));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(columns("pending_sales"),
              (V{"id INTEGER PK", "client_reference_id TEXT", "payload TEXT", "created_at TEXT",
                 "status TEXT", "last_error TEXT", "store_id INTEGER"}));
    EXPECT_EQ(columns("cached_products"),
              (V{"store_id INTEGER NOT NULL PK", "id INTEGER NOT NULL PK", "data TEXT"}));
    EXPECT_EQ(columns("cached_customers"),
              (V{"store_id INTEGER NOT NULL PK", "id TEXT NOT NULL PK", "data TEXT"}));
    EXPECT_EQ(columns("pending_customers"),
              (V{"local_id TEXT PK", "payload TEXT", "created_at TEXT", "status TEXT", "store_id INTEGER"}));
    // Index 4 is the status column. SQLite reports a default as SQL text, so the quotes belong to
    // the value.
    EXPECT_EQ(tableInfo(file, "pending_sales")[4]["dflt_value"], "'pending'");
}

TEST_F(LocalDbTest, EveryOlderVersionIsUpgradedAndKeepsItsQueuedSales) {
    // The schema a new file gets, to compare each upgraded file with.
    QTemporaryDir freshDir;
    FixedAppDirectories freshDirs(freshDir.path());
    LocalDbService fresh(freshDirs, storage);
    ASSERT_TRUE(run(fresh.initDb()).ok());
    RawFile freshFile(fresh.databasePath());

    for (const OldVersion &old : oldVersions) {
        SCOPED_TRACE("version " + std::to_string(old.version));
        QTemporaryDir oldDir;
        FixedAppDirectories oldDirs(oldDir.path());
        // Constructed but not yet opened: the old file is first built at its path. Its crypto can
        // be used before that, and the key it uses lies in the storage shared by all rounds.
        LocalDbService service(oldDirs, storage);
        const std::string encryptedPayload =
            run(service.crypto().encrypt(QStringLiteral("{\"client_reference_id\":\"ref-2\"}")))
                .value()
                .toStdString();
        // Rows as that version wrote them: plain payloads from before encryption, and an encrypted one.
        std::vector<Json> sales = {
            {{"client_reference_id", "ref-1"},
             {"payload", "{\"client_reference_id\":\"ref-1\",\"total_amount\":1.0}"},
             {"created_at", "2023-01-02T10:11:12.123456"},
             {"status", "pending"},
             {"last_error", nullptr},
             {"store_id", 7}},
            {{"client_reference_id", "ref-2"},
             {"payload", encryptedPayload},
             {"created_at", "2023-01-02T10:12:00.000001"},
             {"status", "failed"},
             {"last_error", "Stok habis"},
             {"store_id", 7}},
            {{"client_reference_id", "ref-3"},
             {"payload", nullptr},
             {"created_at", "2023-01-03T08:00:00.5"},
             {"status", "pending"},
             {"last_error", nullptr},
             {"store_id", 8}},
        };
        {
            // The block closes this connection before the service opens and upgrades the file.
            RawFile file(service.databasePath());
            for (const std::string &sql : old.schema)
                file.exec(sql);
            for (const Json &sale : sales) {
                // Builds the insert from just the columns the version has. For version 1 that is
                // client_reference_id, payload, created_at with the marks ?, ?, ?. Status, error
                // and store are then left out and have to be filled in by the upgrade.
                std::string columns, marks;
                std::vector<Json> args;
                for (const std::string &c : old.saleColumns) {
                    columns += (columns.empty() ? "" : ", ") + c;
                    marks += marks.empty() ? "?" : ", ?";
                    args.push_back(sale[c]);
                }
                file.insert("INSERT INTO pending_sales (" + columns + ") VALUES (" + marks + ")", args);
            }
            // A plain row in the old product table. Its name is looked for in the bytes of the
            // file after the upgrade.
            if (old.version >= 2 && old.version < 4)
                file.insert("INSERT INTO cached_products (id, data) VALUES (?, ?)",
                            {41, "{\"id\":41,\"name\":\"Roti Sobek Lama\"}"});
            if (old.version == 4)
                file.insert("INSERT INTO cached_products (store_id, id, data) VALUES (?, ?, ?)",
                            {7, 41, encryptedPayload});
            // The version number is what makes this an old file to the service; without it
            // user_version would be 0.
            file.exec("PRAGMA user_version = " + std::to_string(old.version));
        }

        const auto opened = run(service.initDb());
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();

        RawFile file(service.databasePath());
        EXPECT_EQ(file.userVersion(), 5);
        for (const char *table :
             {"pending_sales", "cached_products", "cached_customers", "pending_customers"})
            EXPECT_EQ(tableInfo(file, table), tableInfo(freshFile, table)) << table;

        // Ordering by id gives the order of insertion, so row i belongs to sales[i]. The columns
        // are listed in the order of the keys above because ordered_json compares the order of
        // keys too.
        const Json kept =
            file.query("SELECT client_reference_id, payload, created_at, status, last_error, store_id "
                       "FROM pending_sales ORDER BY id");
        ASSERT_EQ(kept.size(), sales.size());
        for (size_t i = 0; i < sales.size(); ++i) {
            // Columns the version did not have are expected with their defaults. In version 1 the
            // sale ref-2 could not be marked as failed, so it comes out as pending with no error
            // and no store. From version 3 its failed status and error text are kept, and in
            // version 4 its store as well.
            Json expected = sales[i];
            for (const char *column : {"status", "last_error", "store_id"}) {
                if (std::find(old.saleColumns.begin(), old.saleColumns.end(), column) ==
                    old.saleColumns.end())
                    expected[column] = std::string(column) == "status" ? Json("pending") : Json(nullptr);
            }
            // The payload is part of the comparison, so the upgrade itself must leave plain
            // payloads as they are. They are encrypted later, when the queue is read.
            EXPECT_EQ(kept[i], expected) << i;
        }
        // The product cache is emptied when it changes shape at version 4, and kept after that.
        const Json cached = file.query("SELECT store_id, id FROM cached_products");
        EXPECT_EQ(cached.size(), old.version == 4 ? 1u : 0u);
        // SQLite can leave the content of deleted rows in unused parts of the file, so an empty
        // table does not prove that the text is gone. The bytes are searched for it.
        EXPECT_FALSE(fileBytes(service.databasePath()).contains("Roti Sobek Lama"));
    }
}

TEST_F(LocalDbTest, AFileFromANewerVersionIsLeftAloneAndEveryCallerIsTold) {
    {
        // A file with a version above the current 5 and a table unknown to it. The block closes
        // the connection, so that the hash below is taken of a finished file.
        RawFile file(path());
        file.exec(v4Sales);
        file.exec("CREATE TABLE something_new (x TEXT)");
        file.insert("INSERT INTO pending_sales (client_reference_id, payload, store_id) VALUES (?, ?, ?)",
                    {"ref-9", "enc:v1:xyz", 1});
        file.exec("PRAGMA user_version = 6");
    }
    const QByteArray before = QCryptographicHash::hash(fileBytes(path()), QCryptographicHash::Sha256);

    const QString newer = QStringLiteral("versi aplikasi yang lebih baru");
    const auto opened = run(db->initDb());
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().contains(newer)) << opened.error().toStdString();
    EXPECT_TRUE(opened.error().contains(QLatin1String("versi 6"))) << opened.error().toStdString();

    // Reads, writes and counts return different result types, so each call is reduced to its error
    // text. The first failed initDb must not let a later call go ahead on the file;
    // deletePendingSale, for one, names a row that exists in it.
    const std::vector<std::pair<const char *, std::function<QString()>>> callers = {
        {"savePendingSale",
         [&] {
             return run(db->savePendingSale("ref-1", salePayload("ref-1"), std::nullopt, 1)).error();
         }},
        {"getPendingSales",
         [&] {
             return run(db->getPendingSales(1)).error();
         }},
        {"pendingSaleCount",
         [&] {
             return run(db->pendingSaleCount(1)).error();
         }},
        {"saveProductsToCache",
         [&] {
             return run(db->saveProductsToCache(Json::array({product(1, "Teh")}), 1)).error();
         }},
        {"getCachedProducts",
         [&] {
             return run(db->getCachedProducts(1)).error();
         }},
        {"saveOfflineCustomer",
         [&] {
             return run(db->saveOfflineCustomer("Ani", "0812", {}, {}, 1)).error();
         }},
        {"searchCachedCustomers",
         [&] {
             return run(db->searchCachedCustomers("a", 1)).error();
         }},
        {"deletePendingSale",
         [&] {
             return run(db->deletePendingSale("ref-9")).error();
         }},
    };
    for (const auto &[name, call] : callers)
        EXPECT_TRUE(call().contains(newer)) << name;

    // Equal hashes after all these calls mean that not even the header or the version number was
    // touched.
    EXPECT_EQ(QCryptographicHash::hash(fileBytes(path()), QCryptographicHash::Sha256), before);
    RawFile file(path());
    EXPECT_EQ(file.userVersion(), 6);
}

TEST_F(LocalDbTest, AFileThatIsNotADatabaseIsReportedAndKept) {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A SQLite file starts with a fixed header, so a block of z is refused as soon as it is read.
    file.write(QByteArray(4096, 'z'));
    file.close();
    const auto opened = run(db->initDb());
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().startsWith(QLatin1String("Database lokal tidak dapat dibaca")));
    // The content must survive byte for byte. Replacing it with a new database would destroy
    // whatever the file held.
    EXPECT_EQ(fileBytes(path()), QByteArray(4096, 'z'));
}

// --- product cache ---

TEST_F(LocalDbTest, ProductsRoundTripPerStore) {
    // Both stores have a product with id 1 but a different name, which works just because the
    // cache key is store and id together.
    const Json first = Json::array({product(1, "Kopi Susu"), product(2, "Teh Manis", 5000.5)});
    const Json second = Json::array({product(1, "Roti Bakar")});
    saveProducts(first, 1);
    saveProducts(second, 2);
    Json got = products(1);
    // The test does not rely on the order of the cached rows, so they are sorted by id before the
    // comparison with the list.
    std::sort(got.begin(), got.end(), [](const Json &a, const Json &b) { return a["id"] < b["id"]; });
    EXPECT_EQ(got, first);
    EXPECT_EQ(got[1].dump(), first[1].dump()); // key order and real numbers survive
    EXPECT_EQ(products(2), second);
    // A store that has saved nothing reads as an empty list and not as an error.
    EXPECT_EQ(products(3), Json::array());
}

TEST_F(LocalDbTest, SavingAListReplacesOnlyThatStoresCache) {
    saveProducts(Json::array({product(1, "A"), product(2, "B"), product(3, "C")}), 1);
    saveProducts(Json::array({product(1, "Z")}), 2);
    struct Case {
        const char *name;
        Json list;
        std::set<int> expected;
    };
    // The cases build on each other. Store 1 goes from products 1, 2 and 3 to product 2 alone, and
    // then to nothing, since an empty list is a valid list and clears the cache. Store 2 has to
    // keep its product through both.
    const Case cases[] = {{"shorter list", Json::array({product(2, "B2")}), {2}},
                          {"empty list", Json::array(), {}}};
    for (const Case &c : cases) {
        saveProducts(c.list, 1);
        EXPECT_EQ(idsOf(products(1)), c.expected) << c.name;
        EXPECT_EQ(products(2), Json::array({product(1, "Z")})) << c.name;
    }
    // Clearing takes a store, and after it the store reads like one that never saved.
    ASSERT_TRUE(run(db->clearProductCache(2)).ok());
    EXPECT_EQ(products(2), Json::array());
}

TEST_F(LocalDbTest, AFailureWhileSavingProductsKeepsThePreviousCache) {
    const Json previous = Json::array({product(1, "Lama 1"), product(2, "Lama 2")});
    struct Case {
        const char *name;
        Json list;
    };
    // Both lists start with valid products, so the failure comes when part of the work is done. In
    // the first, 5 and 6 go in before the second 5 breaks the primary key. The removal of the old
    // rows and the new inserts must therefore be undone together.
    const Case cases[] = {
        {"repeated id midway", Json::array({product(5, "Baru"), product(6, "Baru"), product(5, "Ganda")})},
        {"product without id", Json::array({product(5, "Baru"), Json{{"name", "Tanpa id"}}})},
    };
    for (const Case &c : cases) {
        // The previous list is saved anew for each case, so that each starts from products 1 and
        // 2.
        saveProducts(previous, 1);
        const auto saved = run(db->saveProductsToCache(c.list, 1));
        EXPECT_FALSE(saved.ok()) << c.name;
        EXPECT_TRUE(saved.error().startsWith(QLatin1String("Produk tidak dapat disimpan"))) << c.name;
        EXPECT_EQ(idsOf(products(1)), (std::set<int>{1, 2})) << c.name;
    }
}

TEST_F(LocalDbTest, ProductsAlreadyReadAreCachedAsTheirRecords) {
    const Json previous = Json::array({product(1, "Lama 1"), product(2, "Lama 2")});
    // Turns records into the Product values that the second form of saveProductsToCache takes. The
    // result of fromJson is dereferenced directly, so the records in the table below must all be
    // ones it accepts, even those with a text id or no id.
    const auto valuesOf = [](const Json &list) {
        std::vector<Product> values;
        for (const Json &record : list)
            values.push_back(*Product::fromJson(record));
        return values;
    };
    struct Case {
        const char *name;
        Json list;
        bool saves;
    };
    const Case cases[] = {
        {"whole numbers as ids", Json::array({product(5, "Kopi"), product(6, "Teh Manis")}), true},
        // An id the catalogue cannot read as a number is stored as sent, as with the JSON list.
        {"an id as text", Json::array({product(5, "Kopi"), Json{{"id", "A7"}, {"name", "Gula"}}}), true},
        {"repeated id", Json::array({product(5, "Baru"), product(5, "Ganda")}), false},
        {"no id", Json::array({product(5, "Baru"), Json{{"name", "Tanpa id"}}}), false},
    };
    for (const Case &c : cases) {
        saveProducts(previous, 1);
        const auto saved = run(db->saveProductsToCache(valuesOf(c.list), 1));
        EXPECT_EQ(saved.ok(), c.saves) << c.name;
        // The whole records are compared, not just the ids. When a save is refused the previous
        // list must come back complete.
        EXPECT_EQ(products(1), c.saves ? c.list : previous) << c.name;
    }
}

TEST_F(LocalDbTest, AReadAheadIsHandedOutOnlyWhileNothingChangedTheCache) {
    // Reads through getCachedProductValues, the call that may hand out a finished read-ahead, and
    // reduces the products to their names.
    const auto namesIn = [&](qint64 store) {
        const auto read = run(db->getCachedProductValues(store));
        EXPECT_TRUE(read.ok()) << read.error().toStdString();
        std::vector<std::string> names;
        for (const Product &p : read.ok() ? read.value() : std::vector<Product>())
            names.push_back(p.displayName().toStdString());
        return names;
    };
    struct Case {
        const char *name;
        std::function<void()> between; // after the read ahead finished
        std::vector<std::string> expected;
    };
    // When each step runs, the rows of store 1 are already deleted from the file. Kopi can
    // therefore come only from the read made ahead, and an empty list shows that it was discarded
    // and the file read instead. Saving puts a new row in, hence Teh. Reading store 2 first also
    // discards what was read ahead for store 1.
    const Case cases[] = {
        {"nothing", [] {}, {"Kopi"}},
        {"the cache saved", [&] { saveProducts(Json::array({product(1, "Teh")}), 1); }, {"Teh"}},
        {"the cache cleared", [&] { ASSERT_TRUE(run(db->clearProductCache(1)).ok()); }, {}},
        {"another store read first", [&] { EXPECT_EQ(namesIn(2), std::vector<std::string>{"Roti"}); }, {}},
        {"the read dropped", [&] { db->products().dropReadAhead(); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        saveProducts(Json::array({product(1, "Kopi")}), 1);
        saveProducts(Json::array({product(1, "Roti")}), 2);
        // Reading ahead runs in the background, so its end has to be awaited before the rows are
        // deleted; otherwise it might find none.
        db->products().readAhead(1);
        ASSERT_TRUE(waitUntil([&] { return db->products().isReadAheadDone(); }));
        // Rows taken away behind the cache's back tell a read made now from the read made ahead.
        RawFile(path()).exec("DELETE FROM cached_products WHERE store_id = 1");
        c.between();
        EXPECT_EQ(namesIn(1), c.expected);
        // Holds in all five cases: after a read nothing is kept ready, whether the read-ahead was
        // used or discarded.
        EXPECT_FALSE(db->products().isReadAheadDone()) << "handed out once";
    }
}

TEST_F(LocalDbTest, TheCatalogueIsReadBesideTheWindowSoALockHeldElsewhereDoesNotStallIt) {
    saveProducts(Json::array({product(1, "Kopi"), product(2, "Teh")}), 1);
    // Another instance of the till holds the file for a moment, as it does while it writes. Were the rows
    // read on this thread, the read would wait out the lock here and fail before the lock could be let go.
    RawFile other(path());
    other.exec("BEGIN EXCLUSIVE");
    // The task starts at this call, while the lock is held, but the call has to return without
    // waiting for the rows. That is what lets this same thread reach the ROLLBACK on the next
    // line.
    QCoro::Task<Result<std::vector<Product>>> reading = db->getCachedProductValues(1);
    other.exec("ROLLBACK");
    // Waits for the result with the lock gone. The other connection changed nothing, so both
    // products are expected.
    const auto read = run(std::move(reading));
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    std::vector<std::string> names;
    for (const Product &p : read.value())
        names.push_back(p.displayName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Kopi", "Teh"}));
}

TEST_F(LocalDbTest, APlainTextProductRowIsReadOnceAndStoredEncrypted) {
    open();
    // The row is written as a plain record, without the enc:v1: prefix, so reading it does not
    // need the key. The read is also the moment at which it gets encrypted.
    const std::string plain = product(9, "Keripik Singkong Balado").dump();
    {
        RawFile file(path());
        file.insert("INSERT INTO cached_products (store_id, id, data) VALUES (?, ?, ?)", {1, 9, plain});
    }
    EXPECT_EQ(products(1), Json::array({Json::parse(plain)}));
    RawFile file(path());
    const Json stored = file.query("SELECT data FROM cached_products WHERE store_id = 1 AND id = 9");
    ASSERT_EQ(stored.size(), 1u);
    // The prefix shows that the service wrote the encrypted form back to the row during the read
    // above.
    EXPECT_TRUE(stored[0]["data"].get<std::string>().starts_with("enc:v1:"));
    // A second read now goes through decryption and has to give the same record.
    EXPECT_EQ(products(1), Json::array({Json::parse(plain)}));
    // The plain text must also be gone from the space the old row used in the file, not just from
    // the table.
    EXPECT_FALSE(fileBytes(path()).contains("Keripik Singkong"));

    // The catalogue's own read does the same.
    {
        RawFile file(path());
        file.insert("INSERT INTO cached_products (store_id, id, data) VALUES (?, ?, ?)",
                    {1, 10, product(10, "Kacang Atom").dump()});
    }
    // Product 9 is encrypted by now and product 10 is still plain, so this read meets both forms
    // at once.
    EXPECT_EQ(idsOf(valuesRead(1)), (std::set<int>{9, 10}));
    EXPECT_FALSE(fileBytes(path()).contains("Kacang Atom"));
}

TEST_F(LocalDbTest, UnreadableProductRowsAreLeftOut) {
    open();
    const std::string good = product(8, "Baik").dump();
    // A second storage with a key of its own gives a text in the right format that fails the tag
    // check under this service's key.
    MemorySecureStorage otherStorage;
    LocalCrypto otherKey(otherStorage);
    // The rows fail at different stages: 1 and 2 hold no data, 3 is not base64, 4 decrypts to
    // something that is not JSON, 5 has another key, 6 has no prefix and is not JSON either, and 7
    // is JSON but an array where an object is needed. Rows 8 and 9 are good, one encrypted and one
    // plain. A bad row is left out without making the whole read fail.
    const std::vector<std::pair<int, Json>> rows = {
        {1, nullptr},
        {2, ""},
        {3, "enc:v1:@@@@"},
        {4, encryptedText("bukan json").toStdString()},
        {5, run(otherKey.encrypt(QString::fromStdString(good))).value().toStdString()},
        {6, "bukan json"},
        {7, encryptedText("[1, 2]").toStdString()},
        {8, encryptedText(good).toStdString()},
        {9, product(9, "Polos").dump()},
    };
    {
        RawFile file(path());
        for (const auto &[id, data] : rows)
            file.insert("INSERT INTO cached_products (store_id, id, data) VALUES (1, ?, ?)", {id, data});
    }
    // The catalogue's read, first with plain rows among them (read, and encrypted, on the till's connection),
    // then once every row is encrypted (read by a connection of its own), leaves out the same rows.
    EXPECT_EQ(idsOf(valuesRead(1)), (std::set<int>{8, 9}));
    EXPECT_EQ(idsOf(products(1)), (std::set<int>{8, 9}));
    EXPECT_EQ(idsOf(valuesRead(1)), (std::set<int>{8, 9}));
}

// --- customers ---

TEST_F(LocalDbTest, CustomerSearchMatchesNameOrPhoneInAnyCase) {
    ASSERT_TRUE(run(db->saveCustomersToCache(Json::array({customer(15, "budi santoso", "081234567890"),
                                                          customer("22", "Siti Aminah", "085700011122"),
                                                          customer(31, "Agus", "0812999")}),
                                             1))
                    .ok());
    ASSERT_TRUE(
        run(db->saveCustomersToCache(Json::array({customer(40, "Budi Lain Toko", "0812000")}), 2)).ok());
    struct Case {
        QString query;
        std::set<std::string> names;
    };
    // A query matches anywhere in the name or the phone number. 0812 finds 081234567890 and
    // 0812999 but not 0812000, which belongs to store 2. 700011 lies in the middle of a number,
    // and the empty query matches every customer of the store.
    const Case cases[] = {
        {QStringLiteral("0812"), {"budi santoso", "Agus"}},   {QStringLiteral("BUDI"), {"budi santoso"}},
        {QStringLiteral("aminah"), {"Siti Aminah"}},          {QStringLiteral("700011"), {"Siti Aminah"}},
        {QString(), {"budi santoso", "Siti Aminah", "Agus"}}, {QStringLiteral("tidak ada"), {}},
    };
    for (const Case &c : cases) {
        std::set<std::string> names;
        for (const Json &found : search(c.query, 1))
            names.insert(found["name"].get<std::string>());
        EXPECT_EQ(names, c.names) << c.query.toStdString();
    }
}

TEST_F(LocalDbTest, CustomerCacheReplacesByIdSkipsCustomersWithoutIdAndCapsAtTen) {
    Json many = Json::array();
    // Twelve customers, two more than a search returns, so that the limit shows.
    for (int i = 1; i <= 12; ++i)
        many.push_back(customer(i, "Pelanggan " + std::to_string(i), "0813" + std::to_string(i)));
    many.push_back(Json{{"name", "Tanpa Id"}, {"phone", "0813"}});
    // An empty id is treated like a missing one. Such customers are skipped and the rest of the
    // list is still saved, unlike products, where one missing id refuses the list.
    many.push_back(customer("", "Id Kosong", "0813"));
    ASSERT_TRUE(run(db->saveCustomersToCache(many, 1)).ok());
    EXPECT_EQ(search(QStringLiteral("pelanggan"), 1).size(), 10u);
    // Both skipped names contain "id" and none of the saved ones does, so an empty result means
    // that neither was stored.
    EXPECT_EQ(search(QStringLiteral("id"), 1), Json::array());

    // The same id again replaces the earlier copy (15 and "15" are one id).
    ASSERT_TRUE(run(db->saveCustomersToCache(Json::array({customer(5, "Nama Baru", "0999")}), 1)).ok());
    EXPECT_EQ(search(QStringLiteral("pelanggan 5"), 1), Json::array());
    EXPECT_EQ(search(QStringLiteral("nama baru"), 1), Json::array({customer(5, "Nama Baru", "0999")}));
    RawFile file(path());
    // The id column is text, so the number 5 is stored as '5'. One row shows that the new copy
    // took the place of the old one.
    EXPECT_EQ(file.query("SELECT id FROM cached_customers WHERE store_id = 1 AND id = '5'").size(), 1u);
}

TEST_F(LocalDbTest, ACustomerCreatedOfflineIsFoundByTheNextSearchOfItsStore) {
    const auto saved =
        run(db->saveOfflineCustomer(QStringLiteral("Dewi Lestari"), QStringLiteral("081377788899"),
                                    std::nullopt, QStringLiteral("Jl. Melati 3"), 4));
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    const Json &made = saved.value();
    const std::string id = made["id"].get<std::string>();
    EXPECT_TRUE(id.starts_with("local-"));
    // Skips the 6 characters of "local-". The limit lies in September 2020 when read as
    // microseconds; the current time in seconds or milliseconds would be far below it.
    EXPECT_GT(std::stoll(id.substr(6)), 1600000000000000LL); // microseconds since the epoch
    // Comparing the dumped text checks the order of the keys and the number types as well as the
    // values: points must be 0 and not 0.0, and the missing email must be an explicit null.
    EXPECT_EQ(made.dump(), Json({{"id", id},
                                 {"local_id", id},
                                 {"name", "Dewi Lestari"},
                                 {"phone", "081377788899"},
                                 {"email", nullptr},
                                 {"address", "Jl. Melati 3"},
                                 {"points", 0},
                                 {"offline", true}})
                               .dump());
    EXPECT_EQ(search(QStringLiteral("dewi"), 4), Json::array({made}));
    EXPECT_EQ(search(QStringLiteral("77788"), 4), Json::array({made}));
    EXPECT_EQ(search(QStringLiteral("dewi"), 5), Json::array());

    RawFile file(path());
    const Json pendingRow = file.query("SELECT * FROM pending_customers");
    ASSERT_EQ(pendingRow.size(), 1u);
    EXPECT_EQ(pendingRow[0]["local_id"], id);
    EXPECT_EQ(pendingRow[0]["status"], "pending");
    EXPECT_EQ(pendingRow[0]["store_id"], 4);
    // A new nonce makes every encryption different, so equal texts mean that the record was
    // encrypted once and the same result went into both tables.
    EXPECT_EQ(pendingRow[0]["payload"], file.query("SELECT data FROM cached_customers")[0]["data"]);
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(pendingRow[0]["created_at"].get<std::string>()),
                                      Qt::ISODateWithMs)
                    .isValid());

    const auto second = run(db->saveOfflineCustomer(QStringLiteral("Dewi Lestari"), {}, {}, {}, 4));
    // The id is derived from the time, so two customers created right after each other, with the
    // same name, must still get different ids.
    EXPECT_NE(second.value()["id"], made["id"]);
}

// --- queued sales ---

TEST_F(LocalDbTest, QueuedSalesComeBackDecryptedOldestFirstPerStoreAndStatus) {
    queue("ref-a", 1);
    queue("ref-b", 2);
    queue("ref-c", 1);
    queue("ref-d", 1);
    const QList<QueuedSale> first = pending(1);
    // The sale of store 2 was queued between these and must neither appear nor disturb their
    // order.
    EXPECT_EQ(referencesOf(first), (std::vector<std::string>{"ref-a", "ref-c", "ref-d"}));
    EXPECT_EQ(first[0].body, salePayload("ref-a"));
    EXPECT_EQ(first[0].state, QueuedSale::State::Pending);
    EXPECT_EQ(first[0].storeId, 1);
    EXPECT_TRUE(first[0].lastError.isEmpty());
    EXPECT_TRUE(QDateTime::fromString(first[0].createdAt, Qt::ISODateWithMs).isValid())
        << first[0].createdAt.toStdString();

    // Marking a sale as failed moves it from the pending list to the failed one and keeps the
    // reason. It remains stored and can be retried.
    ASSERT_TRUE(run(db->markPendingSaleFailed("ref-a", "Stok tidak cukup")).ok());
    EXPECT_EQ(referencesOf(pending(1)), (std::vector<std::string>{"ref-c", "ref-d"}));
    const QList<QueuedSale> failedSales = failed(1);
    ASSERT_EQ(referencesOf(failedSales), (std::vector<std::string>{"ref-a"}));
    EXPECT_EQ(failedSales[0].lastError, "Stok tidak cukup");
    EXPECT_EQ(failedSales[0].state, QueuedSale::State::Failed);
    EXPECT_EQ(run(db->failedSaleCount(1)).value(), 1);
    EXPECT_EQ(run(db->pendingSaleCount(1)).value(), 2);
    EXPECT_TRUE(failed(2).isEmpty());

    ASSERT_TRUE(run(db->retryFailedSale("ref-a")).ok());
    const QList<QueuedSale> again = pending(1);
    // A retried sale goes back to its old place at the front, since the order is that of queueing
    // and not of the last change. Its error text is cleared as well.
    EXPECT_EQ(referencesOf(again), (std::vector<std::string>{"ref-a", "ref-c", "ref-d"}));
    EXPECT_TRUE(again[0].lastError.isEmpty());

    ASSERT_TRUE(run(db->deletePendingSale("ref-c")).ok());
    EXPECT_EQ(referencesOf(pending(1)), (std::vector<std::string>{"ref-a", "ref-d"}));
    // Neither the failure, the retry nor the deletion in store 1 touched the sale of store 2.
    EXPECT_EQ(referencesOf(pending(2)), (std::vector<std::string>{"ref-b"}));
}

TEST_F(LocalDbTest, QueueingTheSameReferenceTwiceKeepsTheFirst) {
    queue("ref-1", 1, salePayload("ref-1", 10000.0));
    // Taken between the two attempts, to see whether the second counts as a change of the queue.
    const quint64 generation = db->pendingGeneration();
    queue("ref-1", 1, salePayload("ref-1", 99000.0));
    const QList<QueuedSale> sales = pending(1);
    ASSERT_EQ(sales.size(), 1);
    // The second attempt reports success but changes nothing, so the first total of 10000 stays.
    // Queueing the same sale again therefore cannot alter or double it.
    EXPECT_EQ(sales[0].body, salePayload("ref-1", 10000.0));
    EXPECT_EQ(db->pendingGeneration(), generation);
}

TEST_F(LocalDbTest, AQueuedSaleIsStoredInOneFormAndEveryFormDevicesHoldIsRead) {
    open();
    const Json body = salePayload("ref-now");
    SaleReceipt receipt;
    receipt.invoiceNo = SaleReceipt::queuedInvoiceText();
    receipt.lines = {ReceiptLine{QStringLiteral("Teh Botol"), 2, 12500, 25000, QStringLiteral("btl")}};
    receipt.subtotal = receipt.total = 25000;
    receipt.method = QStringLiteral("CASH");
    receipt.customer = QStringLiteral("Rina");
    receipt.customerPhone = QStringLiteral("081234567890");
    receipt.cashReceived = 50000;
    receipt.changeGiven = 25000;
    receipt.queued = true;

    // What is stored is the server's body with the receipt beside it under "receipt".
    queue("ref-now", 7, body, receipt);
    {
        RawFile file(path());
        const auto stored = file.query("SELECT payload FROM pending_sales")[0]["payload"].get<std::string>();
        const QString plain = run(db->crypto().decrypt(QString::fromStdString(stored))).value();
        // The receipt lies inside the encrypted text and not in a column of its own. When the sale
        // is read it is separated again, so that body equals what was queued.
        Json expected = body;
        expected["receipt"] = receipt.toJson();
        EXPECT_EQ(Json::parse(plain.toStdString()), expected);
    }

    // A receipt as the checkout kept it before the queued flag: a map with "reprint", reals for counts.
    const Json olderReceipt = {{"invoiceNo", "INV-OFFLINE"}, {"subtotal", 25000.0}, {"discount", 0.0},
                               {"tax", 0.0}, {"total", 25000.0},
                               {"lines", Json::array({{{"name", "Teh Botol"}, {"quantity", 2.0}, {"unitName", "btl"},
                                                       {"price", 12500.0}, {"lineTotal", 25000.0}}})},
                               {"method", "CASH"}, {"customer", nullptr}, {"cashReceived", 50000.0},
                               {"changeGiven", 25000.0}, {"reprint", false}};
    // What the older map has to become. The count 2.0 is read as 2, a null customer leaves the
    // field at its default, and the sale counts as queued although the map has no such flag.
    SaleReceipt olderRead;
    olderRead.invoiceNo = SaleReceipt::queuedInvoiceText();
    olderRead.lines = {ReceiptLine{QStringLiteral("Teh Botol"), 2, 12500, 25000, QStringLiteral("btl")}};
    olderRead.subtotal = olderRead.total = 25000;
    olderRead.method = QStringLiteral("CASH");
    olderRead.cashReceived = 50000;
    olderRead.changeGiven = 25000;
    olderRead.queued = true;

    struct Form {
        const char *name;
        std::string stored; // the plain payload, encrypted before it is written
        // No value means that the payload cannot be read as a sale; the row is then still listed,
        // with isReadable false.
        std::optional<Json> body;
        std::optional<SaleReceipt> receipt;
    };
    Json withOlder = salePayload("ref-older");
    withOlder["receipt"] = olderReceipt;
    Json withNull = salePayload("ref-null-receipt");
    withNull["receipt"] = nullptr;
    // A payload without a receipt and one with a null receipt give the same result, a body and no
    // receipt. In the second the null entry must also be gone from the body. The last two texts
    // decrypt without error but are no JSON object, so they give neither.
    const Form forms[] = {
        {"before receipts were kept", salePayload("ref-bare").dump(), salePayload("ref-bare"), std::nullopt},
        {"a receipt without the queued flag", withOlder.dump(), salePayload("ref-older"), olderRead},
        {"a null receipt", withNull.dump(), salePayload("ref-null-receipt"), std::nullopt},
        {"not an object", "[1, 2]", std::nullopt, std::nullopt},
        {"not JSON", "{rusak", std::nullopt, std::nullopt},
    };
    {
        RawFile file(path());
        int n = 0;
        // The column client_reference_id is unique, so the rows are numbered ref-form-0 to
        // ref-form-4. No status is given, and the column's default 'pending' is what makes
        // pending(7) find them.
        for (const Form &form : forms)
            file.insert("INSERT INTO pending_sales (client_reference_id, payload, store_id) VALUES (?, ?, ?)",
                        {"ref-form-" + std::to_string(n++), encryptedText(form.stored).toStdString(), 7});
    }
    const QList<QueuedSale> sales = pending(7);
    // One more than the forms, because ref-now was queued first and stands at index 0; form i is
    // therefore sale i + 1.
    ASSERT_EQ(sales.size(), qsizetype(std::size(forms)) + 1);
    EXPECT_EQ(sales[0].body, body);
    EXPECT_EQ(sales[0].receipt, receipt);
    for (size_t i = 0; i < std::size(forms); ++i) {
        SCOPED_TRACE(forms[i].name);
        const QueuedSale &sale = sales[qsizetype(i) + 1];
        EXPECT_EQ(sale.body, forms[i].body);
        EXPECT_EQ(sale.isReadable(), forms[i].body.has_value());
        EXPECT_EQ(sale.receipt, forms[i].receipt);
    }

    // A text that is not valid UTF-8 does not stop the sale from being kept.
    Json odd = salePayload("ref-odd");
    // The byte 0xff cannot occur in UTF-8, and nlohmann's dump throws on such text unless told how
    // to handle it.
    odd["note"] = std::string("Kopi \xff");
    queue("ref-odd", 8, odd, receipt);
    const QList<QueuedSale> kept = pending(8);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_TRUE(kept[0].body.has_value());
    // EF BF BD is the replacement character U+FFFD in UTF-8. The bad byte is replaced and the rest
    // of the note is kept.
    EXPECT_EQ(kept[0].body->value("note", std::string()), "Kopi \xEF\xBF\xBD");
}

TEST_F(LocalDbTest, QueuedRowsFromBeforeEncryptionAreEncryptedWhenRead) {
    open();
    const std::string plain = salePayload("ref-old").dump();
    {
        RawFile file(path());
        file.insert("INSERT INTO pending_sales (client_reference_id, payload, store_id) VALUES (?, ?, ?)",
                    {"ref-old", plain, 3});
        file.insert("INSERT INTO pending_sales (client_reference_id, payload, store_id) VALUES (?, ?, ?)",
                    {"ref-empty", "", 3});
        file.insert("INSERT INTO pending_sales (client_reference_id, payload, store_id) VALUES (?, ?, ?)",
                    {"ref-null", nullptr, 3});
    }
    const QList<QueuedSale> sales = pending(3);
    // Rows with an empty or null payload stay in the list without a body, so they still count as
    // queued sales and can be seen and dealt with.
    ASSERT_EQ(sales.size(), 3);
    EXPECT_EQ(sales[0].body, salePayload("ref-old"));
    EXPECT_FALSE(sales[1].body);
    EXPECT_FALSE(sales[2].body);
    RawFile file(path());
    EXPECT_TRUE(
        file.query("SELECT payload FROM pending_sales WHERE client_reference_id = 'ref-old'")[0]["payload"]
            .get<std::string>()
            .starts_with("enc:v1:"));
    // The row is encrypted now, so this read takes the other path and must give the same body.
    EXPECT_EQ(pending(3)[0].body, salePayload("ref-old"));
    // The reference alone would be found, because its own column stays readable. The search text
    // runs on into the next key of the JSON, so it can match nothing but the plain payload.
    EXPECT_FALSE(fileBytes(path()).contains("ref-old\",\"items"));
}

TEST_F(LocalDbTest, ALostKeyBlanksQueuedPayloadsAndHidesCachedRows) {
    saveProducts(Json::array({product(1, "Kopi")}), 1);
    ASSERT_TRUE(run(db->saveCustomersToCache(Json::array({customer(1, "Ani", "0811")}), 1)).ok());
    queue("ref-1", 1);

    storage.values.clear(); // the secure storage was wiped: a new key is made on next use
    // The new service starts without a key in memory, so it has to ask the storage, which is
    // empty.
    restart();
    // Cached rows that cannot be decrypted are simply left out. The queued sale below is treated
    // differently: it stays in the list without its body, so that its reference is not lost.
    EXPECT_EQ(products(1), Json::array());
    EXPECT_EQ(search(QString(), 1), Json::array());
    const QList<QueuedSale> sales = pending(1);
    ASSERT_EQ(sales.size(), 1);
    EXPECT_FALSE(sales[0].body);
    EXPECT_EQ(sales[0].reference, "ref-1");
    RawFile file(path());
    EXPECT_EQ(file.query("SELECT COUNT(*) AS n FROM pending_sales")[0]["n"], 1); // still queued

    // New data is stored and read under the new key.
    queue("ref-2", 1);
    // Index 1, since the unreadable ref-1 still holds the first place in the queue.
    EXPECT_EQ(pending(1)[1].body, salePayload("ref-2"));
}

TEST_F(LocalDbTest, FailuresToStoreReachTheCaller) {
    struct Operation {
        const char *name;
        const char *table; // where it writes
        // Takes the service as an argument because the fixture's service is replaced for each
        // pair, and returns Status so that operations with different results fit in one table.
        std::function<Status(LocalDbService &)> call;
    };
    const Operation operations[] = {
        {"savePendingSale", "pending_sales",
         [](LocalDbService &s) {
             return run(s.savePendingSale("ref-x", salePayload("ref-x"), std::nullopt, 1));
         }},
        {"saveOfflineCustomer", "pending_customers",
         [](LocalDbService &s) {
             const auto r =
                 run(s.saveOfflineCustomer(QStringLiteral("Ani"), QStringLiteral("0812"), {}, {}, 1));
             // This call returns the new customer on success, so just its failure is carried over
             // into a Status.
             return r ? Status{} : Status{r.failure()};
         }},
        {"saveCustomersToCache", "cached_customers",
         [](LocalDbService &s) {
             return run(s.saveCustomersToCache(Json::array({customer(1, "Ani", "0812")}), 1));
         }},
        {"saveProductsToCache", "cached_products",
         [](LocalDbService &s) {
             return run(s.saveProductsToCache(Json::array({product(1, "Teh")}), 1));
         }},
    };
    struct Failure {
        const char *name;
        // Is given the table that the operation writes to, so that one failure can be set up for
        // any operation.
        std::function<void(LocalDbTest &, const char *table)> cause;
        const char *message; // part of the error the caller gets
    };
    // The first failure stops an operation before it can encrypt anything. The second lets it get
    // as far as the insert, where the trigger aborts the statement, and the text given to RAISE
    // must come through to the caller.
    const Failure failures[] = {
        {"key unavailable", [](LocalDbTest &t, const char *) { t.storage.failReads = true; },
         "tidak dapat dibaca"},
        {"database refuses the write",
         [](LocalDbTest &t, const char *table) {
             RawFile(t.path()).exec(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + table +
                                    " BEGIN SELECT RAISE(ABORT, 'disk penuh'); END");
         },
         "disk penuh"},
    };
    for (const Failure &failure : failures) {
        for (const Operation &op : operations) {
            SCOPED_TRACE(std::string(failure.name) + " / " + op.name);
            // A fresh file and key for each pair.
            storage.values.clear();
            storage.failReads = false;
            QFile::remove(path());
            // The service is replaced after the file and the key are removed, so the new one
            // cannot go on with either.
            restart();
            open();
            // Comes after open: the trigger needs an existing table, and the operation, not the
            // opening of the file, is what should fail.
            failure.cause(*this, op.table);
            const Status result = op.call(*db);
            EXPECT_FALSE(result.ok());
            EXPECT_TRUE(result.error().contains(QLatin1String(failure.message)))
                << result.error().toStdString();
            // Reading is allowed again and the service is closed, so that what follows looks at
            // the finished file alone.
            storage.failReads = false;
            db.reset();
            RawFile file(path());
            for (const char *table :
                 {"pending_sales", "cached_products", "cached_customers", "pending_customers"}) {
                const Json n = file.query(std::string("SELECT COUNT(*) AS n FROM ") + table);
                if (!n.empty()) {
                    // All four tables must be empty, not just the one with the trigger.
                    // saveOfflineCustomer writes to pending_customers and cached_customers, so a
                    // failure in the first may not leave a row in the second.
                    EXPECT_EQ(n[0]["n"], 0) << table;
                }
            }
            // IF EXISTS because the missing-key failure creates no trigger.
            file.exec("DROP TRIGGER IF EXISTS refuse");
        }
    }
}

TEST_F(LocalDbTest, TheFileHoldsNoRecordTextInTheClear) {
    saveProducts(Json::array({product(1, "Kopi Susu Gula Aren"), product(2, "Teh Tarik Spesial")}), 1);
    ASSERT_TRUE(
        run(db->saveCustomersToCache(Json::array({customer(7, "Rahmat Hidayat", "081298765432")}), 1)).ok());
    ASSERT_TRUE(
        run(db->saveOfflineCustomer(QStringLiteral("Wulan Sari"), QStringLiteral("085611223344"), {}, {}, 1))
            .ok());
    queue("3f1c9a2e-0000-4000-8000-000000000001", 1);
    db.reset(); // close the file
    const QByteArray bytes = fileBytes(path());
    // An empty read would make every search below succeed without proving anything.
    ASSERT_FALSE(bytes.isEmpty());
    // Looks for field names of the records as well as for their values, so that JSON stored in the
    // clear is noticed whatever it contains.
    for (const char *secret : {"Kopi Susu", "Teh Tarik", "Rahmat", "081298765432", "Wulan", "085611223344",
                               "amount_paid", "payment_method", "selling_price", "\"name\""})
        EXPECT_FALSE(bytes.contains(secret)) << secret;
    // The keys stay readable, so rows are selected without decrypting.
    EXPECT_TRUE(bytes.contains("3f1c9a2e-0000-4000-8000-000000000001"));
}
} // namespace
