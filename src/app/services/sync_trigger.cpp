/*
 * Starts a sync of the queued sales on each connectivity change whose kinds do not include None.
 * The coroutine runs detached: its outcome goes only to the log, and runFinished follows success
 * and failure alike.
 */
#include "services/sync_trigger.h"

#include "core/logging.h"
#include "services/sync_service.h"

#include <QPointer>

SyncTrigger::SyncTrigger(Connectivity &connectivity, SyncService &sync, QObject *parent)
    : QObject(parent), sync(sync) {
    connect(&connectivity, &Connectivity::changed, this, &SyncTrigger::onConnectivityChanged);
}

void SyncTrigger::onConnectivityChanged(const QList<Connectivity::Kind> &kinds) {
    if (!kinds.contains(Connectivity::Kind::None))
        (void)syncOfflineTransactions();
}

QCoro::Task<> SyncTrigger::syncOfflineTransactions() {
    // The trigger may be destroyed during the wait; the pointer is then null and nothing is
    // emitted.
    QPointer<SyncTrigger> self = this;
    const auto synced = co_await sync.syncPendingSales();
    if (synced && synced.value() > 0)
        qCInfo(lcSync).noquote() << QStringLiteral("%1 transaksi tersinkron").arg(synced.value());
    else if (!synced)
        qCDebug(lcSync).noquote() << "automatic sync failed:" << synced.error();
    if (self)
        emit self->runFinished();
}
