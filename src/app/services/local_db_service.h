#pragma once

#include "models/product.h"

#include <functional>
#include <vector>

#include "core/util/result.h"
#include "services/db/sqlite_db.h"
#include "services/local_crypto.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class AppDirectories;
class SecureStorage;

/// The application's local SQLite database "pos_offline.db" in the per-user application data directory:
/// per store, an encrypted copy of the product list and of the customers seen, the customers created
/// offline, and the queue of cash sales made offline. Record fields are encrypted with LocalCrypto; keys
/// (store id, record id, reference, status, time) stay in the clear so rows are selected without
/// decrypting. Every query on cached or queued data is limited to one store id.
///
/// The composition root owns the one instance and hands it to whoever needs it; it opens the
/// file on first use and keeps it open. Statements never span a wait, so operations that overlap in time
/// cannot interleave inside one another's statements or transactions.
class LocalDbService : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    static constexpr int schemaVersion = 5;
    static constexpr auto fileName = "pos_offline.db";

    LocalDbService(AppDirectories &directories, SecureStorage &secureStorage, QObject *parent = nullptr);
    ~LocalDbService() override;

    /// The database service of the current composition root.

    [[nodiscard]] QString databasePath() const;
    [[nodiscard]] LocalCrypto &crypto() { return fieldCrypto; }

    /// Opens the file (creating or upgrading it to schema version 5) unless it is open already. A file
    /// written by a newer version of the application is left untouched and reported as an error.
    [[nodiscard]] QCoro::Task<Status> initDb();

    // --- product cache ---
    /// Replaces the store's cached product list (a JSON array of product maps) in one transaction: on any
    /// failure the previous list stays as it was.
    [[nodiscard]] QCoro::Task<Status> saveProductsToCache(Json products, qint64 storeId);
    /// The same for products already read: each row is the product's own record text.
    [[nodiscard]] QCoro::Task<Status> saveProductsToCache(const std::vector<Product> &products, qint64 storeId);
    /// The store's cached product maps. Rows that cannot be read are left out; plain-text rows are
    /// encrypted in place on the way.
    [[nodiscard]] QCoro::Task<Result<Json>> getCachedProducts(qint64 storeId);
    /// The same rows read straight into the catalogue's values, without building JSON maps.
    [[nodiscard]] QCoro::Task<Result<std::vector<Product>>> getCachedProductValues(qint64 storeId);
    [[nodiscard]] QCoro::Task<Status> clearProductCache(qint64 storeId);

    // --- customers ---
    /// Adds or replaces each customer map (a JSON array) that has an "id"; the others are skipped.
    [[nodiscard]] QCoro::Task<Status> saveCustomersToCache(Json customers, qint64 storeId);
    /// At most 10 cached customers of the store whose name or phone contains `query` (any letter case);
    /// an empty query matches everyone. Rows that cannot be read are left out.
    [[nodiscard]] QCoro::Task<Result<Json>> searchCachedCustomers(QString query, qint64 storeId);
    /// Stores a customer created offline (id "local-<microseconds>") and returns its map:
    /// {"id", "local_id", "name", "phone", "email", "address", "points": 0, "offline": true}.
    [[nodiscard]] QCoro::Task<Result<Json>>
    saveOfflineCustomer(std::optional<QString> name, std::optional<QString> phone,
                        std::optional<QString> email, std::optional<QString> address, qint64 storeId);

    // --- queued sales ---
    /// Queues a sale body under its reference; a reference already queued keeps its first row.
    [[nodiscard]] QCoro::Task<Status> savePendingSale(QString reference, Json payload, qint64 storeId);
    /// The store's queued sales with status "pending" / "failed", oldest first. Each is a map of the row's
    /// columns ("id", "client_reference_id", "payload", "created_at", "status", "last_error", "store_id")
    /// whose "payload" is the decrypted JSON text, or null when it cannot be decrypted.
    [[nodiscard]] QCoro::Task<Result<Json>> getPendingSales(qint64 storeId);
    [[nodiscard]] QCoro::Task<Result<Json>> getFailedSales(qint64 storeId);
    /// Number of the store's queued sales with status "pending" / "failed", without decrypting them.
    [[nodiscard]] QCoro::Task<Result<int>> pendingSaleCount(qint64 storeId);
    [[nodiscard]] QCoro::Task<Result<int>> failedSaleCount(qint64 storeId);
    // The next three select the row by its reference alone, whatever its store.
    [[nodiscard]] QCoro::Task<Status> markPendingSaleFailed(QString reference, QString error);
    [[nodiscard]] QCoro::Task<Status> retryFailedSale(QString reference);
    [[nodiscard]] QCoro::Task<Status> deletePendingSale(QString reference);

    /// Goes up whenever a sale becomes pending (queued, or put back after a failure), so a running
    /// synchronisation can tell that the queue it read is no longer complete.
    [[nodiscard]] quint64 pendingGeneration() const { return generation; }

private:
    Status ensureOpen();
    /// Hands each readable cached product's JSON text to `take`, which answers whether it could use it.
    /// Whether readCachedProducts decrypts the rows it hands out, or leaves that to the caller (who may
    /// spread it over several threads).
    enum class Decrypt { Here, ByCaller };
    QCoro::Task<Status> readCachedProducts(qint64 storeId, std::function<bool(QByteArray)> take,
                                           Decrypt decrypt = Decrypt::Here);
    struct ProductRow {
        Json id;         // bound as the row's id, as sent
        QByteArray json; // the record's text, encrypted as it is written
    };
    QCoro::Task<Status> writeProductRows(std::vector<ProductRow> rows, qint64 storeId);
    Status migrate(std::int64_t fromVersion);
    [[nodiscard]] ResultError sqlError(const QString &what) const;
    QCoro::Task<Result<Json>> salesWithStatus(const char *status, qint64 storeId);
    QCoro::Task<Result<int>> countWithStatus(const char *status, qint64 storeId);
    QCoro::Task<Result<Json>> decryptPendingRows(Json rows);
    Status runOnReference(const char *sql, const QString &reference, const std::optional<QString> &text,
                               const QString &what);

    AppDirectories &directories;
    LocalCrypto fieldCrypto;
    SqliteDatabase db;
    quint64 generation = 0;
};
