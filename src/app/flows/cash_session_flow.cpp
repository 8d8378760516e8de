/*
 * Opens or closes the cash session from one dialog and reports the new state as an optional: true
 * for open, false for closed, none when this flow has no change to report. `run` gets the choice
 * and the amount, then hands over to `openSession` or `closeSession`. A close first empties the
 * offline queue, then asks the server, clears the local cache and shows the Z-report. The flow can
 * be destroyed during a wait, so a `QPointer` is tested after the waits before `deps` is used
 * again.
 */
#include "flows/cash_session_flow.h"

#include "models/z_report_summary.h"

#include "core/util/json_readers.h"
#include "core/util/rupiah.h"
#include "dialogs/cash_session_controller.h"
#include "platform/connectivity.h"
#include "core/ui.h"
#include "services/api/api_service.h"
#include "services/cash_session_cache.h"
#include "services/cash_session_opener.h"
#include "services/sync_service.h"

#include <QPointer>

namespace {
using Json = nlohmann::ordered_json;
}

QCoro::Task<std::optional<bool>> CashSessionFlow::run() {
    QPointer<CashSessionFlow> self(this);
    const auto dialog = std::make_shared<CashSessionController>(deps.ui);
    const auto answer = co_await deps.ui.askLive(DialogKind::CashSession, dialog);
    // No answer means the dialog was left without a choice, so the caller must keep the state it
    // had.
    if (!self || !answer)
        co_return std::nullopt;
    if (answer->action == CashSessionChoice::Action::Open)
        co_return co_await openSession(answer->amount);
    co_return co_await closeSession(answer->amount);
}

QCoro::Task<std::optional<bool>> CashSessionFlow::openSession(double amount) {
    QPointer<CashSessionFlow> self(this);
    deps.ui.showSnack(QStringLiteral("Memproses Buka Kasir..."));
    CashSessionOpener opener(deps.api, deps.cashSession);
    // `InCache` lets the device remember the open session, which the checkout relies on when it is
    // offline.
    const CashSessionOpener::Opened opened = co_await opener.open(amount, CashSessionOpener::Remember::InCache);
    if (!self)
        co_return std::nullopt;
    if (!opened.ok) {
        deps.ui.showSnack(QStringLiteral("Gagal: ") + opened.message, SnackKind::Error);
        co_return std::nullopt;
    }
    deps.ui.showSnack(QStringLiteral("Berhasil Buka Kasir. Modal: ") + Rupiah::format(amount));
    co_return true;
}

// Runs in two steps: send the queue if there is a connection, then count what is left whether or
// not anything was sent. It returns false when the flow has gone, which stops the close as well.
QCoro::Task<bool> CashSessionFlow::sendQueueBeforeClosing() {
    QPointer<CashSessionFlow> self(this);
    if (Connectivity::isConnected(deps.connectivity.current())) {
        const auto pending = co_await deps.sync.pendingCount();
        if (!self)
            co_return false;
        if (pending.ok() && pending.value() > 0) {
            deps.ui.showSnack(QStringLiteral("Mengirim transaksi offline sebelum tutup kasir..."));
            (void)co_await deps.sync.syncPendingSales();
            if (!self)
                co_return false;
        }
    }
    // Counted afresh, as the sync above may have sent only some of the sales and the first count
    // is out of date by now.
    const auto pending = co_await deps.sync.pendingCount();
    if (!self)
        co_return false;
    const auto failed = co_await deps.sync.failedCount();
    if (!self)
        co_return false;
    // Failed sales count too, since they are not on the server either: 2 pending and 1 failed ask
    // about 3 transactions.
    const int left = (pending.ok() ? pending.value() : 0) + (failed.ok() ? failed.value() : 0);
    if (left == 0)
        co_return true;
    const bool closeAnyway = co_await deps.ui.confirm(
        QStringLiteral("Transaksi Belum Terkirim"),
        QStringLiteral("Masih ada %1 transaksi offline yang belum terkirim ke server. Transaksi itu tidak akan "
                       "masuk laporan sesi ini. Tutup kasir sekarang?")
            .arg(left),
        QStringLiteral("Tutup Kasir"), QStringLiteral("Batal"), true);
    co_return self && closeAnyway;
}

QCoro::Task<std::optional<bool>> CashSessionFlow::closeSession(double amount) {
    QPointer<CashSessionFlow> self(this);
    // Must come before the close request: a sale sent after it would miss this session's report.
    const bool goOn = co_await sendQueueBeforeClosing();
    if (!self || !goOn)
        co_return std::nullopt;
    deps.ui.showSnack(QStringLiteral("Memproses Tutup Kasir..."));
    const Json result = co_await deps.api.closeCashSession(amount);
    if (!self)
        co_return std::nullopt;
    if (!JsonRead::isTrue(result, "success")) {
        // A close whose answer was lost on the way back (a time-out, a cut connection) has still closed the
        // session, and every later try is refused for want of an open one. The server's latest session
        // tells: when it is closed, the cashier gets its report instead of an error they cannot get past.
        const Json latest = co_await deps.api.getCashSessionSummary();
        if (!self)
            co_return std::nullopt;
        const Json *data = JsonRead::member(latest, "data");
        // The close counts as done only when the answer succeeded and its session has a
        // `closed_at`. A session without one is still open, so the first error is shown and the
        // cache is left alone.
        if (JsonRead::isTrue(latest, "success") && data && data->is_object() &&
            JsonRead::isPresent(*data, "closed_at")) {
            // The same clean-up as after a normal close; otherwise the device would go on taking
            // offline payments for a session that has ended.
            deps.cashSession.clear();
            deps.ui.showSnack(QStringLiteral("Sesi kasir sudah ditutup. Ini laporannya."));
            showZReport(*data);
            co_return false;
        }
        deps.ui.showSnack(QStringLiteral("Gagal: ") + JsonRead::textOr(result, "message", QString()), SnackKind::Error);
        co_return std::nullopt;
    }
    deps.cashSession.clear();
    deps.ui.showSnack(QStringLiteral("Berhasil Tutup Kasir. Uang Fisik: ") + Rupiah::format(amount));
    const Json summary = co_await deps.api.getCashSessionSummary();
    // False rather than none here: the server has closed the session already, so the result holds
    // even if the flow has gone.
    if (!self)
        co_return false;
    const Json *data = JsonRead::member(summary, "data");
    // The report is an extra at this point. If the summary fails, the screen is not opened, but
    // the session is still reported as closed.
    if (JsonRead::isTrue(summary, "success") && data && data->is_object())
        showZReport(*data);
    co_return false;
}

void CashSessionFlow::showZReport(const Json &summary) {
    (void)deps.ui.push(Screen::ZReport, ZReportSummary::fromJson(summary).asScreenArguments());
}
