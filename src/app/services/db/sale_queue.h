#pragma once

#include "core/util/result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class LocalDatabase;

/// The cash sales made without the server, each under its reference, until they are sent: "pending" while
/// they wait, "failed" once the server refused one for its stock.
class SaleQueue {
public:
    using Json = nlohmann::ordered_json;

    explicit SaleQueue(LocalDatabase &file) : file(file) {}

    /// Queues a sale body under its reference; a reference already queued keeps its first row.
    [[nodiscard]] QCoro::Task<Status> add(QString reference, Json payload, qint64 storeId);
    /// The store's queued sales with status "pending" / "failed", oldest first. Each is a map of the row's
    /// columns ("id", "client_reference_id", "payload", "created_at", "status", "last_error", "store_id")
    /// whose "payload" is the decrypted JSON text, or null when it cannot be decrypted.
    [[nodiscard]] QCoro::Task<Result<Json>> pending(qint64 storeId);
    [[nodiscard]] QCoro::Task<Result<Json>> failed(qint64 storeId);
    /// Number of the store's queued sales with status "pending" / "failed", without decrypting them.
    [[nodiscard]] QCoro::Task<Result<int>> pendingCount(qint64 storeId);
    [[nodiscard]] QCoro::Task<Result<int>> failedCount(qint64 storeId);
    // The next three select the row by its reference alone, whatever its store.
    [[nodiscard]] QCoro::Task<Status> markFailed(QString reference, QString error);
    [[nodiscard]] QCoro::Task<Status> retry(QString reference);
    [[nodiscard]] QCoro::Task<Status> remove(QString reference);

    /// Goes up whenever a sale becomes pending (queued, or put back after a failure), so a running
    /// synchronisation can tell that the queue it read is no longer complete.
    [[nodiscard]] quint64 generation() const { return becamePending; }

private:
    QCoro::Task<Result<Json>> salesWithStatus(const char *status, qint64 storeId);
    QCoro::Task<Result<int>> countWithStatus(const char *status, qint64 storeId);
    QCoro::Task<Result<Json>> decryptPendingRows(Json rows);
    Status runOnReference(const char *sql, const QString &reference, const std::optional<QString> &text,
                          const QString &what);

    LocalDatabase &file;
    quint64 becamePending = 0;
};
