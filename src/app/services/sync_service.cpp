#include "services/sync_service.h"

#include "core/logging.h"
#include "services/api/api_service.h"
#include "services/local_db_service.h"

#include <QLockFile>
#include <QPointer>

namespace {
using Json = SyncService::Json;

QString textOf(const Json &object, const char *key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

ResultError interrupted() {
    return ResultError{QStringLiteral("Sinkronisasi terhenti: database lokal sudah ditutup.")};
}

// One pass over the queue as it is now.
QCoro::Task<Result<int>> sendQueuedSales(QPointer<ApiService> api, QPointer<LocalDbService> db) {
    if (!api)
        co_return interrupted();
    const auto token = co_await api->getToken();
    if (!token || token->isEmpty())
        co_return 0;
    if (!api)
        co_return interrupted();
    const auto storeId = api->getStoreId();
    if (!storeId)
        co_return 0;
    if (!db)
        co_return interrupted();
    const auto sales = co_await db->getPendingSales(*storeId);
    if (!sales)
        co_return sales.failure();
    int sent = 0;
    for (const QueuedSale &sale : sales.value()) {
        const QString reference = sale.reference;
        if (reference.isEmpty())
            continue;
        if (!sale.body)
            continue; // unreadable: it stays queued, is never deleted by the system, and is told
        Json payload = *sale.body;

        if (!api)
            co_return interrupted();
        const Json result = co_await api->syncOfflineCheckout(std::move(payload));
        if (!db)
            co_return interrupted();
        if (result.is_object() && result.value("success", false) == true) {
            const auto deleted = co_await db->deletePendingSale(reference);
            if (deleted) {
                ++sent;
            } else {
                // The server has it; the next run sends the same body with the same reference, which the
                // server recognises.
                qCWarning(lcSync).noquote() << "accepted sale" << reference
                                            << "could not be removed from the queue:" << deleted.error();
            }
            continue;
        }
        const QString message = textOf(result, "message");
        if (SyncService::isStockRefusal(ApiService::errorCode(result), message)) {
            const auto marked = co_await db->markPendingSaleFailed(reference, message);
            if (!marked)
                qCWarning(lcSync).noquote()
                    << "refused sale" << reference << "stays pending:" << marked.error();
        }
        if (!db)
            co_return interrupted();
    }
    co_return sent;
}

// Passes until no sale became pending during the last one, so a request that joined this run is served by
// a read of the queue made after the request.
QCoro::Task<Result<int>> runUntilCurrent(QPointer<ApiService> api, QPointer<LocalDbService> db) {
    int total = 0;
    for (bool first = true;; first = false) {
        if (!db)
            co_return interrupted();
        const quint64 seen = db->pendingGeneration();
        const auto pass = co_await sendQueuedSales(api, db);
        if (!pass) {
            if (first)
                co_return pass;
            qCWarning(lcSync).noquote() << "sync pass failed:" << pass.error();
            co_return total;
        }
        total += pass.value();
        if (!db || db->pendingGeneration() == seen)
            co_return total;
    }
}
} // namespace

SyncService::SyncService(ApiService &api, LocalDbService &db, QObject *parent)
    : QObject(parent), api(api), db(db) {}

QCoro::Task<Result<int>> SyncService::syncPendingSales() {
    QPointer<SyncService> self(this);
    if (running) {
        // Woken by the run itself, once, with that run's outcome. Waiting for the runFinished signal instead
        // would wake this caller a second time when another run ends before the first wake-up is delivered
        // (a run over an empty queue ends without waiting at all), resuming a finished coroutine.
        JoinedRun joined{*this, {}, std::nullopt};
        co_return co_await joined;
    }
    running = true;
    // Two programs on one profile (a second window, a restart while the first still ends) must not both
    // send the queue: a sale read by both would go out twice. The lock belongs to this process, so one
    // killed mid-run leaves a lock the next run finds stale and takes over.
    QLockFile otherPrograms(db.databasePath() + QStringLiteral(".sync-lock"));
    otherPrograms.setStaleLockTime(0);
    if (!otherPrograms.tryLock(0)) {
        qCInfo(lcSync) << "another program on this profile is sending the queue; this run leaves it to it";
        finishRun(0);
        co_return 0;
    }
    const Result<int> result = co_await runUntilCurrent(&api, &db);
    otherPrograms.unlock(); // before anyone is told: a run started on the news is this program's own
    if (self)
        self->finishRun(result);
    co_return result;
}

void SyncService::JoinedRun::await_suspend(std::coroutine_handle<> caller) {
    handle = caller;
    service.joined.push_back(this);
}

Result<int> SyncService::JoinedRun::await_resume() const {
    return outcome.value_or(Result<int>(0));
}

void SyncService::finishRun(const Result<int> &result) {
    running = false;
    // Taken out first: a woken caller may start the next run, whose callers must wait for that one.
    const std::vector<JoinedRun *> waiting = std::exchange(joined, {});
    QPointer<SyncService> self(this);
    for (JoinedRun *caller : waiting) {
        caller->outcome = result;
        caller->handle.resume();
    }
    if (self)
        emit runFinished(result.ok() ? result.value() : 0, result.error(), !result.ok());
}

QCoro::Task<Result<int>> SyncService::pendingCount() {
    const auto storeId = api.getStoreId();
    if (!storeId)
        co_return 0;
    co_return co_await db.pendingSaleCount(*storeId);
}

QCoro::Task<Result<int>> SyncService::failedCount() {
    const auto storeId = api.getStoreId();
    if (!storeId)
        co_return 0;
    co_return co_await db.failedSaleCount(*storeId);
}

QCoro::Task<Result<QList<QueuedSale>>> SyncService::failedSales() {
    const auto storeId = api.getStoreId();
    if (!storeId)
        co_return QList<QueuedSale>();
    co_return co_await db.getFailedSales(*storeId);
}

QCoro::Task<Result<int>> SyncService::unreadableCount() {
    const auto storeId = api.getStoreId();
    if (!storeId)
        co_return 0;
    const auto sales = co_await db.getPendingSales(*storeId);
    if (!sales)
        co_return sales.failure();
    int unreadable = 0;
    for (const QueuedSale &sale : sales.value())
        unreadable += sale.state == QueuedSale::State::Pending && !sale.isReadable() ? 1 : 0;
    co_return unreadable;
}

bool SyncService::isStockRefusal(ErrorCode code, const QString &message) {
    if (!ErrorCodes::isServerRefusal(code))
        return false;
    const QString lower = message.toLower();
    for (const char *word : {"stok", "stock", "tersedia", "habis"}) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

