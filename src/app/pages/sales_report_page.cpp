/*
 * Turns the server's sales summary into the texts and the list that the report screen shows.
 * loadSummary raises the loading flag, stops early when the device is offline, and otherwise
 * awaits the server, then fills either the error or the figures. It emits changed() when it starts
 * and again when it ends, so the view sees both states. Until build has set the pointers, back and
 * loadSummary do nothing.
 */
#include "pages/sales_report_page.h"

#include "core/util/json_readers.h"
#include "core/util/rupiah.h"
#include "platform/connectivity.h"
#include "core/ui.h"
#include "services/api/api_service.h"

#include <QPointer>

SalesReportPageState::SalesReportPageState(QObject *parent) : ViewState(parent) {}

SalesReportPageState::SalesReportPageState(ApiService &api, Connectivity &connectivity, Ui &ui, QObject *parent) : ViewState(parent) {
    build(Deps{api, connectivity, ui});
}

void SalesReportPageState::build(const Deps &deps) {
    api = &deps.api;
    connectivity = &deps.connectivity;
    ui = &deps.ui;
}

void SalesReportPageState::back() {
    if (ui)
        ui->pop();
}


// Compares in lower case, so "SocketException: timed out" matches through "socketexception". The
// offline message set in loadSummary matches through "offline".
bool SalesReportPageState::isConnectionError(const QString &text) {
    const QString lower = text.toLower();
    for (const char *sign : {"offline", "tidak dapat terhubung", "failed host lookup", "socketexception",
                             "clientexception"})
        if (lower.contains(QLatin1String(sign)))
            return true;
    return false;
}

QCoro::Task<> SalesReportPageState::loadSummary() {
    if (!api || !connectivity)
        co_return;
    // The page can be destroyed while the request runs. This pointer then turns null, and it must
    // be checked after the await before any member is touched.
    QPointer<SalesReportPageState> self(this);
    loading = true;
    error.clear();
    emit changed();
    if (!connectivity->isConnected()) {
        loading = false;
        error = QStringLiteral("Anda sedang offline. Laporan memerlukan koneksi internet.");
        emit changed();
        co_return;
    }
    const Json result = co_await api->getSalesSummary();
    if (!self)
        co_return;
    loading = false;
    const Json *data = JsonRead::member(result, "data");
    if (!JsonRead::isTrue(result, "success")) {
        error = ApiService::friendlyError(
            JsonRead::text(result, "message").value_or(QStringLiteral("Gagal memuat laporan")));
    } else if (!data || !data->is_object()) {
        // A success without figures is not a day without sales: showing Rp 0 would mislead.
        error = QStringLiteral("Server tidak mengirim data laporan. Coba lagi nanti.");
    } else {
        // Only this branch replaces the figures, so a failed refresh leaves the earlier ones in
        // place beside the error.
        totalSales = Rupiah::format(JsonRead::realOr(*data, "total_sales", 0));
        transactions = JsonRead::text(*data, "total_transactions").value_or(QStringLiteral("0"));
        recent.setSales(JsonRead::valueOr(*data, "recent_sales", Json::array()));
    }
    emit changed();
}
