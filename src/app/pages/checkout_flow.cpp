/*
 * Takes a cart through payment as a chain of coroutines: choose a method, make sure a cash session
 * is open, then either take cash or show a QR code. Cash sales go to the server when online and to
 * the local queue when offline, while QRIS goes to the server. Successful sales meet in
 * `closeSale`, which empties the cart and opens the receipt; failed or cancelled ones leave the
 * cart for another attempt. The client reference links attempts at the same sale, so it must be
 * set before sending and dropped once the sale is settled.
 */
#include "pages/checkout_flow.h"

#include "core/util/json_readers.h"
#include "core/util/json_variant.h"
#include "core/util/rupiah.h"
#include "dialogs/checkout_controllers.h"
#include "dialogs/qris_controller.h"
#include "core/util/text_form.h"
#include "platform/connectivity.h"
#include "platform/os_services.h"
#include "platform/ui.h"
#include "services/cart_service.h"
#include "services/cash_session_cache.h"
#include "services/local_db_service.h"
#include "services/preference_keys.h"
#include "services/preferences.h"
#include "services/sound_service.h"

#include <QPointer>
#include <QUuid>

namespace {
using Json = nlohmann::ordered_json;
}

CheckoutFlow::CheckoutFlow(const Deps &deps, QObject *parent) : QObject(parent), deps(deps) {}

// Signals only on a real change, so callers may set the same value again without waking the
// listeners.
void CheckoutFlow::setProcessing(bool on) {
    if (processing == on)
        return;
    processing = on;
    emit processingChanged();
}

QCoro::Task<> CheckoutFlow::showPaymentMethodSheet() {
    if (processing)
        co_return;
    // F2 and Enter reach here without the button, which an empty cart does not show.
    if (deps.cart.isEmpty()) {
        deps.ui.showSnack(QStringLiteral("Keranjang masih kosong."), SnackKind::Error);
        co_return;
    }
    deps.haptics.light();
    // The flow can be destroyed while a coroutine waits. This guard lives in the coroutine's own
    // frame and turns null then, so it must be tested after each wait before any member is
    // touched; the other coroutines here follow the same pattern.
    QPointer<CheckoutFlow> self(this);
    // The controller is a local of the coroutine, so it stays alive for as long as the awaited
    // dialog uses it. An empty answer means nothing was chosen and ends the checkout silently.
    PaymentSheetController sheet(deps.cart.totalAmount(), deps.connectivity, deps.haptics, deps.ui);
    const auto method = co_await deps.ui.askLive(DialogKind::PaymentMethod, &sheet, {}, true, true);
    if (!self || !method)
        co_return;
    co_await processCheckout(method->toString());
}

// The session check comes before the method is looked at, so cash and QRIS both depend on it.
// Anything other than "qris" is handled as cash.
QCoro::Task<> CheckoutFlow::processCheckout(QString method) {
    QPointer<CheckoutFlow> self(this);
    const bool mayPay = co_await ensureCashSessionOpen();
    if (!self || !mayPay)
        co_return;
    if (method == QLatin1String("qris")) {
        co_await executeCheckoutQris();
        co_return;
    }
    CashPaymentController cash(deps.cart.totalAmount(), deps.ui);
    const auto amount = co_await deps.ui.askLive(DialogKind::CashPayment, &cash);
    if (!self || !amount)
        co_return;
    co_await executeCheckout(amount->toDouble());
}

