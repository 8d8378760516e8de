// The local store's bulk paths against the cost of their parts: the same ciphertexts written to and read
// from SQLite with nothing else around them, and the same texts encrypted and decrypted by OpenSSL alone.
// At the end a table relates each operation to its baseline (SQLite alone + OpenSSL alone).

#include "common/bench_table.h"
#include "common/raw_crypto.h"
#include "support/fake_ports.h"
#include "platform/os_services.h"
#include "platform/secure_storage.h"
#include "services/local_db_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {
using Json = nlohmann::ordered_json;
using bench::decryptAll;
using bench::encryptAll;

// The read benchmarks compare what comes back with these two counts, so a partly filled cache or
// queue is reported as an error instead of passing for a fast read.
constexpr int productCount = 20000;
constexpr int saleCount = 1000;

// Waits for a service coroutine by running the event loop until it completes, which lets the
// synchronous benchmark loops time asynchronous calls. It needs the QCoreApplication that main
// creates first.
template <typename T> T run(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

// A product map of about 900 bytes, like the server's.
Json makeProduct(int id) {
    // Three units per product, with ids that cannot collide between products because u stays below
    // 10: product 7 gets 70, 71 and 72. Their conversion rates are 1, 12 and 24, and their prices
    // 3500, 7000 and 10500.
    Json units = Json::array();
    for (int u = 0; u < 3; ++u)
        units.push_back({{"id", id * 10 + u},
                         {"conversion_rate", u == 0 ? 1.0 : 12.0 * u},
                         {"abbreviation", u == 0 ? "pcs" : (u == 1 ? "lusin" : "dus")},
                         {"is_base", u == 0},
                         {"selling_price", 3500.0 * (u + 1)}});
    return Json{
        {"id", id},
        {"name", "Produk contoh nomor " + std::to_string(id) + " rasa original kemasan hemat"},
        {"sku", "SKU-" + std::to_string(100000 + id)},
        {"barcode", "8991234" + std::to_string(100000 + id)},
        {"selling_price", 3500.0},
        {"stock_quantity", 120},
        {"category", {{"id", id % 17}, {"name", "Makanan Ringan"}, {"icon", "cookie"}, {"color", "#FF9800"}}},
        {"image_thumb_url",
         "https://kasir.selvaro.id/storage/products/thumbs/" + std::to_string(id) + ".webp"},
        {"image_url", "https://kasir.selvaro.id/storage/products/" + std::to_string(id) + ".webp"},
        {"is_pinned", false},
        {"pinned_at", nullptr},
        {"description", "Camilan renyah untuk teman minum teh, dibuat dari bahan pilihan."},
        {"units", units}};
}

// Builds one queued sale of four lines; sale 2 refers to products 8 to 11. The number added to the
// reference keeps it twelve digits long and different for each n, which matters because the queue
// table in RawSales has a unique reference and silently ignores a repeated one.
Json makeSale(int n) {
    Json items = Json::array();
    for (int i = 0; i < 4; ++i)
        items.push_back({{"product_id", n * 4 + i},
                         {"quantity", 1 + i},
                         {"product_unit_id", nullptr},
                         {"conversion_rate", 1.0},
                         {"price", 3500.0 + i * 1000}});
    return Json{{"client_reference_id", "8b0c6f1e-3f5a-4c1d-9a7e-" + std::to_string(100000000000 + n)},
                {"items", items},
                {"customer_id", nullptr},
                {"payment_method", "cash"},
                {"redeem_points", 0},
                {"amount_paid", 50000.0},
                {"discount_amount", 0.0},
                {"subtotal", 27000.0},
                {"tax_amount", 0.0},
                {"total_amount", 27000.0},
                {"offline_customer", nullptr},
                {"created_offline_at", "2024-05-01T10:15:30.123456"}};
}

// The data shared by all the benchmarks, built once before the first of them runs. The order of
// the members matters: dirs takes its path from dir, and db is built on dirs and storage.
// Destruction runs the other way, so the database service is gone before the temporary folder is
// deleted.
struct Fixture {
    QTemporaryDir dir;
    MemorySecureStorage storage;
    FixedAppDirectories dirs{dir.path()};
    LocalDbService db{dirs, storage};
    Json products = Json::array();
    std::vector<Json> sales;
    std::vector<std::string> productTexts;
    std::vector<std::string> productCiphertexts; // "enc:v1:..." as the service stores them
    std::vector<std::string> saleCiphertexts;
    // The service's own key, kept here so that the OpenSSL baselines work with the same key as the
    // store they are compared with.
    LocalCrypto::Key key{};

    Fixture() {
        for (int i = 1; i <= productCount; ++i) {
            products.push_back(makeProduct(i));
            productTexts.push_back(products.back().dump());
        }
        for (int i = 0; i < saleCount; ++i)
            sales.push_back(makeSale(i));
        // The key has to be fetched before the loops below, which encrypt every product and sale
        // with it. Doing that here means the SQLite baselines receive finished ciphertexts and
        // spend no measured time on encryption.
        key = run(db.crypto().key()).value();
        for (const std::string &text : productTexts)
            productCiphertexts.push_back(
                LocalCrypto::encryptWith(key, QByteArrayView(text.data(), qsizetype(text.size())))
                    .value()
                    .toStdString());
        for (const Json &sale : sales) {
            const std::string text = sale.dump();
            saleCiphertexts.push_back(
                LocalCrypto::encryptWith(key, QByteArrayView(text.data(), qsizetype(text.size())))
                    .value()
                    .toStdString());
        }
        (void)run(db.initDb());
    }
};

// Benchmark functions receive only a State, so they reach the shared data through this pointer. It
// is set in main for the length of the run and is null before and after it.
Fixture *fixture = nullptr;

// --- SQLite alone: the same ciphertexts, prepared statements, one transaction ---

struct RawDb {
    sqlite3 *db = nullptr;
    explicit RawDb(const QString &path) {
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        // The table may already exist: the write and read benchmarks open the same
        // raw_products.db, and the library may call one benchmark function several times while it
        // settles on an iteration count.
        sqlite3_exec(
            db,
            "CREATE TABLE IF NOT EXISTS t (store_id INTEGER NOT NULL, id INTEGER NOT NULL, data TEXT, "
            "PRIMARY KEY(store_id, id))",
            nullptr, nullptr, nullptr);
    }
    ~RawDb() { sqlite3_close(db); }
    // Replaces all rows of store 1 with the given texts, numbering them from 1, so rows[0] gets id
    // 1. Deleting first keeps repeated calls from running into the primary key. With
    // oneTransaction the delete and the inserts share one commit; without it each statement
    // commits by itself.
    void replaceAll(const std::vector<std::string> &rows, bool oneTransaction) {
        if (oneTransaction)
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM t WHERE store_id = 1", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t (store_id, id, data) VALUES (1, ?, ?)", -1, &stmt, nullptr);
        for (size_t i = 0; i < rows.size(); ++i) {
            sqlite3_bind_int64(stmt, 1, sqlite3_int64(i + 1));
            sqlite3_bind_text(stmt, 2, rows[i].data(), int(rows[i].size()), SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            // One prepared statement serves all rows. It must be reset after each step, because
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        if (oneTransaction)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Copies each text out of SQLite, since the column pointer is valid only until the next step;
    // the length comes from SQLite, not from a search for the terminator. Clearing keeps the
    // vector's capacity, so later iterations do not pay again for growing it.
    size_t readAll(std::vector<std::string> &out) {
        out.clear();
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT id, data FROM t WHERE store_id = 1", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)),
                             size_t(sqlite3_column_bytes(stmt, 1)));
        sqlite3_finalize(stmt);
        return out.size();
    }
};

// The queue's own table and statements (same columns, unique reference, one commit per sale), without
// anything around them.
struct RawSales {
    sqlite3 *db = nullptr;
    explicit RawSales(const QString &path) {
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS pending_sales (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                     "client_reference_id TEXT UNIQUE, payload TEXT, created_at TEXT, status TEXT DEFAULT "
                     "'pending', last_error TEXT, store_id INTEGER)",
                     nullptr, nullptr, nullptr);
    }
    ~RawSales() { sqlite3_close(db); }
    // Repeated write passes depend on this: with the old rows still there, every insert would meet
    // an existing reference and be ignored.
    void clear() { sqlite3_exec(db, "DELETE FROM pending_sales", nullptr, nullptr, nullptr); }
    // Queues payloads[i] under the reference of sales[i], so both vectors must be in the same
    // order and sales must not be the shorter one. Without oneTransaction, SQLite commits after
    // each insert, and that per-sale commit is the cost the write baseline is after.
    void queueEach(const std::vector<Json> &sales, const std::vector<std::string> &payloads,
                   bool oneTransaction) {
        if (oneTransaction)
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT OR IGNORE INTO pending_sales (client_reference_id, payload, created_at, status, "
            "store_id) VALUES (?, ?, ?, 'pending', 1)",
            -1, &stmt, nullptr);
        static const std::string createdAt = "2024-05-01T10:15:30.123456";
        for (size_t i = 0; i < payloads.size(); ++i) {
            const std::string &reference = sales[i]["client_reference_id"].get_ref<const std::string &>();
            sqlite3_bind_text(stmt, 1, reference.data(), int(reference.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, payloads[i].data(), int(payloads[i].size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, createdAt.data(), int(createdAt.size()), SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        if (oneTransaction)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    size_t readAll(std::vector<std::vector<std::string>> &out) {
        out.clear();
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT * FROM pending_sales WHERE status = 'pending' AND store_id = 1 ORDER BY id ASC", -1,
            &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> &row = out.emplace_back();
            // Takes every column as text, numbers included, so a row costs the copying of all its
            // fields and not just the payload.
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                // A NULL column, such as last_error on these freshly queued rows, has a null text
                // pointer and a length of 0, and becomes an empty string. Building a std::string
                // straight from the null pointer would not be valid.
                row.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(stmt, c)));
            }
        }
        sqlite3_finalize(stmt);
        return out.size();
    }
};

// Turns stored ciphertexts into the raw bytes that decryptAll takes: the prefix "enc:v1:" is 7
// characters, so substr(7) leaves the Base64 part, which is then decoded. Callers do this before
// their timed loop, so the OpenSSL read baselines do not include Base64 decoding. A text shorter
// than the prefix would make substr throw.
std::vector<std::string> bodiesOf(const std::vector<std::string> &ciphertexts) {
    std::vector<std::string> bodies;
    for (const std::string &c : ciphertexts)
        bodies.push_back(QByteArray::fromBase64(QByteArray::fromStdString(c.substr(7))).toStdString());
    return bodies;
}

// --- products ---

void Products_Write_LocalStore(benchmark::State &state) {
    for (auto _ : state) {
        // Each iteration saves the full product list over what the previous one saved for store 1.
        // A failed save marks the run as an error, and RatioReporter then leaves it out of its
        // table.
        const auto saved = run(fixture->db.saveProductsToCache(fixture->products, 1));
        if (!saved)
            state.SkipWithError(saved.error().toStdString().c_str());
    }
}

void Products_Write_SqliteAlone(benchmark::State &state) {
    // The file is opened and the table created outside the loop, so only the delete, the inserts
    // and their single commit are timed.
    RawDb raw(fixture->dir.filePath(QStringLiteral("raw_products.db")));
    for (auto _ : state)
        raw.replaceAll(fixture->productCiphertexts, true);
}

void Products_Write_OpenSslAlone(benchmark::State &state) {
    std::vector<std::string> out;
    for (auto _ : state) {
        encryptAll(fixture->productTexts, fixture->key, out);
        // Nothing else reads the output, so this keeps the compiler from treating the encryption
        // as work it may drop.
        benchmark::DoNotOptimize(out.data());
    }
}

void Products_Read_LocalStore(benchmark::State &state) {
    (void)run(fixture->db.saveProductsToCache(fixture->products, 1));
    for (auto _ : state) {
        const auto products = run(fixture->db.getCachedProducts(1));
        // Checked inside the loop, so a read that fails or loses rows cannot count as a good time.
        if (!products || products.value().size() != size_t(productCount))
            state.SkipWithError("the cache did not come back whole");
    }
}

// The catalogue's own read: the same rows decrypted and read straight into its product values.
void Catalogue_Read_LocalStore(benchmark::State &state) {
    (void)run(fixture->db.saveProductsToCache(fixture->products, 1));
    for (auto _ : state) {
        const auto products = run(fixture->db.getCachedProductValues(1));
        if (!products || products.value().size() != size_t(productCount))
            state.SkipWithError("the cache did not come back whole");
    }
}

void Products_Read_SqliteAlone(benchmark::State &state) {
    RawDb raw(fixture->dir.filePath(QStringLiteral("raw_products.db")));
    // Fills the table itself and does not rely on the write benchmark, which a filter on the
    // command line may have left out.
    raw.replaceAll(fixture->productCiphertexts, true);
    std::vector<std::string> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.readAll(out));
}

void Products_Read_OpenSslAlone(benchmark::State &state) {
    // Prefix removal and Base64 decoding happen once here, ahead of the timing.
    const std::vector<std::string> bodies = bodiesOf(fixture->productCiphertexts);
    std::vector<std::string> out;
    for (auto _ : state) {
        decryptAll(bodies, fixture->key, out);
        benchmark::DoNotOptimize(out.data());
    }
}

// --- JSON alone: the text form of the maps, which the store writes and hands back ---

void Products_Write_JsonAlone(benchmark::State &state) {
    for (auto _ : state) {
        // Adding up the lengths gives each dumped text a use, so the serialisation cannot be
        // optimised away.
        size_t total = 0;
        for (const Json &product : fixture->products)
            total += product.dump().size();
        benchmark::DoNotOptimize(total);
    }
}

void Products_Read_JsonAlone(benchmark::State &state) {
    for (auto _ : state) {
        Json all = Json::array();
        for (const std::string &text : fixture->productTexts)
            all.push_back(Json::parse(text));
        benchmark::DoNotOptimize(all.size());
    }
}

// --- queued sales: each sale is queued on its own, as checkout does, so each is its own commit ---

void clearSales() {
    // Empties the service's queue through its own interface, one reference at a time. The results
    // are dropped on purpose, because the first call finds nothing queued and that is no reason to
    // stop a benchmark.
    for (const Json &sale : fixture->sales)
        (void)run(fixture->db.deletePendingSale(
            QString::fromStdString(sale["client_reference_id"].get<std::string>())));
}

void Sales_Write_LocalStore(benchmark::State &state) {
    for (auto _ : state) {
        // Every iteration queues the same references again, so the queue must be emptied in
        // between; the clock is paused so that these thousand deletions do not count as writing.
        state.PauseTiming();
        clearSales();
        state.ResumeTiming();
        for (const Json &sale : fixture->sales) {
            const auto saved = run(fixture->db.savePendingSale(
                QString::fromStdString(sale["client_reference_id"].get<std::string>()), sale, std::nullopt, 1));
            if (!saved)
                state.SkipWithError(saved.error().toStdString().c_str());
        }
    }
}

void Sales_Write_SqliteAlone(benchmark::State &state) {
    RawSales raw(fixture->dir.filePath(QStringLiteral("raw_sales.db")));
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, the second pass would find all its references present, insert nothing and
        // look far faster than the first.
        raw.clear();
        state.ResumeTiming();
        raw.queueEach(fixture->sales, fixture->saleCiphertexts, /*oneTransaction=*/false);
    }
}

void Sales_Write_OpenSslAlone(benchmark::State &state) {
    std::vector<std::string> texts;
    // The texts are made before the loop, so that the time is encryption alone; serialising them
    // is measured separately in Sales_Write_JsonAlone.
    for (const Json &sale : fixture->sales)
        texts.push_back(sale.dump());
    std::vector<std::string> out;
    for (auto _ : state) {
        encryptAll(texts, fixture->key, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void Sales_Write_JsonAlone(benchmark::State &state) {
    for (auto _ : state) {
        size_t total = 0;
        for (const Json &sale : fixture->sales)
            total += sale.dump().size();
        benchmark::DoNotOptimize(total);
    }
}

// The queue hands back parsed sales: the bare work includes parsing their texts.
void Sales_Read_JsonAlone(benchmark::State &state) {
    std::vector<std::string> texts;
    for (const Json &sale : fixture->sales)
        texts.push_back(sale.dump());
    for (auto _ : state) {
        Json all = Json::array();
        for (const std::string &text : texts)
            all.push_back(Json::parse(text));
        benchmark::DoNotOptimize(all.size());
    }
}

void Sales_Read_LocalStore(benchmark::State &state) {
    // Starts from an empty queue and adds each sale once, so that the read below can expect
    // exactly saleCount entries.
    clearSales();
    for (const Json &sale : fixture->sales)
        (void)run(fixture->db.savePendingSale(
            QString::fromStdString(sale["client_reference_id"].get<std::string>()), sale, std::nullopt, 1));
    for (auto _ : state) {
        const auto sales = run(fixture->db.getPendingSales(1));
        if (!sales || sales.value().size() != qsizetype(saleCount))
            state.SkipWithError("the queue did not come back whole");
    }
}

void Sales_Read_SqliteAlone(benchmark::State &state) {
    RawSales raw(fixture->dir.filePath(QStringLiteral("raw_sales.db")));
    raw.clear();
    // One transaction here, unlike in the write benchmark: this is untimed preparation and only
    // the resulting rows matter.
    raw.queueEach(fixture->sales, fixture->saleCiphertexts, true);
    std::vector<std::vector<std::string>> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.readAll(out));
}

void Sales_Read_OpenSslAlone(benchmark::State &state) {
    const std::vector<std::string> bodies = bodiesOf(fixture->saleCiphertexts);
    std::vector<std::string> out;
    for (auto _ : state) {
        decryptAll(bodies, fixture->key, out);
        benchmark::DoNotOptimize(out.data());
    }
}

// All registrations must keep the millisecond unit, because RatioReporter prints the times as they
// come and labels them ms. The function names matter as well: the reporter finds its figures by
// joining an operation such as Products_Write to _LocalStore, _SqliteAlone, _OpenSslAlone or
// _JsonAlone, and a renamed function would drop out of the comparison.
BENCHMARK(Products_Write_LocalStore)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Products_Write_SqliteAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Products_Write_OpenSslAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Products_Write_JsonAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Products_Read_JsonAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Products_Read_LocalStore)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
// The catalogue's read spreads its work over threads; every figure counts the processor time of all the
// process's threads, so a read on two cores is never set against a baseline on one.
BENCHMARK(Catalogue_Read_LocalStore)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Products_Read_SqliteAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Products_Read_OpenSslAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
// A fixed three passes, here and for the SQLite baseline, so both sides queue 3000 sales one by
// one in the timed part, however quick or slow the disk is.
BENCHMARK(Sales_Write_LocalStore)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Sales_Write_SqliteAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Sales_Write_OpenSslAlone)->Unit(benchmark::kMillisecond)->MinTime(0.5)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Sales_Write_JsonAlone)->Unit(benchmark::kMillisecond)->MinTime(0.5)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Sales_Read_LocalStore)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Sales_Read_SqliteAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Sales_Read_JsonAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Sales_Read_OpenSslAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();

