#include "services/db/product_cache.h"

#include "core/logging.h"
#include "core/util/json_readers.h"
#include "services/db/local_database.h"
#include "services/db/local_rows.h"

#include <QCoro/QCoroFuture>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <iterator>
#include <numeric>

using namespace LocalRows;

// --- product cache ---

QCoro::Task<Status> ProductCache::save(Json products, qint64 storeId) {
    if (!products.is_array())
        co_return StorageError{QStringLiteral("Produk tidak dapat disimpan ke cache lokal: daftar produk tidak valid.")};
    std::vector<ProductRow> rows;
    rows.reserve(products.size());
    for (const Json &product : products) {
        const std::string text = jsonText(product);
        rows.push_back({product.is_object() && product.contains("id") ? product["id"] : Json(nullptr),
                        QByteArray(text.data(), qsizetype(text.size()))});
    }
    co_return co_await writeProductRows(std::move(rows), storeId);
}

QCoro::Task<Status> ProductCache::save(const std::vector<Product> &products, qint64 storeId) {
    // The texts are shared with the products, not copied; the rows are made before the first suspension,
    // while `products` is certainly alive.
    std::vector<ProductRow> rows;
    rows.reserve(products.size());
    for (const Product &product : products) {
        Json id = product.id ? Json(*product.id) : JsonRead::valueOr(product.record(), "id", Json(nullptr));
        rows.push_back({std::move(id), product.json()});
    }
    return writeProductRows(std::move(rows), storeId);
}

QCoro::Task<Status> ProductCache::writeProductRows(std::vector<ProductRow> rows, qint64 storeId) {
    ++changes;
    ahead.reset();
    const QString failed = QStringLiteral("Produk tidak dapat disimpan ke cache lokal");
    // The key comes first, so a missing one leaves the cache as it was. Each row is encrypted as it is
    // written: a big shop's list is not held twice, and any failure rolls the whole list back.
    std::optional<LocalCrypto::Key> key;
    if (!rows.empty()) {
        auto fetched = co_await file.crypto().key();
        if (!fetched)
            co_return StorageError{failed + QStringLiteral(": ") + fetched.error()};
        key = std::move(fetched).value();
    }
    if (const auto open = file.ensureOpen(); !open)
        co_return open;
    SqliteTransaction tx(file.sql());
    if (!tx.begin())
        co_return file.sqlError(failed);
    SqliteStatement remove = file.sql().prepare("DELETE FROM cached_products WHERE store_id = ?");
    if (!remove.isValid())
        co_return file.sqlError(failed);
    remove.bind(1, std::int64_t(storeId));
    if (!remove.run())
        co_return file.sqlError(failed);
    SqliteStatement insert = file.sql().prepare("INSERT INTO cached_products (store_id, id, data) VALUES (?, ?, ?)");
    if (!insert.isValid())
        co_return file.sqlError(failed);
    for (ProductRow &row : rows) {
        const auto data = LocalCrypto::encryptWith(*key, QByteArrayView(row.json));
        if (!data)
            co_return StorageError{failed + QStringLiteral(": ") + data.error()};
        row.json = QByteArray(); // the product keeps its own text; the row's share is no longer needed
        insert.bind(1, std::int64_t(storeId));
        insert.bind(2, row.id);
        insert.bind(3, QByteArrayView(data.value()));
        if (!insert.run())
            co_return file.sqlError(failed);
        insert.reset();
    }
    if (!tx.commit())
        co_return file.sqlError(failed);
    co_return Status{};
}