// Offline, the cached session state decides, as the server cannot be asked. Online, the server's
// summary decides, and without an open session the cashier can open one here and carry on with the
// same payment.
QCoro::Task<bool> CheckoutFlow::ensureCashSessionOpen() {
    QPointer<CheckoutFlow> self(this);
    if (!Connectivity::isConnected(deps.connectivity.current())) {
        if (deps.cashSession.isOpen())
            co_return true;
        deps.ui.showSnack(QStringLiteral("Buka kasir sekali saat online sebelum transaksi offline."), SnackKind::Error);
        co_return false;
    }
    const Json summary = co_await deps.api.getCashSessionSummary();
    if (!self)
        co_return false;
    const Json *data = JsonRead::member(summary, "data");
    // A session counts as open only if the call succeeded, `data` is an object and no `closed_at`
    // is present. Any other answer, a failed call included, leads to the opening dialog.
    if (JsonRead::isTrue(summary, "success") && data && data->is_object() && !JsonRead::isPresent(*data, "closed_at")) {
        deps.cashSession.markOpen();
        co_return true;
    }
    AmountController opening(QStringLiteral("Buka Kasir"),
                             QStringLiteral("Belum ada sesi kasir aktif. Masukkan modal awal untuk membuka kasir."),
                             QStringLiteral("Modal Awal"), QStringLiteral("Buka Kasir"));
    const auto amount = co_await deps.ui.askLive(DialogKind::OpeningBalance, &opening);
    if (!self || !amount)
        co_return false;
    const double balance = amount->toDouble();
    const Json opened = co_await deps.api.openCashSession(balance);
    if (!self)
        co_return false;
    if (!JsonRead::isTrue(opened, "success")) {
        deps.ui.showSnack(JsonRead::text(opened, "message").value_or(QStringLiteral("Gagal membuka kasir.")),
                          SnackKind::Error);
        co_return false;
    }
    // Marked only after the server confirmed the opening, since the offline branch above later
    // relies on this cache to let sales through.
    deps.cashSession.markOpen(balance);
    deps.ui.showSnack(QStringLiteral("Kasir berhasil dibuka."));
    co_return true;
}

QCoro::Task<> CheckoutFlow::openCashSession() {
    QPointer<CheckoutFlow> self(this);
    AmountController opening(QStringLiteral("Buka Kasir"), QStringLiteral("Masukkan modal awal uang laci:"),
                             QString(), QStringLiteral("Buka Kasir"));
    const auto amount = co_await deps.ui.askLive(DialogKind::OpeningBalance, &opening);
    if (!self || !amount)
        co_return;
    const double balance = amount->toDouble();
    // Set after the dialog, so backing out of it never touches the flag, and cleared as soon as
    // the answer is in, on success and failure alike.
    setProcessing(true);
    const Json opened = co_await deps.api.openCashSession(balance);
    if (!self)
        co_return;
    setProcessing(false);
    if (JsonRead::isTrue(opened, "success"))
        deps.ui.showSnack(QStringLiteral("Sesi Kasir dibuka dengan modal ") + Rupiah::format(balance));
    else
        deps.ui.showSnack(QStringLiteral("Gagal buka kasir: ") + JsonRead::textOr(opened, "message", QString()),
                          SnackKind::Error);
}

ApiService::Sale CheckoutFlow::currentSale(const QString &method, double amountPaid) const {
    ApiService::Sale sale;
    for (const CartItem &line : deps.cart.items())
        sale.lines.append({line.productId, line.quantity, line.productUnitId, line.conversionRate});
    sale.customerId = customerId;
    sale.paymentMethod = method;
    sale.redeemPoints = redeemedPoints;
    sale.amountPaid = amountPaid;
    // With points redeemed, the cart's discount also contains the points' part, and the points are
    // already sent as `redeemPoints`. If the cart shows 7000, of which 2000 comes from points,
    // 5000 is sent here; without points the cart's figure is used as it is. The total still comes
    // from the cart, with both parts taken off.
    sale.discountAmount = redeemedPoints > 0 ? baseDiscount : deps.cart.discount();
    sale.subtotal = deps.cart.subtotalAmount();
    sale.taxAmount = deps.cart.taxAmount();
    sale.totalAmount = deps.cart.totalAmount();
    return sale;
}

