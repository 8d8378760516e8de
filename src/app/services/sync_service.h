#pragma once

#include "core/util/result.h"
#include "models/queued_sale.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <coroutine>
#include <optional>
#include <vector>
#include <nlohmann/json.hpp>

class ApiService;
class LocalDbService;

/// Sends the cash sales queued offline (LocalDbService) to the store server, oldest first and one at a
/// time: a sale the server accepts is deleted from the queue, one refused for lack of stock is set aside
/// as failed, every other outcome leaves it queued for the next run. Each queued body is sent unchanged,
/// so its "client_reference_id" lets the server recognise a sale it has already recorded.
///
/// Runs never overlap, not even between two programs on one profile: a run finding another program's run
/// going sends nothing and answers 0. Within a program, a run requested while one is going joins it, and
/// that run reads the queue again before it ends whenever a sale became pending after its last read. A
/// queued sale is therefore never sent by two runs at once, and no request is left with a queue read from
/// before it was made.
class SyncService : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    SyncService(ApiService &api, LocalDbService &db, QObject *parent = nullptr);

    /// The number of sales the server accepted in this run; 0 without a token or a store id. Fails only
    /// when the queue itself cannot be read.
    [[nodiscard]] QCoro::Task<Result<int>> syncPendingSales();
    /// Queued sales of the current store with status "pending" / "failed"; 0 without a store id.
    [[nodiscard]] QCoro::Task<Result<int>> pendingCount();
    [[nodiscard]] QCoro::Task<Result<int>> failedCount();
    /// The current store's failed sales, oldest first; empty without a store id.
    [[nodiscard]] QCoro::Task<Result<QList<QueuedSale>>> failedSales();
    /// Pending sales of the current store that can never be sent as they are: their body does not decrypt
    /// with this device's key (the key was lost and a new one made) or is not a sale. They stay queued,
    /// are never sent nor counted as waiting, and the cashier is told; 0 without a store id.
    [[nodiscard]] QCoro::Task<Result<int>> unreadableCount();

    /// Whether the server refused the sale for its stock: a refusal whose message speaks of stock ("stok",
    /// "stock", "tersedia", "habis"; any letter case). A failure to reach the server or to read its answer
    /// never is, even when its description happens to contain one of those words (a time-out is "Waktu
    /// tunggu habis ...").
    [[nodiscard]] static bool isStockRefusal(ErrorCode code, const QString &message);

    /// Whether a run is going now.
    [[nodiscard]] bool isRunning() const { return running; }

signals:
    /// A run has ended; requests that joined it take its outcome from here.
    void runFinished(int count, QString error, bool failed);

private:
    // A caller that joined the run going: resumed by that run when it ends, exactly once.
    struct JoinedRun {
        SyncService &service;
        std::coroutine_handle<> handle;
        std::optional<Result<int>> outcome;
        [[nodiscard]] bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> caller);
        [[nodiscard]] Result<int> await_resume() const;
    };
    void finishRun(const Result<int> &result);

    ApiService &api;
    LocalDbService &db;
    bool running = false;
    std::vector<JoinedRun *> joined;
};
