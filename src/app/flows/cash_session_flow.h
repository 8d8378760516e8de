#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <nlohmann/json.hpp>
#include <optional>

class ApiService;
class CashSessionCache;
class Connectivity;
class SyncService;
class Ui;

/// The catalogue's "Sesi Kasir" dialog and what follows it: opening with a balance, or closing with the
/// cash counted and the Z-report. Sales still queued on the device are sent before a close, so the
/// session's report counts them; those that cannot be sent are named and the cashier decides.
class CashSessionFlow : public QObject {
    Q_OBJECT
public:
    struct Deps {
        ApiService &api;
        CashSessionCache &cashSession;
        SyncService &sync;
        Connectivity &connectivity;
        Ui &ui;
    };
    explicit CashSessionFlow(const Deps &deps, QObject *parent = nullptr) : QObject(parent), deps(deps) {}

    /// The dialog and the action chosen; answers whether a session is open afterwards, or none when
    /// nothing changed (cancelled, refused, failed).
    QCoro::Task<std::optional<bool>> run();
    QCoro::Task<std::optional<bool>> openSession(double amount);
    QCoro::Task<std::optional<bool>> closeSession(double amount);

private:
    /// Sends what waits in the queue; true when the close may go on (nothing left, or the cashier agrees).
    QCoro::Task<bool> sendQueueBeforeClosing();
    void showZReport(const nlohmann::ordered_json &summary);

    Deps deps;
};