QString CheckoutFlow::referenceFor(const ApiService::Sale &sale) {
    // The sale without what the cashier may type differently on a retry: the cash handed over.
    ApiService::Sale what = sale;
    // The old reference is cleared too, so the fingerprint depends on the sale alone. A 50000
    // payment that timed out and is retried with 100000 keeps its reference; adding an item in
    // between gives a new one.
    what.amountPaid = 0;
    what.clientReferenceId.clear();
    const QString fingerprint = QString::fromStdString(ApiService::checkoutBody(what).dump());
    if (reference.isEmpty() || fingerprint != referenceOf) {
        reference = QUuid::createUuid().toString(QUuid::WithoutBraces);
        referenceOf = fingerprint;
    }
    return reference;
}

QCoro::Task<> CheckoutFlow::executeCheckout(double amountPaid) {
    QPointer<CheckoutFlow> self(this);
    setProcessing(true);
    ApiService::Sale sale = currentSale(QStringLiteral("cash"), amountPaid);
    // Taken before the online and offline paths split: an attempt that got no answer online and is
    // repeated offline is queued under the same reference. The sale and its total are also read
    // once, before any wait, so what is sent describes one state of the cart.
    sale.clientReferenceId = referenceFor(sale);
    const double total = sale.totalAmount;

    if (!Connectivity::isConnected(deps.connectivity.current())) {
        const std::optional<qint64> store = deps.api.getStoreId();
        // A queued sale is filed under its store, so without a store id nothing is saved. The cart
        // and the reference stay as they were.
        if (!store) {
            setProcessing(false);
            deps.ui.showSnack(QStringLiteral("Sesi toko tidak valid. Silakan login ulang."), SnackKind::Error);
            co_return;
        }
        // The queue keeps the receipt as the customer got it, so the history can print it again before the
        // sale is sent; the server never sees it.
        Json payload = ApiService::queuedSaleBody(sale, sale.clientReferenceId);
        // Paying 100000 for a total of 87500 puts 12500 as change on the receipt. The arguments
        // are built while the cart is still full, as `finishSale` empties it.
        const QVariantMap receipt = receiptArguments(QStringLiteral("INV-OFFLINE"), QStringLiteral("CASH"),
                                                     amountPaid, amountPaid - total);
        payload["receipt"] = JsonVariant::fromMap(receipt);
        const Status saved = co_await deps.db.savePendingSale(sale.clientReferenceId, payload, *store);
        if (!self)
            co_return;
        setProcessing(false);
        // Nothing may say the sale was kept when the device could not keep it.
        if (!saved) {
            co_await showErrorDialog(QStringLiteral("Transaksi gagal disimpan di perangkat: ") + saved.error());
            co_return;
        }
        markFirstTransactionDone();
        finishSale(QStringLiteral("INV-OFFLINE"), amountPaid, amountPaid - total);
        deps.ui.showSnack(QStringLiteral("Offline: Transaksi disimpan lokal & akan sinkron otomatis."));
        co_return;
    }

    const Json result = co_await deps.api.checkout(sale.lines, sale.customerId, sale.paymentMethod, sale.redeemPoints,
                                                   sale.amountPaid, sale.discountAmount, sale.subtotal,
                                                   sale.taxAmount, sale.totalAmount, sale.clientReferenceId);
    if (!self)
        co_return;
    setProcessing(false);
    // The cart, the customer and the reference are left alone on failure, so paying again sends
    // the same sale under the same reference.
    if (!JsonRead::isTrue(result, "success")) {
        co_await showErrorDialog(JsonRead::textOr(result, "message", QStringLiteral("Checkout gagal")));
        co_return;
    }
    deps.haptics.medium();
    (void)deps.sound.playSuccessFromServer();
    markFirstTransactionDone();
    const Json data = JsonRead::valueOr(result, "data", Json::object());
    const QString invoice = JsonRead::textOr(data, "invoice_number", QString());
    const double paid = JsonRead::real(data, "amount_paid").value_or(amountPaid);
    double change = JsonRead::real(data, "change").value_or(paid - total);
    // The server's change is used only if it lies between zero and the amount paid. With 100000
    // paid on 87500, an answered change of 120000 is dropped for the computed 12500.
    if (change < 0 || change > paid)
        change = paid - total;
    finishSale(invoice, paid, change);
}

