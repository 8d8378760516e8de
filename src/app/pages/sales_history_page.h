#pragma once

#include "core/view_state.h"
#include "dialogs/sale_detail_controller.h"
#include "models/queued_sale.h"
#include "models/sale_receipt.h"
#include "models/sales_history_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

class ApiService;
class LocalDbService;
class TillSettings;
class Ui;
class UrlLauncher;

/// The sales of the store as the server lists them, narrowed to a date range by four chips, with their
/// count and sum; a sale's lines in a sheet, its receipt printed again through the receipt screen or sent
/// by WhatsApp.
///
/// Cash sales made offline and not sent yet come first, marked "Menunggu sinkron" (or "Gagal sinkron"),
/// read from this device's queue: they can be looked at and reprinted as their first receipt
/// ("INV-OFFLINE"), and are counted apart from the server's sums until they are sent.
/// It joins two sources (the server's history and this device's queue) into one list with one filter, and
/// reprints from either; the sale-detail sheet is SaleDetailController's.
class SalesHistoryPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Range range READ range WRITE setRange NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool loadingReceipt READ isLoadingReceipt NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString queuedText READ queuedText NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    Q_PROPERTY(SalesHistoryModel *sales READ sales CONSTANT)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
public:
    /// The date chips: today, the last 7 days, the last 30 days (each counted from local midnight), or all.
    enum class Range { Today, Last7Days, Last30Days, All };
    Q_ENUM(Range)

    using Json = nlohmann::ordered_json;
    struct Deps {
        ApiService &api;
        LocalDbService &db;
        TillSettings &settings;
        Ui &ui;
        UrlLauncher &launcher;
    };

    /// For QML, which sets `services`.
    explicit SalesHistoryPageState(QObject *parent = nullptr);
    explicit SalesHistoryPageState(const Deps &deps, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps) { this->deps.emplace(deps); }
    ~SalesHistoryPageState() override;

    /// "today", "last7", "last30" or "all".
    [[nodiscard]] Range range() const { return chosen; }
    /// A chip: re-filters what is held (no request); the chip already chosen does nothing.
    void setRange(Range range);
    [[nodiscard]] bool isLoading() const { return loading; }
    [[nodiscard]] QString errorText() const { return error; }
    [[nodiscard]] bool isLoadingReceipt() const { return loadingReceipt; }
    /// The number of the server's sales listed.
    [[nodiscard]] QString countText() const;
    /// Their sum in Rupiah.
    [[nodiscard]] QString totalText() const;
    /// "2 transaksi menunggu sinkron (Rp 50.000), belum masuk total"; empty when none is listed.
    [[nodiscard]] QString queuedText() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] SalesHistoryModel *sales() { return &model; }
    /// Every sale listed, queued ones included.
    [[nodiscard]] int shownCount() const { return shownServer + shownQueued; }
    /// The sum of the server's sales listed.
    [[nodiscard]] double shownTotal() const;

    /// Loads the list and the queue; also the refresh button, pull-to-refresh and "Coba Lagi".
    Q_INVOKABLE void load() { (void)loadHistory(); }
    /// The detail sheet of the listed sale at `row`; its "Cetak Ulang Struk" reprints it, its "Kirim
    /// WhatsApp" sends its receipt.
    Q_INVOKABLE void openDetail(int row) { (void)showDetail(row); }

    QCoro::Task<> loadHistory();
    QCoro::Task<> showDetail(int row);
    /// Opens the receipt screen in reprint mode for the listed sale at `row`.
    QCoro::Task<> reprint(int row);
    /// Opens WhatsApp with the receipt of the listed sale at `row`, to its customer's phone when known.
    QCoro::Task<> sendWhatsApp(int row);

    /// The start of a chip's range: local midnight today, minus 6 or 29 days; none for all.
    [[nodiscard]] static std::optional<QDateTime> since(Range range, const QDateTime &now);

    /// The clock the chips measure from; tests set their own.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    /// The back button and Escape.
    Q_INVOKABLE void back();

signals:
    void changed();

private:
    void applyFilter();
    [[nodiscard]] SaleDetailController::Sale detailOf(const SaleEntry &entry) const;
    /// The receipt of the listed sale at `row`: a server's sale as the server details it, a queued sale as
    /// its first receipt. None (with the cashier told why) when there is none to be had.
    QCoro::Task<std::optional<SaleReceipt>> receiptOf(int row);
    QCoro::Task<std::optional<SaleReceipt>> receiptFromServer(const Json &sale);
    std::optional<SaleReceipt> queuedReceipt(const QueuedSale &sale);

    std::optional<Deps> deps;
    SalesHistoryModel model;
    Range chosen = Range::Today;
    bool loading = true;
    bool loadingReceipt = false;
    QString error;
    Json allSales = Json::array();
    QList<QueuedSale> queued; // pending first, then failed
    QList<SaleEntry> serverEntries;
    QList<SaleEntry> queuedEntries;
    int shownServer = 0;
    double shownServerTotal = 0;
    int shownQueued = 0;
    double shownQueuedTotal = 0;
};
