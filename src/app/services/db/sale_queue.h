#pragma once

#include "core/util/result.h"
#include "models/queued_sale.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

class LocalDatabase;

/// The cash sales made without the server, each under its reference, until they are sent: "pending" while
/// they wait, "failed" once the server refused one for its stock.
class SaleQueue {
public:
    using Json = nlohmann::ordered_json;

    explicit SaleQueue(LocalDatabase &file) : file(file) {}

    /// Queues the sale `body` (as the server will take it) with the receipt the customer got under its
    /// reference; a reference already queued keeps its first row.
    [[nodiscard]] QCoro::Task<Status> add(QString reference, Json body, std::optional<SaleReceipt> receipt,
                                          qint64 storeId);
    /// The store's queued sales that are pending / failed, oldest first. A sale whose stored body cannot
    /// be decrypted or read is handed out without a body; a body stored before encryption is encrypted
    /// in place on the way.
    [[nodiscard]] QCoro::Task<Result<QList<QueuedSale>>> pending(qint64 storeId);
    [[nodiscard]] QCoro::Task<Result<QList<QueuedSale>>> failed(qint64 storeId);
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
    struct StoredSale {
        QueuedSale sale;
        QByteArray payload; // as stored: encrypted, or plain from before encryption
    };
    QCoro::Task<Result<QList<QueuedSale>>> salesWithStatus(const char *status, qint64 storeId);
    QCoro::Task<Result<int>> countWithStatus(const char *status, qint64 storeId);
    QCoro::Task<Result<QList<QueuedSale>>> readPayloads(std::vector<StoredSale> rows);
    Status runOnReference(const char *sql, const QString &reference, const std::optional<QString> &text,
                          const QString &what);

    LocalDatabase &file;
    quint64 becamePending = 0;
};