QCoro::Task<Status> ProductCache::readCachedProducts(qint64 storeId, std::function<bool(QByteArray)> take,
                                                      Decrypt decrypt) {
    if (const auto open = file.ensureOpen(); !open)
        co_return open.failure();
    std::vector<std::pair<Json, QByteArray>> rows;
    {
        SqliteStatement select = file.sql().prepare("SELECT id, data FROM cached_products WHERE store_id = ?");
        if (!select.isValid())
            co_return file.sqlError(QStringLiteral("Cache produk tidak dapat dibaca"));
        select.bind(1, std::int64_t(storeId));
        SqliteStatement::Step step;
        while ((step = select.step()) == SqliteStatement::Step::Row) {
            if (!select.isNull(1) && !select.textView(1).isEmpty())
                rows.emplace_back(select.json(0), select.text(1));
        }
        if (step == SqliteStatement::Step::Error)
            co_return file.sqlError(QStringLiteral("Cache produk tidak dapat dibaca"));
    }
    if (rows.empty())
        co_return Status{};
    // Without the key no row can be read or re-encrypted; each is then left out like any unreadable row.
    const auto key = co_await file.crypto().key();
    if (!key) {
        qCWarning(lcDb).noquote() << "product cache unreadable:" << key.error();
        co_return Status{};
    }
    if (const auto open = file.ensureOpen(); !open)
        co_return open.failure();
    SqliteStatement update = file.sql().prepare("UPDATE cached_products SET data = ? WHERE store_id = ? AND id = ?");
    int skipped = 0;
    for (auto &[id, data] : rows) {
        if (LocalCrypto::isEncrypted(QByteArrayView(data))) {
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
        const bool updated = update.run();
        update.reset();
        if (!updated || !take(std::move(data)))
            ++skipped;
    }
    if (skipped > 0)
        qCWarning(lcDb) << "product cache:" << skipped << "unreadable rows left out";
    co_return Status{};
}

QCoro::Task<Result<Json>> ProductCache::records(qint64 storeId) {
    Json result = Json::array();
    const Status read = co_await readCachedProducts(storeId, [&result](QByteArray text) {
        auto product = parseObject(text);
        if (product)
            result.push_back(std::move(*product));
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

// The store's encrypted rows, read by a connection of its own so that any thread may run it. None when that
// connection cannot read them, or when a row is still in plain text: such a row is encrypted in place, which
// is the till's own connection's work.
std::optional<std::vector<QByteArray>> selectEncryptedRows(const QString &path, qint64 storeId) {
    SqliteDatabase db;
    if (!db.open(path, SqliteDatabase::Access::ReadOnly))
        return std::nullopt;
    (void)db.exec(LocalDatabase::waitForOtherInstances);
    SqliteStatement select = db.prepare("SELECT data FROM cached_products WHERE store_id = ?");
    if (!select.isValid())
        return std::nullopt;
    select.bind(1, std::int64_t(storeId));
    std::vector<QByteArray> rows;
    SqliteStatement::Step step;
    while ((step = select.step()) == SqliteStatement::Step::Row) {
        if (select.isNull(0))
            continue;
        const QByteArrayView data = select.textView(0);
        if (data.isEmpty())
            continue;
        if (!LocalCrypto::isEncrypted(data))
            return std::nullopt;
        rows.push_back(data.toByteArray());
    }
    if (step == SqliteStatement::Step::Error)
        return std::nullopt;
    return rows;
}
} // namespace

void ProductCache::readAhead(qint64 storeId) {
    ahead.reset();
    ahead.emplace(ReadAhead{storeId, changes, readValues(storeId)});
}

QCoro::Task<Result<std::vector<Product>>> ProductCache::values(qint64 storeId) {
    if (std::optional<ReadAhead> early = std::exchange(ahead, std::nullopt);
        early && early->storeId == storeId && early->changes == changes) {
        Result<std::vector<Product>> read = co_await early->read;
        // A write that landed while the read ran may have replaced what it saw.
        if (early->changes == changes)
            co_return read;
    }
    co_return co_await readValues(storeId);
}

QCoro::Task<Result<std::vector<Product>>> ProductCache::readValues(qint64 storeId) {
    // A big shop's select takes long enough to stall the window (a blank start-up screen at 200 000 products),
    // so another thread runs it over a connection of its own. The till's connection is opened first: it makes
    // or upgrades the file. Whatever that thread cannot read is read here, as it always was.
    if (const auto open = file.ensureOpen(); !open)
        co_return open.failure();
    std::optional<std::vector<QByteArray>> selected =
        co_await QtConcurrent::run(selectEncryptedRows, file.databasePath(), storeId);
    std::vector<QByteArray> rows;
    if (selected) {
        rows = std::move(*selected);
    } else {
        const Status read = co_await readCachedProducts(
            storeId,
            [&rows](QByteArray text) {
                rows.push_back(std::move(text));
                return true;
            },
            Decrypt::ByCaller);
        if (!read)
            co_return read.failure();
    }
    std::vector<Product> result;
    if (rows.empty())
        co_return result;
    const auto key = co_await file.crypto().key();
    if (!key) {
        qCWarning(lcDb).noquote() << "product cache unreadable:" << key.error();
        co_return result;
    }
    // Decrypting and reading are most of the work: the cores share it, each over a run of rows, and the
    // runs are joined in order. The calling thread only waits, so the screen keeps drawing.
    constexpr size_t rowsPerRun = 2000;
    const size_t runs = std::clamp<size_t>(rows.size() / rowsPerRun, 1, size_t(std::max(1, QThread::idealThreadCount())));
    const size_t perRun = (rows.size() + runs - 1) / runs;
    std::vector<int> skipped(runs, 0);
    std::vector<QFuture<std::vector<Product>>> parts;
    for (size_t run = 0; run < runs; ++run) {
        const size_t begin = std::min(rows.size(), run * perRun);
        const size_t end = std::min(rows.size(), begin + perRun);
        parts.push_back(QtConcurrent::run([&rows, &skipped, begin, end, run, &key = key.value()] {
            return productsOfRows(rows, begin, end, key, skipped[run]);
        }));
    }
    result.reserve(rows.size());
    for (QFuture<std::vector<Product>> &part : parts) {
        std::vector<Product> products = co_await part;
        std::move(products.begin(), products.end(), std::back_inserter(result));
    }
    if (const int unreadable = std::accumulate(skipped.begin(), skipped.end(), 0); unreadable > 0)
        qCWarning(lcDb) << "product cache:" << unreadable << "unreadable rows left out";
    co_return result;
}

QCoro::Task<Status> ProductCache::clear(qint64 storeId) {
    ++changes;
    ahead.reset();
    if (const auto open = file.ensureOpen(); !open)
        co_return open;
    SqliteStatement remove = file.sql().prepare("DELETE FROM cached_products WHERE store_id = ?");
    if (!remove.isValid())
        co_return file.sqlError(QStringLiteral("Cache produk tidak dapat dihapus"));
    remove.bind(1, std::int64_t(storeId));
    if (!remove.run())
        co_return file.sqlError(QStringLiteral("Cache produk tidak dapat dihapus"));
    co_return Status{};
}
