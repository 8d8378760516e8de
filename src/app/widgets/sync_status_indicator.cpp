/*
 * Tracks the queue's sync state and turns it into the pill's colour, icon and texts. The timer,
 * connectivity changes and taps start coroutines that wait on the sync service and then update the
 * shared counts, from which the getters derive what is shown. build must come before any of these,
 * because they use the pointers it sets without checking them.
 */
#include "widgets/sync_status_indicator.h"

#include "core/logging.h"
#include "core/theme/app_colors.h"
#include "dialogs/failed_sales_controller.h"
#include "core/ui.h"
#include "services/local_db_service.h"
#include "services/sync_service.h"

#include <QPointer>

SyncStatusIndicatorState::SyncStatusIndicatorState(QObject *parent) : ViewState(parent) {}

SyncStatusIndicatorState::SyncStatusIndicatorState(const Deps &deps, QObject *parent) : ViewState(parent) {
    build(deps);
}

void SyncStatusIndicatorState::build(const Deps &deps) {
    ui = &deps.ui;
    syncService = &deps.sync;
    db = &deps.db;
    colors = &deps.colors;
    Connectivity &connectivity = deps.connectivity;
    // Set before the first refresh, since a QCoro task runs at once up to its first wait.
    online = connectivity.isConnected();
    (void)refreshCounts();
    refreshTimer.setInterval(refreshIntervalMs);
    connect(&refreshTimer, &QTimer::timeout, this, [this] { (void)refreshCounts(); });
    refreshTimer.start();
    connect(&connectivity, &Connectivity::changed, this, &SyncStatusIndicatorState::onConnectivityChanged);
}

void SyncStatusIndicatorState::setShowLabel(bool show) {
    if (show == labelShown)
        return;
    labelShown = show;
    emit showLabelChanged();
}

void SyncStatusIndicatorState::onConnectivityChanged(const QList<Connectivity::Kind> &kinds) {
    // The first signal always passes, as lastKinds is still empty. A later change between two
    // connected kinds also starts a run.
    if (lastKinds && *lastKinds == kinds)
        return;
    lastKinds = kinds;
    online = Connectivity::isConnected(kinds);
    emit changed();
    if (online)
        (void)sync();
}

QColor SyncStatusIndicatorState::color() const {
    // From the palette, so the pill follows dark mode with the rest of the app bar.
    const AppPalette &palette = colors ? colors->palette() : AppPalette::light();
    // The order ranks the states: offline hides failures, and failures hide waiting sales. icon()
    // tests in the same order, so both must change together.
    if (!online)
        return palette.warning;
    if (failed > 0 || unreadable > 0)
        return palette.danger;
    if (pendingCount() > 0)
        return palette.info;
    return palette.success;
}

QString SyncStatusIndicatorState::icon() const {
    if (!online)
        return QStringLiteral("cloud_off");
    if (failed > 0 || unreadable > 0)
        return QStringLiteral("error_outline");
    if (pendingCount() > 0)
        return QStringLiteral("cloud_upload");
    return QStringLiteral("cloud_done");
}

QString SyncStatusIndicatorState::label() const {
    if (!online)
        return QStringLiteral("Offline");
    // Only one count fits: with 2 failed and 1 unreadable the label is "2 gagal".
    if (failed > 0)
        return QStringLiteral("%1 gagal").arg(failed);
    if (unreadable > 0)
        return QStringLiteral("%1 tidak terbaca").arg(unreadable);
    if (pendingCount() > 0)
        return QStringLiteral("%1 menunggu").arg(pendingCount());
    return QStringLiteral("Tersinkron");
}

QString SyncStatusIndicatorState::tooltip() const {
    // Depends on the counts alone, also while offline.
    if (failed > 0 || unreadable > 0)
        return QStringLiteral("Tap untuk lihat transaksi gagal");
    if (pendingCount() > 0)
        return QStringLiteral("Tap untuk sinkron sekarang");
    return QStringLiteral("Tersinkron");
}

void SyncStatusIndicatorState::tap() {
    if (syncing)
        return;
    if (failed > 0 || unreadable > 0)
        (void)showFailedSales();
    else
        (void)sync();
}

QCoro::Task<> SyncStatusIndicatorState::refreshCounts() {
    // The object may be destroyed during a wait, so self is tested after each one before a member
    // is touched.
    QPointer<SyncStatusIndicatorState> self = this;
    const auto pendingNow = co_await syncService->pendingCount();
    if (!self)
        co_return;
    const auto failedNow = co_await syncService->failedCount();
    if (!self)
        co_return;
    // Reading the queue decrypts it, so it is read again only when the queue changed: a row becomes
    // unreadable only with the key, which changes between runs of the program, never during one.
    Result<int> unreadableNow = pendingNow && pendingNow.value() == 0 ? 0 : unreadable;
    // With pending at -1, a first reading of 3 counts the unreadable sales; another 3 reuses that
    // count, and 0 needs no reading.
    if (pendingNow && pendingNow.value() > 0 && pendingNow.value() != pending) {
        unreadableNow = co_await syncService->unreadableCount();
        if (!self)
            co_return;
    }
    if (!pendingNow || !failedNow || !unreadableNow) {
        qCWarning(lcSync).noquote() << "queue counts unavailable:"
                                    << (!pendingNow ? pendingNow : !failedNow ? failedNow : unreadableNow).error();
        co_return;
    }
    if (pendingNow.value() == pending && failedNow.value() == failed && unreadableNow.value() == unreadable)
        co_return;
    // Stored together after the last wait, so a failed reading leaves the old counts whole and a
    // still different pending count is examined again next time.
    pending = pendingNow.value();
    failed = failedNow.value();
    unreadable = unreadableNow.value();
    emit changed();
}

QCoro::Task<> SyncStatusIndicatorState::sync() {
    if (syncing)
        co_return;
    QPointer<SyncStatusIndicatorState> self = this;
    // Set before the wait, so that a tap or connectivity change meanwhile starts no second run.
    syncing = true;
    emit changed();
    const auto result = co_await syncService->syncPendingSales();
    if (!self)
        co_return;
    // Cleared before the result is examined; otherwise a failed run would block all later ones.
    syncing = false;
    emit changed();
    if (!result) {
        qCWarning(lcSync).noquote() << "sync failed:" << result.error();
        co_return;
    }
    co_await refreshCounts();
}

QCoro::Task<> SyncStatusIndicatorState::showFailedSales() {
    QPointer<SyncStatusIndicatorState> self = this;
    const auto sales = co_await syncService->failedSales();
    if (!self)
        co_return;
    if (!sales) {
        ui->showSnack(sales.error(), SnackKind::Error);
        co_return;
    }
    const auto controller = std::make_shared<FailedSalesController>(*db, sales.value(), unreadable);
    const auto answer = co_await ui->askLive(DialogKind::FailedSales, controller);
    if (!self)
        co_return;
    // Refreshed whatever the answer, even when there is none. This waits too, hence the second
    // test of self before a retry starts a run.
    co_await refreshCounts();
    if (self && answer && answer->action == FailedSaleChange::Action::Retry)
        co_await sync();
}
