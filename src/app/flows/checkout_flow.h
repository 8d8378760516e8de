#pragma once

#include "models/payment_method.h"
#include "models/sale_receipt.h"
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
class SaleDraft;
class SoundService;
class Ui;

/// Checkout on the cart screen: the payment method sheet, the cash-session check, the cash dialog, and the
/// QRIS code. The sale itself (its customer, points, client reference and recording) belongs to the
/// `SaleDraft` kept with the cart, so a retry after an unknown outcome (a time-out, a dropped answer) is the
/// same sale on the server from any screen, and an answer that arrives after this flow has gone still
/// finishes the sale.
class CheckoutFlow : public QObject {
    Q_OBJECT
public:
    struct Deps {
        ApiService &api;
        CartService &cart;
        SaleDraft &draft;
        CashSessionCache &cashSession;
        Connectivity &connectivity;
        SoundService &sound;
        Haptics &haptics;
        Ui &ui;
    };

    explicit CheckoutFlow(const Deps &deps, QObject *parent = nullptr);

    /// A sale, QRIS request or cash-session call of this flow is under way.
    [[nodiscard]] bool isProcessing() const;

    /// How often a shown QR code asks whether it was paid (3 s).
    std::chrono::milliseconds qrisPollInterval{3000};

    /// "Checkout", F2 and Enter: refused for an empty cart or a sale in flight, else the sheet and the
    /// chosen method.
    QCoro::Task<> showPaymentMethodSheet();
    /// The chosen method, after the cash-session check.
    QCoro::Task<> processCheckout(PaymentMethod method);
    /// True when a payment may go on: a session open on the server (online) or seen open before (offline).
    QCoro::Task<bool> ensureCashSessionOpen();
    /// "Buka Kasir Sekarang" of the error dialog.
    QCoro::Task<> openCashSession();
    /// Records a cash sale of `amountPaid`: online on the server, offline in the local queue.
    QCoro::Task<> executeCheckout(double amountPaid);
    /// Creates the QRIS sale, shows its code until it is paid, ends or is cancelled.
    QCoro::Task<> executeCheckoutQris();
    /// "Checkout Gagal", offering to open a cash session when the message is about one.
    QCoro::Task<> showErrorDialog(QString message, ErrorCode code);

signals:
    void processingChanged();
    /// A sale ended: the cart was cleared and the receipt screen took the cart screen's place.
    void saleFinished();

private:
    void setOpening(bool on);
    /// Opens the receipt of a finished sale in place of the cart screen.
    void showReceipt(const SaleReceipt &receipt);
    /// The cashier's "Batal" on a QR code: the server is asked to cancel, and a payment that had already
    /// gone through is finished as paid.
    QCoro::Task<> cancelQris(QString invoice, SaleReceipt receipt);
    void finishQrisPaid(const SaleReceipt &receipt);

    Deps deps;
    bool opening = false; // "Buka Kasir Sekarang" is waiting for the server
};
