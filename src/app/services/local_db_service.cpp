/*
 * Keeps the products and customers of a store and a queue of offline sales in one SQLite file,
 * with the record contents encrypted field by field. The tasks open the file through ensureOpen on
 * first use, which also creates or upgrades the tables, and take the encryption key from
 * fieldCrypto. Waiting for the key is kept outside the transactions, so no transaction on the
 * shared connection stays open over a suspension. Reads collect their rows and finish the
 * statement first, then decrypt in memory. Rows found in plain text are encrypted in place when
 * the product cache or the sales queue is read. Failures come back as a Status or Result with a
 * text, while unreadable cache rows are left out.
 */
#include "services/local_db_service.h"

#include "core/logging.h"
#include "core/util/json_readers.h"
#include "platform/os_services.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <numeric>
#include <vector>

namespace {
using Json = LocalDbService::Json;

// Writes (store id, id, encrypted data) rows with one prepared statement; false at the first failure.
template <typename Id>
bool insertRows(SqliteStatement &insert, qint64 storeId, const std::vector<std::pair<Id, QByteArray>> &rows) {
    // The statement takes the store id, the record id and the data as parameters 1 to 3, in that
    // order. A failure leaves the earlier rows written, so the caller has to run this inside a
    // transaction and drop it on false.
    for (const auto &[id, data] : rows) {
        insert.bind(1, std::int64_t(storeId));
        insert.bind(2, id);
        insert.bind(3, QByteArrayView(data));
        if (!insert.run())
            return false;
        // SQLite refuses new bindings on a statement that has run until it is reset.
        insert.reset();
    }
    return true;
}

// The schema of version 5, table by table, as a new file gets it.
constexpr const char *createPendingSales =
    "CREATE TABLE pending_sales (id INTEGER PRIMARY KEY AUTOINCREMENT, client_reference_id TEXT UNIQUE, "
    "payload TEXT, created_at TEXT, status TEXT DEFAULT 'pending', last_error TEXT, store_id INTEGER)";
// Used for a new file and also as the upgrade step to version 4. If a column were added here and
// again by a later ALTER step, an upgrade from version 3 would fail on the duplicate column. The
// store id is part of the key because two stores may use the same product id.
constexpr const char *createCachedProducts =
    "CREATE TABLE cached_products (store_id INTEGER NOT NULL, id INTEGER NOT NULL, data TEXT, "
    "PRIMARY KEY(store_id, id))";
// The id is text, unlike that of a product, because customers made offline have ids such as
// "local-123".
constexpr const char *createCachedCustomers =
    "CREATE TABLE cached_customers (store_id INTEGER NOT NULL, id TEXT NOT NULL, data TEXT, "
    "PRIMARY KEY(store_id, id))";
constexpr const char *createPendingCustomers =
    "CREATE TABLE pending_customers (local_id TEXT PRIMARY KEY, payload TEXT, created_at TEXT, "
    "status TEXT DEFAULT 'pending', store_id INTEGER)";

std::vector<const char *> upgradeSteps(std::int64_t from) {
    // A new file reports version 0 and gets the final tables at once. The steps below could not
    // build them, since they alter a pending_sales table that must already exist.
    if (from == 0)
        return {createPendingSales, createCachedProducts, createCachedCustomers, createPendingCustomers};
    // The conditions are not exclusive: a file runs each block above its own version, in order.
    // From 3, for example, the first two blocks are skipped, then sales gain store_id, the product
    // cache is rebuilt and both customer tables are created.
    std::vector<const char *> steps;
    if (from < 2)
        steps.push_back("CREATE TABLE cached_products (id INTEGER PRIMARY KEY, data TEXT)");
    if (from < 3) {
        // SQLite lets existing rows read the default of an added column, so sales already stored
        // count as 'pending'.
        steps.push_back("ALTER TABLE pending_sales ADD COLUMN status TEXT DEFAULT 'pending'");
        steps.push_back("ALTER TABLE pending_sales ADD COLUMN last_error TEXT");
    }
    if (from < 4) {
        steps.push_back("ALTER TABLE pending_sales ADD COLUMN store_id INTEGER");
        // SQLite cannot change a primary key in place, so the table is dropped and made again with
        // the store in its key. Its rows are lost, which is acceptable for a cache that the next
        // save refills; pending_sales is only altered, so its rows survive.
        steps.push_back("DROP TABLE IF EXISTS cached_products");
        steps.push_back(createCachedProducts);
    }
    if (from < 5) {
        steps.push_back(createCachedCustomers);
        steps.push_back(createPendingCustomers);
    }
    return steps;
}

// Compact JSON on one line. Without the replace handler, dump would throw on a string that holds
// ill-formed UTF-8; with it, the bad bytes become the replacement character.
std::string jsonText(const Json &value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The view owns nothing, so the string has to outlive it. In a call such as encryptWith(key,
// viewOf(jsonText(x))) the temporary string lives until the whole expression is done, which is
// long enough because encryptWith never suspends.
QByteArrayView viewOf(const std::string &s) {
    return QByteArrayView(s.data(), qsizetype(s.size()));
}

// Parse errors arrive as a discarded value instead of an exception. Valid JSON that is not an
// object, such as a list or a number, is refused too, so callers can look up fields without a
// further check.
std::optional<Json> parseObject(QByteArrayView text) {
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// A value "turned into text": texts as they are, other values in their JSON form, null and missing empty.
QString textOf(const Json &value) {
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // The number 17 becomes "17", the same text as the string "17", so a customer's id gives one
    // table key whichever way it was written.
    return QString::fromStdString(jsonText(value));
}

QString textOfKey(const Json &object, const char *key) {
    const auto it = object.find(key);
    return it == object.end() ? QString() : textOf(*it);
}

std::int64_t microsecondsNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Local date and time, ISO-8601 without zone, with microseconds.
QString localIsoTime(std::int64_t micros) {
    // The division keeps the milliseconds and the remainder supplies the last three digits: a
    // value ending in 123456 gives ".123" and then "456". A remainder of 7 is padded to "007", so
    // the texts keep one width.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
}

// Keeps a field that was not given (null) apart from one given as an empty text.
Json optionalText(const std::optional<QString> &text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}
} // namespace

// Nothing is opened here; the first task that needs the file does that. The secure storage must
// outlive this object, because LocalCrypto keeps a reference to it.
LocalDbService::LocalDbService(AppDirectories &directories, SecureStorage &secureStorage, QObject *parent)
    : QObject(parent), directories(directories), fieldCrypto(secureStorage) {}

LocalDbService::~LocalDbService() = default;

QString LocalDbService::databasePath() const {
    return QDir(directories.applicationSupport()).filePath(QString::fromLatin1(fileName));
}

// Reads the connection's current error text, so call it directly after the failed operation,
// before anything else uses the database.
ResultError LocalDbService::sqlError(const QString &what) const {
    return ResultError{QStringLiteral("%1: %2").arg(what, db.errorText())};
}

// Not a required first call, since the other tasks open the file themselves. It lets a caller
// learn of an open or upgrade error early.
QCoro::Task<Status> LocalDbService::initDb() {
    co_return ensureOpen();
}

// An open connection means that the version was checked and the upgrade finished. To keep that
// true, the failures after a successful open close the file again, and the next call starts over
// from the beginning.
Status LocalDbService::ensureOpen() {
    // Opening never waits, so two first uses that overlap still end with one connection.
    if (db.isOpen())
        return {};
    const QString path = databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!db.open(path))
        return ResultError{
            QStringLiteral("Database lokal tidak dapat dibuka (%1): %2").arg(path, db.errorText())};
    // Another instance of the application may hold the write lock for a moment.
    (void)db.exec("PRAGMA busy_timeout = 3000");
    // Deleted and replaced rows (old plain-text rows, dropped tables) must not linger in free pages.
    (void)db.exec("PRAGMA secure_delete = ON");
    const auto version = db.queryInt("PRAGMA user_version");
    if (!version) {
        // The error text is built before close, while the connection still holds the reason.
        const ResultError error{
            QStringLiteral("Database lokal tidak dapat dibaca (%1): %2").arg(path, db.errorText())};
        db.close();
        return error;
    }
    if (*version > schemaVersion) {
        db.close();
        qCWarning(lcDb) << "local database has schema version" << *version << "- newer than" << schemaVersion
                        << "; left untouched";
        return ResultError{
            QStringLiteral("Database lokal dibuat oleh versi aplikasi yang lebih baru (skema versi %1; "
                           "aplikasi ini memakai versi %2). Database tidak diubah; perbarui aplikasi "
                           "untuk memakai data offline.")
                .arg(*version)
                .arg(schemaVersion)};
    }
    // A file that was just created has user_version 0 and takes this path too, so creating and
    // upgrading share one route.
    if (*version < schemaVersion) {
        const Status migrated = migrate(*version);
        if (!migrated) {
            db.close();
            return migrated;
        }
    }
    return {};
}

Status LocalDbService::migrate(std::int64_t fromVersion) {
    // All steps and the new version in one transaction: a failed upgrade leaves the file as it was.
    SqliteTransaction tx(db);
    if (!tx.begin())
        return sqlError(QStringLiteral("Database lokal tidak dapat diperbarui"));
    // Read again under the write lock: another instance may have upgraded the file meanwhile.
    const auto version = db.queryInt("PRAGMA user_version");
    if (!version)
        return sqlError(QStringLiteral("Database lokal tidak dapat dibaca"));
    if (*version != fromVersion)
        fromVersion = *version;
    // Another instance has already done the work. Nothing was written in this transaction, so
    // leaving without a commit loses nothing.
    if (fromVersion >= schemaVersion)
        return {};
    // Uses the version read under the lock, not the one first passed in, so steps that another
    // instance has completed are not run twice.
    for (const char *sql : upgradeSteps(fromVersion)) {
        if (!db.exec(sql))
            return sqlError(QStringLiteral("Pembaruan database lokal dari versi %1 gagal").arg(fromVersion));
    }
    // The version is written inside the transaction, so it can never disagree with the tables. The
    // number is spelled out in the SQL and has to be raised together with schemaVersion; otherwise
    // the upgrade would be tried again at each opening.
    if (!db.exec("PRAGMA user_version = 5") || !tx.commit())
        return sqlError(QStringLiteral("Pembaruan database lokal dari versi %1 gagal").arg(fromVersion));
    if (fromVersion == 0)
        qCInfo(lcDb) << "local database created at version" << schemaVersion;
    else
        qCInfo(lcDb) << "local database upgraded from version" << fromVersion << "to" << schemaVersion;
    return {};
}

// --- product cache ---

QCoro::Task<Status> LocalDbService::saveProductsToCache(Json products, qint64 storeId) {
    if (!products.is_array())
        co_return ResultError{QStringLiteral("Produk tidak dapat disimpan ke cache lokal: daftar produk tidak valid.")};
    std::vector<ProductRow> rows;
    rows.reserve(products.size());
    for (const Json &product : products) {
        const std::string text = jsonText(product);
        // Reading a missing key of a const JSON object with [] is undefined in this library, hence
        // the contains check first. An entry without an id is passed on with a null one.
        rows.push_back({product.is_object() && product.contains("id") ? product["id"] : Json(nullptr),
                        QByteArray(text.data(), qsizetype(text.size()))});
    }
    co_return co_await writeProductRows(std::move(rows), storeId);
}

QCoro::Task<Status> LocalDbService::saveProductsToCache(const std::vector<Product> &products, qint64 storeId) {
    // The texts are shared with the products, not copied; the rows are made before the first suspension,
    // while `products` is certainly alive.
    std::vector<ProductRow> rows;
    rows.reserve(products.size());
    for (const Product &product : products) {
        // The typed id is preferred; without it the raw "id" of the record is used, which may have
        // another JSON type.
        Json id = product.id ? Json(*product.id) : JsonRead::valueOr(product.record(), "id", Json(nullptr));
        rows.push_back({std::move(id), product.json()});
    }
    // This overload is not a coroutine, so the rows are complete when the call is made. Moving
    // them into a by-value parameter puts them in the frame of writeProductRows, where they
    // survive its suspensions.
    return writeProductRows(std::move(rows), storeId);
}

// Replaces the store's whole cached list in one transaction; other stores are not touched. An
// empty list is valid and simply empties the store's cache.
QCoro::Task<Status> LocalDbService::writeProductRows(std::vector<ProductRow> rows, qint64 storeId) {
    const QString failed = QStringLiteral("Produk tidak dapat disimpan ke cache lokal");
    // The key comes first, so a missing one leaves the cache as it was. Each row is encrypted as it is
    // written: a big shop's list is not held twice, and any failure rolls the whole list back.
    std::optional<LocalCrypto::Key> key;
    // Emptying the cache encrypts nothing and therefore works without the key. The loop below may
    // dereference the key because it has a pass only when there are rows.
    if (!rows.empty()) {
        auto fetched = co_await fieldCrypto.key();
        if (!fetched)
            co_return ResultError{failed + QStringLiteral(": ") + fetched.error()};
        key = std::move(fetched).value();
    }
    if (const auto open = ensureOpen(); !open)
        co_return open;
    // There is no co_await from here to the commit. The connection is shared, so a suspension in
    // between would let statements of other tasks run inside this transaction.
    SqliteTransaction tx(db);
    if (!tx.begin())
        co_return sqlError(failed);
    // Deleting first also removes products that are no longer in the list. The insert below is a
    // plain one, so the same id twice in a list violates the primary key and the old cache stays.
    SqliteStatement remove = db.prepare("DELETE FROM cached_products WHERE store_id = ?");
    if (!remove.isValid())
        co_return sqlError(failed);
    remove.bind(1, std::int64_t(storeId));
    if (!remove.run())
        co_return sqlError(failed);
    SqliteStatement insert = db.prepare("INSERT INTO cached_products (store_id, id, data) VALUES (?, ?, ?)");
    if (!insert.isValid())
        co_return sqlError(failed);
    for (ProductRow &row : rows) {
        const auto data = LocalCrypto::encryptWith(*key, QByteArrayView(row.json));
        if (!data)
            co_return ResultError{failed + QStringLiteral(": ") + data.error()};
        row.json = QByteArray(); // the product keeps its own text; the row's share is no longer needed
        insert.bind(1, std::int64_t(storeId));
        insert.bind(2, row.id);
        insert.bind(3, QByteArrayView(data.value()));
        if (!insert.run())
            co_return sqlError(failed);
        insert.reset();
    }
    if (!tx.commit())
        co_return sqlError(failed);
    co_return Status{};
}

// Hands the data of the store's rows to `take`, one by one. `take` returns false for a text it
// cannot read, which is then counted as skipped. With Decrypt::ByCaller it receives encrypted
// texts as they are stored, but old plain rows still arrive as plain text, so such a caller must
// handle both.
QCoro::Task<Status> LocalDbService::readCachedProducts(qint64 storeId, std::function<bool(QByteArray)> take,
                                                      Decrypt decrypt) {
    if (const auto open = ensureOpen(); !open)
        co_return open.failure();
    // The rows are copied out and the statement ends with its block, so no read is left open
    // during the wait for the key or during the updates of the same table.
    std::vector<std::pair<Json, QByteArray>> rows;
    {
        SqliteStatement select = db.prepare("SELECT id, data FROM cached_products WHERE store_id = ?");
        if (!select.isValid())
            co_return sqlError(QStringLiteral("Cache produk tidak dapat dibaca"));
        select.bind(1, std::int64_t(storeId));
        SqliteStatement::Step step;
        while ((step = select.step()) == SqliteStatement::Step::Row) {
            // Rows with null or empty data hold nothing to show; they are passed over without
            // counting as unreadable.
            if (!select.isNull(1) && !select.textView(1).isEmpty())
                rows.emplace_back(select.json(0), select.text(1));
        }
        if (step == SqliteStatement::Step::Error)
            co_return sqlError(QStringLiteral("Cache produk tidak dapat dibaca"));
    }
    if (rows.empty())
        co_return Status{};
    // Without the key no row can be read or re-encrypted; each is then left out like any unreadable row.
    const auto key = co_await fieldCrypto.key();
    if (!key) {
        qCWarning(lcDb).noquote() << "product cache unreadable:" << key.error();
        co_return Status{};
    }
    if (const auto open = ensureOpen(); !open)
        co_return open.failure();
    SqliteStatement update = db.prepare("UPDATE cached_products SET data = ? WHERE store_id = ? AND id = ?");
    int skipped = 0;
    for (auto &[id, data] : rows) {
        if (LocalCrypto::isEncrypted(QByteArrayView(data))) {
            // The result of `take` is ignored here, because only the caller finds out later
            // whether the text could be decrypted and keeps its own count.
            if (decrypt == Decrypt::ByCaller) {
                take(std::move(data));
                continue;
            }
            // Both readers of these rows check UTF-8 while parsing.
            auto plain = LocalCrypto::decryptJsonWith(key.value(), std::move(data));
            if (!plain || !take(std::move(plain).value()))
                ++skipped;
            continue;
        }
        // A row from before encryption: store it encrypted, then hand out what it said.
        const auto encrypted = LocalCrypto::encryptWith(key.value(), data);
        if (!encrypted || !update.isValid()) {
            ++skipped;
            continue;
        }
        update.bind(1, QByteArrayView(encrypted.value()));
        update.bind(2, std::int64_t(storeId));
        update.bind(3, id);
        // The result is kept so that reset also runs after a failure and the statement is ready
        // for the next row.
        const bool updated = update.run();
        update.reset();
        // A row whose encrypted form could not be stored is not handed out either. `data` was only
        // viewed until now, so the original text can still be moved into `take`.
        if (!updated || !take(std::move(data)))
            ++skipped;
    }
    if (skipped > 0)
        qCWarning(lcDb) << "product cache:" << skipped << "unreadable rows left out";
    co_return Status{};
}

QCoro::Task<Result<Json>> LocalDbService::getCachedProducts(qint64 storeId) {
    Json result = Json::array();
    // The lambda refers to a local of this coroutine, which stays in its frame while the read is
    // awaited.
    const Status read = co_await readCachedProducts(storeId, [&result](QByteArray text) {
        auto product = parseObject(text);
        if (product)
            result.push_back(std::move(*product));
        // Moving the value out does not empty the optional, so this still tells whether the text
        // was parsed.
        return product.has_value();
    });
    if (!read)
        co_return read.failure();
    co_return result;
}

namespace {
// Decrypts (where the row is encrypted) and reads rows [begin, end), taking their texts; unreadable rows are
// counted, not kept.
std::vector<Product> productsOfRows(std::vector<QByteArray> &rows, size_t begin, size_t end,
                                    const LocalCrypto::Key &key, int &skipped) {
    std::vector<Product> products;
    products.reserve(end - begin);
    // Runs on a pool thread. It moves texts out of its own range only and counts in its own
    // counter, so runs need no lock as long as their ranges do not overlap. The result keeps the
    // row order and is shorter by the number of skipped rows.
    for (size_t i = begin; i < end; ++i) {
        std::optional<Product> product;
        if (LocalCrypto::isEncrypted(QByteArrayView(rows[i]))) {
            // The reader checks UTF-8 while parsing.
            if (auto plain = LocalCrypto::decryptJsonWith(key, std::move(rows[i])))
                product = Product::fromText(std::move(plain).value());
        } else {
            product = Product::fromText(std::move(rows[i]));
        }
        if (product)
            products.push_back(std::move(*product));
        else
            ++skipped;
    }
    return products;
}
} // namespace

QCoro::Task<Result<std::vector<Product>>> LocalDbService::getCachedProductValues(qint64 storeId) {
    std::vector<QByteArray> rows;
    const Status read = co_await readCachedProducts(
        storeId,
        [&rows](QByteArray text) {
            // Only collects the texts; decrypting them is left for the parallel part below, so
            // nothing can be unreadable at this point.
            rows.push_back(std::move(text));
            return true;
        },
        Decrypt::ByCaller);
    if (!read)
        co_return read.failure();
    std::vector<Product> result;
    if (rows.empty())
        co_return result;
    // readCachedProducts hands out rows only after it got the key, so this second request is
    // normally answered from memory.
    const auto key = co_await fieldCrypto.key();
    if (!key) {
        qCWarning(lcDb).noquote() << "product cache unreadable:" << key.error();
        co_return result;
    }
    // Decrypting and reading are most of the work: the cores share it, each over a run of rows, and the
    // runs are joined in order. The calling thread only waits, so the screen keeps drawing.
    constexpr size_t rowsPerRun = 2000;
    // One run for each full 2000 rows, at least one and at most one per core. With 8 cores, 9001
    // rows give 9001 / 2000 = 4 runs, and 500 rows give a single run.
    const size_t runs = std::clamp<size_t>(rows.size() / rowsPerRun, 1, size_t(std::max(1, QThread::idealThreadCount())));
    // Rounds up so that no row is left over: 9001 rows in 4 runs give (9001 + 3) / 4 = 2251 per
    // run. Three runs are full and the last, cut off at 9001 by the min below, has 2248.
    const size_t perRun = (rows.size() + runs - 1) / runs;
    // Sized before the first run starts and never resized, since the tasks hold references into
    // it, one slot for each run.
    std::vector<int> skipped(runs, 0);
    std::vector<QFuture<std::vector<Product>>> parts;
    for (size_t run = 0; run < runs; ++run) {
        const size_t begin = std::min(rows.size(), run * perRun);
        const size_t end = std::min(rows.size(), begin + perRun);
        // The references point to locals in this coroutine's frame, which remain in place while it
        // is suspended. The range and the run number change with the loop and are copied.
        parts.push_back(QtConcurrent::run([&rows, &skipped, begin, end, run, &key = key.value()] {
            return productsOfRows(rows, begin, end, key, skipped[run]);
        }));
    }
    result.reserve(rows.size());
    // Awaited in starting order, not in the order of completion, so the products keep the order of
    // the rows even if a later run ends first.
    for (QFuture<std::vector<Product>> &part : parts) {
        std::vector<Product> products = co_await part;
        std::move(products.begin(), products.end(), std::back_inserter(result));
    }
    if (const int unreadable = std::accumulate(skipped.begin(), skipped.end(), 0); unreadable > 0)
        qCWarning(lcDb) << "product cache:" << unreadable << "unreadable rows left out";
    co_return result;
}

QCoro::Task<Status> LocalDbService::clearProductCache(qint64 storeId) {
    if (const auto open = ensureOpen(); !open)
        co_return open;
    SqliteStatement remove = db.prepare("DELETE FROM cached_products WHERE store_id = ?");
    if (!remove.isValid())
        co_return sqlError(QStringLiteral("Cache produk tidak dapat dihapus"));
    remove.bind(1, std::int64_t(storeId));
    if (!remove.run())
        co_return sqlError(QStringLiteral("Cache produk tidak dapat dihapus"));
    co_return Status{};
}

// --- customers ---

QCoro::Task<Status> LocalDbService::saveCustomersToCache(Json customers, qint64 storeId) {
    const QString failed = QStringLiteral("Pelanggan tidak dapat disimpan ke cache lokal");
    if (!customers.is_array())
        co_return ResultError{failed + QStringLiteral(": daftar pelanggan tidak valid.")};
    // The pointers refer into `customers`, a by-value parameter held in the coroutine frame, so
    // they stay valid over the wait for the key. The list must not be changed while they are in
    // use.
    std::vector<std::pair<QString, const Json *>> withId;
    for (const Json &customer : customers) {
        if (!customer.is_object())
            continue;
        // Entries without a usable id are left out rather than failing the list, because the id is
        // the table key and search results are built from these rows.
        QString id = textOfKey(customer, "id");
        if (!id.isEmpty())
            withId.emplace_back(std::move(id), &customer);
    }
    if (withId.empty())
        co_return Status{};
    const auto key = co_await fieldCrypto.key();
    if (!key)
        co_return ResultError{failed + QStringLiteral(": ") + key.error()};
    // Everything is encrypted before the transaction begins, so a failure here changes nothing in
    // the file and the write lock is held for the inserts alone.
    std::vector<std::pair<QString, QByteArray>> rows;
    rows.reserve(withId.size());
    for (const auto &[id, customer] : withId) {
        auto data = LocalCrypto::encryptWith(key.value(), viewOf(jsonText(*customer)));
        if (!data)
            co_return ResultError{failed + QStringLiteral(": ") + data.error()};
        rows.emplace_back(id, std::move(data).value());
    }
    if (const auto open = ensureOpen(); !open)
        co_return open;
    SqliteTransaction tx(db);
    if (!tx.begin())
        co_return sqlError(failed);
    // Adds or overwrites by id and deletes nobody, unlike the product list, so customers saved
    // offline stay searchable. If an id occurs twice, the later entry wins.
    SqliteStatement insert =
        db.prepare("INSERT OR REPLACE INTO cached_customers (store_id, id, data) VALUES (?, ?, ?)");
    if (!insert.isValid())
        co_return sqlError(failed);
    if (!insertRows(insert, storeId, rows))
        co_return sqlError(failed);
    if (!tx.commit())
        co_return sqlError(failed);
    co_return Status{};
}

// SQL cannot search inside encrypted data, so all rows of the store are read and then decrypted
// and compared one at a time until ten match.
QCoro::Task<Result<Json>> LocalDbService::searchCachedCustomers(QString query, qint64 storeId) {
    if (const auto open = ensureOpen(); !open)
        co_return open.failure();
    std::vector<QByteArray> rows;
    bool anyEncrypted = false;
    {
        SqliteStatement select = db.prepare("SELECT data FROM cached_customers WHERE store_id = ?");
        if (!select.isValid())
            co_return sqlError(QStringLiteral("Cache pelanggan tidak dapat dibaca"));
        select.bind(1, std::int64_t(storeId));
        SqliteStatement::Step step;
        while ((step = select.step()) == SqliteStatement::Step::Row) {
            if (select.isNull(0) || select.textView(0).isEmpty())
                continue;
            rows.push_back(select.text(0));
            anyEncrypted = anyEncrypted || LocalCrypto::isEncrypted(QByteArrayView(rows.back()));
        }
        if (step == SqliteStatement::Step::Error)
            co_return sqlError(QStringLiteral("Cache pelanggan tidak dapat dibaca"));
    }
    std::optional<LocalCrypto::Key> key;
    // The key is requested only if some row needs it. If it cannot be had, the encrypted rows are
    // passed over and plain ones can still be found, so the search itself does not fail.
    if (anyEncrypted) {
        const auto loaded = co_await fieldCrypto.key();
        if (loaded)
            key = loaded.value();
        else
            qCWarning(lcDb).noquote() << "customer cache unreadable:" << loaded.error();
    }
    // Both sides are lowered, which makes the match ignore case. An empty query is contained in
    // any text, so it returns the first ten readable customers; the SELECT sets no order.
    const QString needle = query.toLower();
    Json matches = Json::array();
    for (QByteArray &data : rows) {
        std::optional<Json> customer;
        if (LocalCrypto::isEncrypted(QByteArrayView(data))) {
            if (!key)
                continue;
            const auto plain = LocalCrypto::decryptWith(*key, std::move(data));
            if (plain)
                customer = parseObject(plain.value());
        } else {
            customer = parseObject(data);
        }
        if (!customer)
            continue;
        const QString name = textOfKey(*customer, "name").toLower();
        const QString phone = textOfKey(*customer, "phone").toLower();
        if (!name.contains(needle) && !phone.contains(needle))
            continue;
        matches.push_back(std::move(*customer));
        if (matches.size() == 10)
            break;
    }
    co_return matches;
}

QCoro::Task<Result<Json>> LocalDbService::saveOfflineCustomer(std::optional<QString> name,
                                                                   std::optional<QString> phone,
                                                                   std::optional<QString> email,
                                                                   std::optional<QString> address,
                                                                   qint64 storeId) {
    const QString failed = QStringLiteral("Pelanggan offline tidak dapat disimpan");
    const auto key = co_await fieldCrypto.key();
    if (!key)
        co_return ResultError{failed + QStringLiteral(": ") + key.error()};
    // Two customers made within one microsecond would share an id and the second would replace the first.
    static std::int64_t lastMicros = 0;
    // The value is always pushed past the last one used. If the clock reads 500 twice, the first
    // customer gets 500 and the second 501; a clock that was set back continues from the last
    // value in the same way.
    std::int64_t micros = microsecondsNow();
    if (micros <= lastMicros)
        micros = lastMicros + 1;
    lastMicros = micros;
    const QString localId = QStringLiteral("local-%1").arg(micros);
    Json customer = Json::object();
    // The local id also fills "id", so a customer made offline has the same key field as one saved
    // from a list.
    customer["id"] = localId.toStdString();
    customer["local_id"] = localId.toStdString();
    customer["name"] = optionalText(name);
    customer["phone"] = optionalText(phone);
    customer["email"] = optionalText(email);
    customer["address"] = optionalText(address);
    customer["points"] = 0;
    customer["offline"] = true;
    const auto data = LocalCrypto::encryptWith(key.value(), viewOf(jsonText(customer)));
    if (!data)
        co_return ResultError{failed + QStringLiteral(": ") + data.error()};
    if (const auto open = ensureOpen(); !open)
        co_return open.failure();
    // Both rows or neither: a customer reported as saved must be found by the next search.
    SqliteTransaction tx(db);
    if (!tx.begin())
        co_return sqlError(failed);
    SqliteStatement cached =
        db.prepare("INSERT OR REPLACE INTO cached_customers (store_id, id, data) VALUES (?, ?, ?)");
    if (!cached.isValid())
        co_return sqlError(failed);
    cached.bind(1, std::int64_t(storeId));
    cached.bind(2, localId);
    cached.bind(3, QByteArrayView(data.value()));
    if (!cached.run())
        co_return sqlError(failed);
    SqliteStatement pending =
        db.prepare("INSERT OR REPLACE INTO pending_customers "
                   "(local_id, payload, created_at, status, store_id) VALUES (?, ?, ?, ?, ?)");
    if (!pending.isValid())
        co_return sqlError(failed);
    pending.bind(1, localId);
    // Both tables get the same encrypted bytes, so the queued payload and the searchable record
    // cannot differ.
    pending.bind(2, QByteArrayView(data.value()));
    // Made from the same microsecond value as the id, so the two agree.
    pending.bind(3, localIsoTime(micros));
    pending.bind(4, QByteArrayView("pending"));
    pending.bind(5, std::int64_t(storeId));
    // The commit is attempted only if the second insert succeeded.
    if (!pending.run() || !tx.commit())
        co_return sqlError(failed);
    co_return customer;
}

// --- queued sales ---

QCoro::Task<Status> LocalDbService::savePendingSale(QString reference, Json payload, qint64 storeId) {
    const QString failed = QStringLiteral("Transaksi offline tidak dapat disimpan");
    const auto key = co_await fieldCrypto.key();
    if (!key)
        co_return ResultError{failed + QStringLiteral(": ") + key.error()};
    const auto data = LocalCrypto::encryptWith(key.value(), viewOf(jsonText(payload)));
    if (!data)
        co_return ResultError{failed + QStringLiteral(": ") + data.error()};
    if (const auto open = ensureOpen(); !open)
        co_return ResultError{failed + QStringLiteral(". ") + open.error()};
    // client_reference_id is unique, so saving the same reference again keeps the first row with
    // its payload and still reports success. A caller may therefore repeat a save without queuing
    // the sale twice.
    SqliteStatement insert = db.prepare("INSERT OR IGNORE INTO pending_sales "
                                        "(client_reference_id, payload, created_at, status, store_id) "
                                        "VALUES (?, ?, ?, ?, ?)");
    if (!insert.isValid())
        co_return sqlError(failed);
    insert.bind(1, reference);
    insert.bind(2, QByteArrayView(data.value()));
    insert.bind(3, localIsoTime(microsecondsNow()));
    insert.bind(4, QByteArrayView("pending"));
    insert.bind(5, std::int64_t(storeId));
    if (!insert.run())
        co_return sqlError(failed);
    // An ignored duplicate changes no row, so the counter rises only when a sale really joins the
    // queue. retryFailedSale raises it for the same reason; marking a sale as failed or deleting
    // it does not.
    if (db.changes() > 0)
        ++generation;
    co_return Status{};
}

QCoro::Task<Result<Json>> LocalDbService::getPendingSales(qint64 storeId) {
    // The status is passed as a pointer into the coroutine, which is sound because a string
    // literal lives as long as the program.
    return salesWithStatus("pending", storeId);
}

QCoro::Task<Result<Json>> LocalDbService::getFailedSales(qint64 storeId) {
    return salesWithStatus("failed", storeId);
}

// Returns the sales in the order they were queued, each as an object with its payload decrypted.
QCoro::Task<Result<Json>> LocalDbService::salesWithStatus(const char *status, qint64 storeId) {
    const QString failed = QStringLiteral("Antrean transaksi offline tidak dapat dibaca");
    if (const auto open = ensureOpen(); !open)
        co_return ResultError{failed + QStringLiteral(". ") + open.error()};
    Json rows = Json::array();
    {
        SqliteStatement select =
            db.prepare("SELECT * FROM pending_sales WHERE status = ? AND store_id = ? ORDER BY id ASC");
        if (!select.isValid())
            co_return sqlError(failed);
        select.bind(1, QByteArrayView(status));
        select.bind(2, std::int64_t(storeId));
        // The keys of each row are the table's own column names, so a column added to
        // pending_sales appears in the result without a change here.
        std::vector<std::string> columns;
        for (int c = 0; c < select.columnCount(); ++c)
            columns.push_back(select.columnName(c).toStdString());
        SqliteStatement::Step step;
        while ((step = select.step()) == SqliteStatement::Step::Row) {
            Json row = Json::object();
            for (int c = 0; c < int(columns.size()); ++c)
                row[columns[size_t(c)]] = select.json(c);
            rows.push_back(std::move(row));
        }
        if (step == SqliteStatement::Step::Error)
            co_return sqlError(failed);
    }
    // The SELECT has ended with its block, because decryptPendingRows may wait for the key and
    // then update the same table.
    co_return co_await decryptPendingRows(std::move(rows));
}

QCoro::Task<Result<Json>> LocalDbService::decryptPendingRows(Json rows) {
    const auto hasPayload = [](const Json &row) {
        const auto it = row.find("payload");
        return it != row.end() && it->is_string() && !it->get_ref<const std::string &>().empty();
    };
    // An empty queue, or one without payloads, is answered without asking for the key, so it can
    // be read even when the secure storage fails.
    if (std::none_of(rows.begin(), rows.end(), hasPayload))
        co_return rows;
    // A missing key is not an error yet: encrypted payloads then become null, while a plain row,
    // which would have to be encrypted, makes the whole read fail.
    const auto key = co_await fieldCrypto.key();
    if (const auto open = ensureOpen(); !open)
        co_return open.failure();
    for (Json &row : rows) {
        if (!hasPayload(row))
            continue;
        // A reference into the row, so the assignment below replaces the encrypted text in the
        // result itself. Setting the field to null ends the string it refers to; it must not be
        // used after that.
        std::string &payload = row["payload"].get_ref<std::string &>();
        if (LocalCrypto::isEncrypted(viewOf(payload))) {
            // An unreadable payload is handed out as null; the row itself stays as it is.
            const auto plain = key ? LocalCrypto::decryptWith(key.value(), QByteArray::fromStdString(payload))
                                   : Result<QByteArray>(key.failure());
            if (plain)
                payload.assign(plain.value().constData(), size_t(plain.value().size()));
            else
                row["payload"] = nullptr;
            continue;
        }
        // A row from before encryption: store it encrypted; the map keeps the plain text.
        const QString failed = QStringLiteral("Transaksi offline lama tidak dapat dienkripsi");
        if (!key)
            co_return ResultError{failed + QStringLiteral(": ") + key.error()};
        const auto encrypted = LocalCrypto::encryptWith(key.value(), viewOf(payload));
        if (!encrypted)
            co_return ResultError{failed + QStringLiteral(": ") + encrypted.error()};
        // Each update stands on its own, outside a transaction. If a later row fails, the ones
        // before it remain encrypted and take the decrypting branch at the next read.
        SqliteStatement update = db.prepare("UPDATE pending_sales SET payload = ? WHERE id = ?");
        if (!update.isValid())
            co_return sqlError(failed);
        update.bind(1, QByteArrayView(encrypted.value()));
        update.bind(2, row["id"]);
        if (!update.run())
            co_return sqlError(failed);
    }
    co_return rows;
}

QCoro::Task<Result<int>> LocalDbService::pendingSaleCount(qint64 storeId) {
    return countWithStatus("pending", storeId);
}

QCoro::Task<Result<int>> LocalDbService::failedSaleCount(qint64 storeId) {
    return countWithStatus("failed", storeId);
}

QCoro::Task<Result<int>> LocalDbService::countWithStatus(const char *status, qint64 storeId) {
    const QString failed = QStringLiteral("Antrean transaksi offline tidak dapat dibaca");
    if (const auto open = ensureOpen(); !open)
        co_return ResultError{failed + QStringLiteral(". ") + open.error()};
    SqliteStatement count =
        db.prepare("SELECT COUNT(*) FROM pending_sales WHERE status = ? AND store_id = ?");
    if (!count.isValid())
        co_return sqlError(failed);
    count.bind(1, QByteArrayView(status));
    count.bind(2, std::int64_t(storeId));
    // COUNT yields exactly one row, with 0 if nothing matches, so any other outcome is an error.
    if (count.step() != SqliteStatement::Step::Row)
        co_return sqlError(failed);
    co_return int(count.int64(0));
}

// Runs one statement for a single sale. If `text` is given, its placeholder must come before that
// of the reference in the SQL.
Status LocalDbService::runOnReference(const char *sql, const QString &reference,
                                           const std::optional<QString> &text, const QString &what) {
    if (const auto open = ensureOpen(); !open)
        return ResultError{what + QStringLiteral(". ") + open.error()};
    SqliteStatement statement = db.prepare(sql);
    if (!statement.isValid())
        return sqlError(what);
    // With a text, it takes parameter 1 and the reference 2; without one, the reference takes
    // parameter 1.
    int index = 1;
    if (text)
        statement.bind(index++, *text);
    statement.bind(index, reference);
    // A reference that matches no row is still a success. A caller that needs to know must look at
    // db.changes() before another statement runs.
    if (!statement.run())
        return sqlError(what);
    return {};
}

// The row and its payload stay, so the sale moves from getPendingSales to getFailedSales until it
// is retried or deleted.
QCoro::Task<Status> LocalDbService::markPendingSaleFailed(QString reference, QString error) {
    co_return runOnReference(
        "UPDATE pending_sales SET status = 'failed', last_error = ? WHERE client_reference_id = ?", reference,
        error, QStringLiteral("Status transaksi offline tidak dapat diubah"));
}

QCoro::Task<Status> LocalDbService::retryFailedSale(QString reference) {
    const Status status = runOnReference(
        "UPDATE pending_sales SET status = 'pending', last_error = NULL WHERE client_reference_id = ?",
        reference, std::nullopt, QStringLiteral("Transaksi gagal tidak dapat diantrekan ulang"));
    // There is no suspension since the update, so changes() still belongs to it. SQLite counts
    // matched rows even if their values stay the same, so retrying a sale that is already pending
    // raises the counter as well.
    if (status && db.changes() > 0)
        ++generation;
    co_return status;
}

// Removes the sale whatever its status. Deleting an unknown or already deleted reference succeeds,
// so the call can be repeated.
QCoro::Task<Status> LocalDbService::deletePendingSale(QString reference) {
    co_return runOnReference("DELETE FROM pending_sales WHERE client_reference_id = ?", reference,
                             std::nullopt,
                             QStringLiteral("Transaksi offline tidak dapat dihapus dari antrean"));
}
