/*
 * Keeps the state behind a sync badge: whether the device is online, how many sales are pending or
 * failed, and whether a sync runs. A timer and successful syncs reread the counts, and a
 * connectivity change that leaves the device online starts a sync. Colour, icon and label derive
 * from these fields, and changed() announces updates. A tap lists the failed sales if there are
 * some, else syncs; the dialog's answer deletes or retries one sale. The coroutines check a
 * QPointer after a wait before they touch members, since the object may be destroyed meanwhile.
 */
#include "core/widgets/sync_status_indicator.h"

#include "core/logging.h"
#include "main/app_services.h"
#include "platform/ui.h"
#include "services/local_db_service.h"
#include "services/sync_service.h"

#include <QPointer>

namespace {
using Json = nlohmann::ordered_json;

// Gives an empty text for a non-object, a missing key and null alike, so callers need a single
// isEmpty test. Values of other kinds come out as JSON writes them: the number 12 gives "12".
QString textOf(const Json &object, const char *key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>())
                           : QString::fromStdString(it->dump());
}

// The title of a failed sale: the reference inside its payload, else the row's, else "-".
QString titleOf(const Json &sale) {
    const auto payloadIt = sale.find("payload");
    if (payloadIt != sale.end() && payloadIt->is_string()) {
        const std::string &text = payloadIt->get_ref<const std::string &>();
        // The payload is JSON stored as text. With exceptions off, a broken one becomes a
        // discarded value, which is not an object, so textOf answers empty and the row's own
        // reference is used.
        const Json payload = Json::parse(text.begin(), text.end(), nullptr, false);
        const QString inside = textOf(payload, "client_reference_id");
        if (!inside.isEmpty())
            return inside;
    }
    const QString row = textOf(sale, "client_reference_id");
    return row.isEmpty() ? QStringLiteral("-") : row;
}
} // namespace

SyncStatusIndicatorState::SyncStatusIndicatorState(QObject *parent)
    : SyncStatusIndicatorState(AppServices::current().connectivity(), AppServices::current().ui(), parent) {}

SyncStatusIndicatorState::SyncStatusIndicatorState(Connectivity &connectivity, Ui &ui, QObject *parent)
    : QObject(parent), ui(ui) {
    online = connectivity.isConnected();
    (void)refreshCounts();
    refreshTimer.setInterval(refreshIntervalMs);
    // The counts are polled, because no signal connected here reports a change in the queue.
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
    // A repeated report of the same kinds is dropped, so it starts no further sync. A change from
    // one connected list of kinds to another passes and syncs again.
    if (lastKinds && *lastKinds == kinds)
        return;
    lastKinds = kinds;
    online = Connectivity::isConnected(kinds);
    emit changed();
    if (online)
        (void)sync();
}

QColor SyncStatusIndicatorState::color() const {
    // The order of the tests is the priority: offline hides failed sales, and failed sales hide
    // pending ones. icon() and label() test in the same order, so keep the three in step or the
    // badge contradicts itself.
    if (!online)
        return QColor(0xFF, 0x98, 0x00); // Material orange
    if (failed > 0)
        return QColor(0xF4, 0x43, 0x36); // Material red
    if (pending > 0)
        return QColor(0x21, 0x96, 0xF3); // Material blue
    return QColor(0x4C, 0xAF, 0x50);     // Material green
}

QString SyncStatusIndicatorState::icon() const {
    if (!online)
        return QStringLiteral("cloud_off");
    if (failed > 0)
        return QStringLiteral("error_outline");
    if (pending > 0)
        return QStringLiteral("cloud_upload");
    return QStringLiteral("cloud_done");
}

QString SyncStatusIndicatorState::label() const {
    if (!online)
        return QStringLiteral("Offline");
    // With 2 failed and 5 pending sales while online, the label is "2 gagal"; the pending ones are
    // not mentioned until no failed sale is left.
    if (failed > 0)
        return QStringLiteral("%1 gagal").arg(failed);
    if (pending > 0)
        return QStringLiteral("%1 menunggu").arg(pending);
    return QStringLiteral("Tersinkron");
}

QString SyncStatusIndicatorState::tooltip() const {
    // Depends on the counts alone, also while offline.
    if (failed > 0)
        return QStringLiteral("Tap untuk lihat transaksi gagal");
    if (pending > 0)
        return QStringLiteral("Tap untuk sinkron sekarang");
    return QStringLiteral("Tersinkron");
}

void SyncStatusIndicatorState::tap() {
    // A tap during a sync does nothing, even when there are failed sales to show.
    if (syncing)
        return;
    if (failed > 0)
        (void)showFailedSales();
    else
        (void)sync();
}

