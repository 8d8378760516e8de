#pragma once

#include "core/util/result.h"
#include "models/product.h"
#include "services/db/customer_cache.h"
#include "services/db/local_database.h"
#include "services/db/product_cache.h"
#include "services/db/sale_queue.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

class AppDirectories;
class SecureStorage;

/// The application's local database: per store, an encrypted copy of the product list (ProductCache) and
/// of the customers seen, the customers created offline (CustomerCache), and the queue of cash sales made
/// offline (SaleQueue), all in one file (LocalDatabase). Record fields are encrypted with LocalCrypto; keys
/// (store id, record id, reference, status, time) stay in the clear so rows are selected without
/// decrypting. Every query on cached or queued data is limited to one store id.
///
/// The composition root owns the one instance and hands it to whoever needs it. Statements never span a
/// wait, so operations that overlap in time cannot interleave inside one another's statements or
/// transactions. The operations below are the parts' own, under the names the callers know.
class LocalDbService : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    static constexpr int schemaVersion = LocalDatabase::schemaVersion;
    static constexpr auto fileName = LocalDatabase::fileName;

    LocalDbService(AppDirectories &directories, SecureStorage &secureStorage, QObject *parent = nullptr)
        : QObject(parent), file(directories, secureStorage) {}

    [[nodiscard]] QString databasePath() const { return file.databasePath(); }
    [[nodiscard]] LocalCrypto &crypto() { return file.crypto(); }
    [[nodiscard]] QCoro::Task<Status> initDb() { return file.initDb(); }

    [[nodiscard]] ProductCache &products() { return productCache; }
    [[nodiscard]] CustomerCache &customers() { return customerCache; }
    [[nodiscard]] SaleQueue &sales() { return saleQueue; }

    // --- product cache ---
    [[nodiscard]] QCoro::Task<Status> saveProductsToCache(Json products, qint64 storeId) {
        return productCache.save(std::move(products), storeId);
    }
    [[nodiscard]] QCoro::Task<Status> saveProductsToCache(const std::vector<Product> &products, qint64 storeId) {
        return productCache.save(products, storeId);
    }
    [[nodiscard]] QCoro::Task<Result<Json>> getCachedProducts(qint64 storeId) { return productCache.records(storeId); }
    [[nodiscard]] QCoro::Task<Result<std::vector<Product>>> getCachedProductValues(qint64 storeId) {
        return productCache.values(storeId);
    }
    [[nodiscard]] QCoro::Task<Status> clearProductCache(qint64 storeId) { return productCache.clear(storeId); }

    // --- customers ---
    [[nodiscard]] QCoro::Task<Status> saveCustomersToCache(Json customers, qint64 storeId) {
        return customerCache.save(std::move(customers), storeId);
    }
    [[nodiscard]] QCoro::Task<Result<Json>> searchCachedCustomers(QString query, qint64 storeId) {
        return customerCache.search(std::move(query), storeId);
    }
    [[nodiscard]] QCoro::Task<Result<Json>> saveOfflineCustomer(std::optional<QString> name,
                                                                std::optional<QString> phone,
                                                                std::optional<QString> email,
                                                                std::optional<QString> address, qint64 storeId) {
        return customerCache.saveOffline(std::move(name), std::move(phone), std::move(email), std::move(address),
                                         storeId);
    }

    // --- queued sales ---
    [[nodiscard]] QCoro::Task<Status> savePendingSale(QString reference, Json body, std::optional<SaleReceipt> receipt,
                                                      qint64 storeId) {
        return saleQueue.add(std::move(reference), std::move(body), std::move(receipt), storeId);
    }
    [[nodiscard]] QCoro::Task<Result<QList<QueuedSale>>> getPendingSales(qint64 storeId) {
        return saleQueue.pending(storeId);
    }
    [[nodiscard]] QCoro::Task<Result<QList<QueuedSale>>> getFailedSales(qint64 storeId) {
        return saleQueue.failed(storeId);
    }
    [[nodiscard]] QCoro::Task<Result<int>> pendingSaleCount(qint64 storeId) { return saleQueue.pendingCount(storeId); }
    [[nodiscard]] QCoro::Task<Result<int>> failedSaleCount(qint64 storeId) { return saleQueue.failedCount(storeId); }
    [[nodiscard]] QCoro::Task<Status> markPendingSaleFailed(QString reference, QString error) {
        return saleQueue.markFailed(std::move(reference), std::move(error));
    }
    [[nodiscard]] QCoro::Task<Status> retryFailedSale(QString reference) { return saleQueue.retry(std::move(reference)); }
    [[nodiscard]] QCoro::Task<Status> deletePendingSale(QString reference) {
        return saleQueue.remove(std::move(reference));
    }
    [[nodiscard]] quint64 pendingGeneration() const { return saleQueue.generation(); }

private:
    LocalDatabase file;
    ProductCache productCache{file};
    CustomerCache customerCache{file};
    SaleQueue saleQueue{file};
};