// Copies the cart's values into plain maps, so the receipt stays intact once the cart is cleared.
// It must therefore be called before `closeSale`. A sale without a customer name carries an empty
// variant instead of an empty string.
QVariantMap CheckoutFlow::receiptArguments(const QString &invoice, const QString &method, double cashReceived,
                                           double change) const {
    QVariantList lines;
    for (const CartItem &line : deps.cart.items())
        lines << QVariantMap{{QStringLiteral("name"), line.name},
                             {QStringLiteral("quantity"), line.quantity},
                             {QStringLiteral("unitName"), line.unitName},
                             {QStringLiteral("price"), line.price},
                             {QStringLiteral("lineTotal"), line.lineTotal()}};
    return {{QStringLiteral("invoiceNo"), invoice},
            {QStringLiteral("subtotal"), deps.cart.subtotalAmount()},
            {QStringLiteral("discount"), deps.cart.discount()},
            {QStringLiteral("tax"), deps.cart.taxAmount()},
            {QStringLiteral("total"), deps.cart.totalAmount()},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("method"), method},
            {QStringLiteral("customer"), customerName.isEmpty() ? QVariant() : QVariant(customerName)},
            {QStringLiteral("cashReceived"), cashReceived},
            {QStringLiteral("changeGiven"), change},
            {QStringLiteral("reprint"), false}};
}

void CheckoutFlow::finishSale(const QString &invoice, double amountPaid, double change) {
    // Taken before the cart is cleared: the receipt shows the sale as it was paid.
    closeSale(receiptArguments(invoice, QStringLiteral("CASH"), amountPaid, change));
}

// The receipt has to be complete on entry, since the cart and the customer it was built from are
// wiped first. `saleFinished` comes last, so listeners find the sale already reset and the receipt
// screen requested.
void CheckoutFlow::closeSale(const QVariantMap &receipt) {
    deps.cart.clear();
    customerId.reset();
    customerName.clear();
    endRedemption();
    // Without this, the next customer buying exactly the same goods would give the same
    // fingerprint and reuse the finished sale's reference.
    forgetReference();
    deps.ui.replace(Screen::Receipt, receipt);
    emit saleFinished();
}

void CheckoutFlow::forgetReference() {
    reference.clear();
    referenceOf.clear();
}

// The sale is created on the server before the customer pays, and the answer brings the invoice
// number and the QR address. The amount paid equals the total and the change is zero. A failed
// creation keeps the reference for the next attempt.
QCoro::Task<> CheckoutFlow::executeCheckoutQris() {
    QPointer<CheckoutFlow> self(this);
    setProcessing(true);
    deps.haptics.medium();
    const double total = deps.cart.totalAmount();
    // The cart stays as it is while the code is shown; the receipt is what it was when the code was made.
    const QVariantMap receipt = receiptArguments(QString(), QStringLiteral("QRIS"), total, 0);
    ApiService::Sale sale = currentSale(QStringLiteral("qris"), total);
    sale.clientReferenceId = referenceFor(sale);
    const Json result = co_await deps.api.checkout(sale.lines, sale.customerId, sale.paymentMethod, sale.redeemPoints,
                                                   sale.amountPaid, sale.discountAmount, sale.subtotal,
                                                   sale.taxAmount, sale.totalAmount, sale.clientReferenceId);
    if (!self)
        co_return;
    setProcessing(false);
    if (!JsonRead::isTrue(result, "success")) {
        co_await showErrorDialog(JsonRead::textOr(result, "message", QStringLiteral("Gagal membuat QRIS")));
        co_return;
    }
    const Json data = JsonRead::valueOr(result, "data", Json());
    const QString invoice = JsonRead::textOr(data, "invoice_number", QString());
    const QString qrUrl = JsonRead::textOr(data, "qr_url", QString());
    // A QRIS sale is settled one way or another from here: a new attempt is a new sale.
    forgetReference();
    if (qrUrl.isEmpty()) {
        co_await showErrorDialog(QStringLiteral("QR URL tidak ditemukan. Response Laravel: ") + textForm(data));
        co_return;
    }
    QVariantMap paidReceipt = receipt;
    // The invoice number is known only from the server's answer, so it is filled into the receipt
    // taken earlier.
    paidReceipt.insert(QStringLiteral("invoiceNo"), invoice);
    QrisController waiting(deps.api, invoice, qrUrl, total);
    waiting.pollInterval = qrisPollInterval;
    const auto outcome = co_await deps.ui.askLive(DialogKind::Qris, &waiting, {}, false);
    if (!self)
        co_return;
    // A dialog closed without an outcome counts as a cancel, so the server is still asked to drop
    // the payment. Only "paid" clears the cart; "ended" leaves it ready for another method.
    const QString settled = outcome ? outcome->toString() : QStringLiteral("cancel");
    if (settled == QLatin1String("paid"))
        finishQrisPaid(paidReceipt);
    else if (settled == QLatin1String("ended"))
        co_await showErrorDialog(QStringLiteral("Pembayaran QRIS dibatalkan atau kedaluwarsa."));
    else
        co_await cancelQris(invoice, paidReceipt);
}

