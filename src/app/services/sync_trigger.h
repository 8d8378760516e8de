#pragma once

#include "platform/connectivity.h"

#include <QCoro/QCoroTask>
#include <QObject>

/// The application root's automatic synchronisation: on every connectivity change to a state with a
/// connection it runs SyncService::syncPendingSales and, when sales were sent, writes
/// "<count> transaksi tersinkron" to the diagnostic log. Nothing is shown to the user and a failed run is
/// not reported. Create one with the root and keep it for the application's lifetime:
/// `new SyncTrigger(AppServices::current().connectivity(), rootObject)`.
class SyncTrigger : public QObject {
    Q_OBJECT
public:
    explicit SyncTrigger(Connectivity &connectivity, QObject *parent = nullptr);

signals:
    /// A run started by this trigger has ended (tests wait for it).
    void runFinished();

private:
    void onConnectivityChanged(const QList<Connectivity::Kind> &kinds);
    QCoro::Task<> syncOfflineTransactions();
};
