#pragma once

#include "core/view_state.h"
#include "models/recent_sales_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ApiService;
class Connectivity;
class Ui;

/// Today's sales as the store server sums them up: the turnover, the number of sales and the list of
/// today's sales. Without any network it says so and asks nothing.
class SalesReportPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool connectionError READ isConnectionError NOTIFY changed)
    Q_PROPERTY(QString totalSalesText READ totalSalesText NOTIFY changed)
    Q_PROPERTY(QString transactionsText READ transactionsText NOTIFY changed)
    Q_PROPERTY(RecentSalesModel *recentSales READ recentSales CONSTANT)
public:
    struct Deps {
        ApiService &api;
        Connectivity &connectivity;
        Ui &ui;
    };

    /// For QML, which sets `services`.
    explicit SalesReportPageState(QObject *parent = nullptr);
    SalesReportPageState(ApiService &api, Connectivity &connectivity, Ui &ui, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    [[nodiscard]] bool isLoading() const { return loading; }
    [[nodiscard]] QString errorText() const { return error; }
    /// The error names a connection problem (its heading says "Tidak dapat terhubung").
    [[nodiscard]] bool isConnectionError() const { return isConnectionError(error); }
    [[nodiscard]] static bool isConnectionError(const QString &text);
    [[nodiscard]] QString totalSalesText() const { return totalSales; }
    [[nodiscard]] QString transactionsText() const { return transactions; }
    [[nodiscard]] RecentSalesModel *recentSales() { return &recent; }

    /// Checks the network, then fetches the summary; also the refresh button and "Coba Lagi".
    Q_INVOKABLE void load() { (void)loadSummary(); }
    QCoro::Task<> loadSummary();

    /// The back button and Escape.
    Q_INVOKABLE void back();

signals:
    void changed();

private:

    ApiService *api = nullptr;
    Ui *ui = nullptr;
    Connectivity *connectivity = nullptr;
    bool loading = true;
    QString error;
    QString totalSales = QStringLiteral("Rp 0");
    QString transactions = QStringLiteral("0");
    RecentSalesModel recent;
};