/// Prints the usual table, then each operation against its baselines measured in the same run: SQLite
/// alone + OpenSSL alone, and the same plus the JSON text form of the records (which the store must
/// write and parse whatever it is built on). Wall-clock and processor times are both shown, because the
/// machines these run on are often shared.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Collects the figures as the benchmarks finish; the comparison has to wait for Finalize, when
    // the baselines are known too. Runs that ended in an error are skipped and so count as not
    // measured.
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            std::string name = r.benchmark_name();
            // The library appends options to the name, as in
            // Products_Write_LocalStore/process_time/real_time. Cutting at the first slash leaves
            // the bare function name that Finalize looks up; a name without a slash stays whole.
            name = name.substr(0, name.find('/'));
            times[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()}; // in ms, the benchmarks' unit
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The same table is printed twice: the first pass takes the wall-clock half of each pair,
        // the second the processor half.
        for (int cpu = 0; cpu < 2; ++cpu) {
            std::printf("\n%s time, ms\n%-15s %11s %9s %9s %9s %12s %12s\n", cpu ? "Processor" : "Wall-clock",
                        "operation", "local store", "SQLite", "OpenSSL", "JSON", "vs SQL+SSL", "vs +JSON");
            for (const char *op : {"Products_Write", "Products_Read", "Catalogue_Read", "Sales_Write", "Sales_Read"}) {
                const std::string name(op);
                const auto part = [&](const char *which) {
                    // The catalogue reads the product rows: its baselines are theirs.
                    const std::string base = (name == "Catalogue_Read" && std::string(which) != "_LocalStore")
                                                 ? std::string("Products_Read")
                                                 : name;
                    const auto it = times.find(base + which);
                    // A negative time means not measured, for instance because a filter left that
                    // benchmark out.
                    return it == times.end() ? -1.0 : (cpu ? it->second.second : it->second.first);
                };
                const double ours = part("_LocalStore"), sqlite = part("_SqliteAlone"),
                             openssl = part("_OpenSslAlone");
                // A missing JSON figure counts as zero, so the row still appears and its two
                // ratios are then equal. The other three parts are required, and without one of
                // them the row is skipped.
                const double json = std::max(0.0, part("_JsonAlone"));
                if (ours < 0 || sqlite < 0 || openssl < 0)
                    continue;
                // With 300 ms for the store, 50 for SQLite, 100 for OpenSSL and 150 for JSON, the
                // row shows 300 / 150 = 2.00x and 300 / 300 = 1.00x. The x after each ratio fills
                // the twelfth column of the heading's width.
                std::printf("%-15s %11.1f %9.1f %9.1f %9.1f %11.2fx %11.2fx\n", op, ours, sqlite, openssl,
                            json, ours / (sqlite + openssl), ours / (sqlite + openssl + json));
            }
        }
        // The table's headline: processor time against the whole bare work (SQLite + OpenSSL + JSON).
        std::printf("\n");
        for (const char *op : {"Products_Write", "Products_Read", "Catalogue_Read", "Sales_Write", "Sales_Read"}) {
            const std::string name(op);
            const auto cpu = [&](const std::string &key) {
                const auto it = times.find(key);
                return it == times.end() ? -1.0 : it->second.second;
            };
            const std::string base = name == "Catalogue_Read" ? "Products_Read" : name;
            const double ours = cpu(name + "_LocalStore");
            const double bare =
                cpu(base + "_SqliteAlone") + cpu(base + "_OpenSslAlone") + std::max(0.0, cpu(base + "_JsonAlone"));
            // An operation whose store benchmark did not run has -1 here and gets no headline.
            if (ours > 0 && bare > 0)
                bench::report({"Local store " + name + " (processor ms)", ours, bare, "ms", 2.0});
        }
        std::printf("\nGoal: the local store within 2x of its baseline. Catalogue_Read is the cache read into the\n"
                    "catalogue's product values (decoded without JSON maps); Products_Read builds JSON maps.\n");
        std::fflush(stdout);
    }

private:
    // Benchmark function name to wall-clock and processor time per iteration, in that order.
    std::map<std::string, std::pair<double, double>> times;
};
} // namespace

// The application object comes first because building the Fixture already waits on coroutines. The
// library then takes its own flags out of argv, and the Fixture is complete before any benchmark
// starts, so its encryption work is never timed.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Silences the informational messages of the kasir categories, which would otherwise mix into
    // the tables and add output work to the timings.
    QLoggingCategory::setFilterRules(QStringLiteral("kasir.*.info=false"));
    benchmark::Initialize(&argc, argv);
    Fixture data;
    fixture = &data;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Cleared while data still exists, so the pointer never refers to a destroyed Fixture; data
    // itself is destroyed on return, before the application object.
    fixture = nullptr;
    return 0;
}
