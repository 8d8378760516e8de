#pragma once

#include "core/view_state.h"
#include "platform/connectivity.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AppColors;
class LocalDbService;
class SyncService;
class Ui;

/// The logic of the small sync status pill in the catalogue's app bar: whether the machine is online, how
/// many queued sales wait or failed, and what a tap does (synchronise now, or show the failed sales so the
/// cashier can retry or delete them). Counts are refreshed every 10 seconds and after each run; a change
/// of connectivity to a connected state starts a run.
///
/// The failed sales are shown in a live dialog (FailedSalesController), which puts a sale back in the
/// queue or deletes it; after either the counts are refreshed, and after a retry a run starts.
class SyncStatusIndicatorState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showLabel READ showLabel WRITE setShowLabel NOTIFY showLabelChanged)
    Q_PROPERTY(bool online READ isOnline NOTIFY changed)
    Q_PROPERTY(bool syncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(int failedCount READ failedCount NOTIFY changed)
    Q_PROPERTY(int unreadableCount READ unreadableCount NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
public:
    static constexpr int refreshIntervalMs = 10000;

    /// For QML, which sets `services`.
    explicit SyncStatusIndicatorState(QObject *parent = nullptr);
    struct Deps {
        Connectivity &connectivity;
        Ui &ui;
        SyncService &sync;
        LocalDbService &db;
        const AppColors &colors; // the pill's colour comes from the theme's palette
    };
    explicit SyncStatusIndicatorState(const Deps &deps, QObject *parent = nullptr);
    /// Takes its dependencies and starts watching; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    [[nodiscard]] bool showLabel() const { return labelShown; }
    void setShowLabel(bool show);
    [[nodiscard]] bool isOnline() const { return online; }
    [[nodiscard]] bool isSyncing() const { return syncing; }
    /// Pending sales that can be sent (those that cannot be read are counted apart).
    [[nodiscard]] int pendingCount() const { return std::max(0, pending - unreadable); }
    [[nodiscard]] int failedCount() const { return failed; }
    /// Pending sales this device can no longer read, and so never send.
    [[nodiscard]] int unreadableCount() const { return unreadable; }
    [[nodiscard]] QColor color() const;
    /// Material icon name: "cloud_off", "error_outline", "cloud_upload" or "cloud_done".
    [[nodiscard]] QString icon() const;
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString tooltip() const;

    /// The cashier tapped the pill: nothing while syncing; the failed sales (and what cannot be read) when
    /// there are any; else a run.
    Q_INVOKABLE void tap();

    [[nodiscard]] QCoro::Task<> refreshCounts();
    /// A run started by this indicator; does nothing while its previous run is still going.
    [[nodiscard]] QCoro::Task<> sync();
    [[nodiscard]] QCoro::Task<> showFailedSales();

signals:
    void changed();
    void showLabelChanged();

private:
    void onConnectivityChanged(const QList<Connectivity::Kind> &kinds);

    Ui *ui = nullptr;
    const AppColors *colors = nullptr;
    SyncService *syncService = nullptr;
    LocalDbService *db = nullptr;
    QTimer refreshTimer;
    std::optional<QList<Connectivity::Kind>> lastKinds;
    bool labelShown = false;
    bool online = true;
    bool syncing = false;
    int pending = -1; // not read yet: the first reading always counts what cannot be read
    int failed = 0;
    int unreadable = 0;
};