QCoro::Task<> SyncStatusIndicatorState::refreshCounts() {
    QPointer<SyncStatusIndicatorState> self = this;
    const auto pendingNow = co_await SyncService::pendingCount();
    if (!self)
        co_return;
    const auto failedNow = co_await SyncService::failedCount();
    if (!self)
        co_return;
    // Neither count is stored unless both arrived, so the badge keeps its last pair instead of
    // mixing a new number with an old one. One error is logged: that of the pending count if it
    // failed, else that of the failed count.
    if (!pendingNow || !failedNow) {
        qCWarning(lcSync).noquote() << "queue counts unavailable:"
                                    << (pendingNow ? failedNow : pendingNow).error();
        co_return;
    }
    // An unchanged pair sends no signal, so the regular poll does not make the view read
    // everything again for nothing.
    if (pendingNow.value() == pending && failedNow.value() == failed)
        co_return;
    pending = pendingNow.value();
    failed = failedNow.value();
    emit changed();
}

QCoro::Task<> SyncStatusIndicatorState::sync() {
    if (syncing)
        co_return;
    QPointer<SyncStatusIndicatorState> self = this;
    // Set before the wait, so that a tap or a connectivity change arriving meanwhile does not
    // start a second sync.
    syncing = true;
    emit changed();
    const auto result = co_await SyncService::syncPendingSales();
    if (!self)
        co_return;
    // Cleared before the result is looked at, so a failed sync can be started again.
    syncing = false;
    emit changed();
    // A failure leaves the counts as they were; the next timer tick rereads them.
    if (!result) {
        qCWarning(lcSync).noquote() << "sync failed:" << result.error();
        co_return;
    }
    co_await refreshCounts();
}

QCoro::Task<> SyncStatusIndicatorState::showFailedSales() {
    QPointer<SyncStatusIndicatorState> self = this;
    const auto sales = co_await SyncService::failedSales();
    if (!self)
        co_return;
    if (!sales) {
        ui.showSnack(sales.error(), SnackKind::Error);
        co_return;
    }
    QVariantList rows;
    for (const Json &sale : sales.value()) {
        const QString lastError = textOf(sale, "last_error");
        // The reference is the row's own, while the title prefers the one inside the payload, so
        // the two can differ.
        rows.append(QVariantMap{
            {QStringLiteral("reference"), textOf(sale, "client_reference_id")},
            {QStringLiteral("title"), titleOf(sale)},
            {QStringLiteral("subtitle"), lastError.isEmpty() ? QStringLiteral("Gagal sinkron") : lastError}});
    }
    QVariantMap arguments{{QStringLiteral("title"), QStringLiteral("Transaksi gagal (%1)").arg(rows.size())},
                          {QStringLiteral("rows"), rows},
                          {QStringLiteral("deleteTooltip"), QStringLiteral("Hapus")},
                          {QStringLiteral("closeText"), QStringLiteral("Tutup")}};
    if (rows.isEmpty())
        arguments.insert(QStringLiteral("emptyText"), QStringLiteral("Tidak ada transaksi gagal."));
    // Built before the wait: a temporary inside a co_await expression is destroyed twice by this compiler.
    DialogRequest request{QStringLiteral("FailedSales"), arguments};
    const auto answer = co_await ui.ask(std::move(request));
    if (!self || !answer)
        co_return;
    const QVariantMap chosen = answer->toMap();
    // A missing key reads as an empty text, which matches neither action below, so nothing is
    // changed.
    const QString action = chosen.value(QStringLiteral("action")).toString();
    const QString reference = chosen.value(QStringLiteral("reference")).toString();
    LocalDbService &db = LocalDbService::instance();
    if (action == QLatin1String("delete")) {
        const auto deleted = co_await db.deletePendingSale(reference);
        if (!self)
            co_return;
        if (!deleted)
            ui.showSnack(deleted.error(), SnackKind::Error);
        // Runs after a failed delete too, so the badge shows what the queue really holds.
        co_await refreshCounts();
    } else if (action == QLatin1String("retry")) {
        const auto retried = co_await db.retryFailedSale(reference);
        if (!self)
            co_return;
        // Unlike a failed delete, a failed retry stops here: there is nothing new to send.
        if (!retried) {
            ui.showSnack(retried.error(), SnackKind::Error);
            co_return;
        }
        // Reread before the sync, so the badge shows the effect of the retry without waiting for
        // the server.
        co_await refreshCounts();
        // The object may have gone during the refresh, and sync() uses its members. If another
        // sync is already running, the call returns at once and starts none.
        if (self)
            co_await sync();
    }
}
