#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class ApiService;
class CashSessionCache;

/// Opening a cash session on the store server, written once: the amount check, the request and the
/// reading of its answer. The catalogue's "Sesi Kasir" dialog, the check before a payment and "Buka Kasir
/// Sekarang" each word the outcome their own way and decide whether the device remembers the session.
class CashSessionOpener {
public:
    CashSessionOpener(ApiService &api, CashSessionCache &cache) : api(api), cache(cache) {}

    /// Whether a session opened here is written to the device's memory of the session at once.
    enum class Remember { InCache, NotInCache };
    struct Opened {
        bool ok = false;
        /// The server's reason for a refusal or a network error text; empty when it gave none.
        QString message;
    };

    /// An opening balance as the cashier typed it: a number above 0, else none.
    [[nodiscard]] static std::optional<double> readAmount(const QString &typed);
    /// Opens a session with `amount` in the drawer; with `Remember::InCache` a success is remembered
    /// together with the opening balance.
    [[nodiscard]] QCoro::Task<Opened> open(double amount, Remember remember);

private:
    ApiService &api;
    CashSessionCache &cache;
};
