#pragma once

#include "core/util/result.h"
#include "models/product.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <vector>

class LocalDatabase;

/// Per store, an encrypted copy of the product list, for a catalogue without the server.
class ProductCache {
public:
    using Json = nlohmann::ordered_json;

    explicit ProductCache(LocalDatabase &file) : file(file) {}

    /// Replaces the store's cached product list (a JSON array of product maps) in one transaction: on any
    /// failure the previous list stays as it was.
    [[nodiscard]] QCoro::Task<Status> save(Json products, qint64 storeId);
    /// The same for products already read: each row is the product's own record text.
    [[nodiscard]] QCoro::Task<Status> save(const std::vector<Product> &products, qint64 storeId);
    /// The store's cached product maps. Rows that cannot be read are left out; plain-text rows are
    /// encrypted in place on the way.
    [[nodiscard]] QCoro::Task<Result<Json>> records(qint64 storeId);
    /// The same rows read straight into the catalogue's values, without building JSON maps.
    [[nodiscard]] QCoro::Task<Result<std::vector<Product>>> values(qint64 storeId);
    /// Starts values() for the store now, for a catalogue expected to ask soon (after the start-up pause),
    /// so the cores read while the till waits anyway. The next values() takes that read when it is for the
    /// same store and the cache was not written or cleared since; otherwise it reads again. What was read
    /// is held until then, or until dropReadAhead().
    void readAhead(qint64 storeId);
    /// Lets go of a read started by readAhead(): the catalogue came from the server instead.
    void dropReadAhead() { ahead.reset(); }
    /// Whether a read started by readAhead() is held and finished.
    [[nodiscard]] bool isReadAheadDone() const { return ahead && ahead->read.isReady(); }
    [[nodiscard]] QCoro::Task<Status> clear(qint64 storeId);

private:
    /// Whether readCachedProducts decrypts the rows it hands out, or leaves that to the caller (who may
    /// spread it over several threads).
    enum class Decrypt { Here, ByCaller };
    /// Hands each readable cached product's JSON text to `take`, which answers whether it could use it.
    QCoro::Task<Status> readCachedProducts(qint64 storeId, std::function<bool(QByteArray)> take,
                                           Decrypt decrypt = Decrypt::Here);
    struct ProductRow {
        Json id;         // bound as the row's id, as sent
        QByteArray json; // the record's text, encrypted as it is written
    };
    QCoro::Task<Status> writeProductRows(std::vector<ProductRow> rows, qint64 storeId);
    QCoro::Task<Result<std::vector<Product>>> readValues(qint64 storeId);

    struct ReadAhead {
        qint64 storeId = 0;
        quint64 changes = 0; // `changes` when the read started
        QCoro::Task<Result<std::vector<Product>>> read;
    };

    LocalDatabase &file;
    std::optional<ReadAhead> ahead;
    quint64 changes = 0; // goes up with every write or clear of the cache
};
