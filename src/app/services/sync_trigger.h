#pragma once

#include "platform/connectivity.h"

#include <QCoro/QCoroTask>
#include <QObject>

class SyncService;

/// The application root's automatic synchronisation: on every connectivity change to a state with a
/// connection it runs SyncService::syncPendingSales and, when sales were sent, writes
/// "<count> transaksi tersinkron" to the diagnostic log. Nothing is shown to the user and a failed run is
/// not reported. The composition root makes one when the application starts and keeps it for the
/// application's lifetime.
class SyncTrigger : public QObject {
    Q_OBJECT
public:
    SyncTrigger(Connectivity &connectivity, SyncService &sync, QObject *parent = nullptr);

signals:
    /// A run started by this trigger has ended (tests wait for it).
    void runFinished();

private:
    void onConnectivityChanged(const QList<Connectivity::Kind> &kinds);
    QCoro::Task<> syncOfflineTransactions();

    SyncService &sync;
};
