#pragma once

#include "services/api/api_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <optional>

class CartService;
class CashSessionCache;
class Connectivity;
class Haptics;
class LocalDbService;
class Preferences;
class SoundService;
class Ui;

/// Checkout on the cart screen: the payment method sheet, the cash-session check, the cash dialog, and the
/// sale recorded on the server or queued on the device. The sale keeps one client reference while the same
/// cart is being paid, so a retry after an unknown outcome (a time-out, a dropped answer) is the same sale
/// on the server and never a second charge.
class CheckoutFlow : public QObject {
    Q_OBJECT
public:
    struct Deps {
        ApiService &api;
        LocalDbService &db;
        CartService &cart;
        Preferences &prefs;
        CashSessionCache &cashSession;
        Connectivity &connectivity;
        SoundService &sound;
        Haptics &haptics;
        Ui &ui;
    };

    explicit CheckoutFlow(const Deps &deps, QObject *parent = nullptr);

    [[nodiscard]] bool isProcessing() const { return processing; }

    /// How often a shown QR code asks whether it was paid (3 s).
    std::chrono::milliseconds qrisPollInterval{3000};

    /// The customer and the points redeemed for this sale, as the cart screen chose them.
    std::optional<qint64> customerId;
    QString customerName;
    qint64 redeemedPoints = 0;
    /// The cart's discount without the redeemed points' part.
    double baseDiscount = 0;
    /// No points are redeemed any more (the cart's discount is the caller's business).
    void endRedemption() {
        redeemedPoints = 0;
        baseDiscount = 0;
    }

    /// "Checkout", F2 and Enter: refused for an empty cart, else the sheet and the chosen method.
    QCoro::Task<> showPaymentMethodSheet();
    /// "cash" or "qris", after the cash-session check.
    QCoro::Task<> processCheckout(QString method);
    /// True when a payment may go on: a session open on the server (online) or seen open before (offline).
    QCoro::Task<bool> ensureCashSessionOpen();
    /// "Buka Kasir Sekarang" of the error dialog.
    QCoro::Task<> openCashSession();
    /// Records a cash sale of `amountPaid`: online on the server, offline in the local queue.
    QCoro::Task<> executeCheckout(double amountPaid);
    /// Creates the QRIS sale, shows its code until it is paid, ends or is cancelled.
    QCoro::Task<> executeCheckoutQris();
    /// "Checkout Gagal", offering to open a cash session when the message is about one.
    QCoro::Task<> showErrorDialog(QString message);

    /// The reference the next attempt will send; a new one after a success or when the sale changed.
    [[nodiscard]] QString referenceFor(const ApiService::Sale &sale);
    /// The sale as it stands in the cart now, paid with `amountPaid` in `method`.
    [[nodiscard]] ApiService::Sale currentSale(const QString &method, double amountPaid) const;
    /// The receipt screen's inputs for a finished sale of the cart as it is now.
    [[nodiscard]] QVariantMap receiptArguments(const QString &invoice, const QString &method, double cashReceived,
                                               double change) const;

signals:
    void processingChanged();
    /// A sale ended: the cart was cleared and the receipt screen took the cart screen's place.
    void saleFinished();

private:
    void setProcessing(bool on);
    void finishSale(const QString &invoice, double amountPaid, double change);
    /// Clears the sale from the cart and screen and opens its receipt in place of the cart screen.
    void closeSale(const QVariantMap &receipt);
    /// The cashier's "Batal" on a QR code: the server is asked to cancel, and a payment that had already
    /// gone through is finished as paid.
    QCoro::Task<> cancelQris(QString invoice, QVariantMap receipt);
    void finishQrisPaid(const QVariantMap &receipt);
    void forgetReference();
    void markFirstTransactionDone();

    Deps deps;
    bool processing = false;
    QString reference;   // the client reference of the sale being paid
    QString referenceOf; // what that sale was when the reference was made
};