void CheckoutFlow::finishQrisPaid(const QVariantMap &receipt) {
    (void)deps.sound.playSuccessFromServer();
    deps.ui.showSnack(QStringLiteral("Pembayaran QRIS Berhasil!"));
    markFirstTransactionDone();
    closeSale(receipt);
}

// Both arguments are taken by value, because the coroutine keeps using them after its first wait.
QCoro::Task<> CheckoutFlow::cancelQris(QString invoice, QVariantMap receipt) {
    QPointer<CheckoutFlow> self(this);
    const Json cancelled = co_await deps.api.cancelQris(invoice);
    if (!self)
        co_return;
    // If the cancel call fails, the cashier is told and the cart is kept.
    if (!JsonRead::isTrue(cancelled, "success")) {
        deps.ui.showSnack(QStringLiteral("QRIS ditutup, tetapi pembatalan server gagal."), SnackKind::Error);
        co_return;
    }
    // "Not cancelled" means the payment had already ended, perhaps paid: the customer must not pay twice.
    if (JsonRead::isPresent(cancelled, "cancelled") && !JsonRead::isTrue(cancelled, "cancelled")) {
        const Json status = co_await deps.api.checkSaleStatus(invoice);
        if (!self)
            co_return;
        const QString state =
            JsonRead::textOr(JsonRead::valueOr(status, "data", Json::object()), "status", QString());
        // Either state means the money has arrived, so the sale ends as a normal paid one, with
        // receipt and cleared cart.
        if (JsonRead::isTrue(status, "success") &&
            (state == QLatin1String("paid") || state == QLatin1String("completed"))) {
            finishQrisPaid(receipt);
            co_return;
        }
    }
    deps.ui.showSnack(QStringLiteral("Pembayaran QRIS dibatalkan."));
}

// Reached from cash, queued and QRIS sales alike; writing the same value again after later sales
// changes nothing.
void CheckoutFlow::markFirstTransactionDone() {
    deps.prefs.setBool(QString::fromLatin1(PrefKeys::hasFirstTransaction), true);
}

QCoro::Task<> CheckoutFlow::showErrorDialog(QString message) {
    QPointer<CheckoutFlow> self(this);
    // The match is case-sensitive: a message containing "sesi kasir" in lower case asks for the
    // offer to open a session.
    const bool open = co_await deps.ui.askCheckoutError(message, message.contains(QLatin1String("sesi kasir")));
    // Opening the session does not resume the failed payment. The cart is still there, and the
    // cashier starts checkout again.
    if (self && open)
        co_await openCashSession();
}
