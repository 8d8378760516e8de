/*
 * Takes the cart through payment to its receipt. `showPaymentMethodSheet` gets a method, and
 * `processCheckout` makes sure a cash session is open before it branches. Cash leaves the
 * recording to the `SaleDraft`; QRIS creates the sale on the server here, waits on the code and
 * then finishes, reports or cancels it. Successful sales of both kinds meet in `showReceipt`. The
 * screen may go during a wait, so a `QPointer` to the flow is tested before its members are used
 * again, while the draft carries the state that must survive.
 */
#include "flows/checkout_flow.h"

#include "core/logging.h"
#include "core/util/json_readers.h"
#include "core/util/rupiah.h"
#include "dialogs/checkout_controllers.h"
#include "dialogs/qris_controller.h"
#include "core/util/text_form.h"
#include "platform/connectivity.h"
#include "platform/os_services.h"
#include "core/ui.h"
#include "services/cart_service.h"
#include "services/cash_session_cache.h"
#include "services/cash_session_opener.h"
#include "services/sale_draft.h"
#include "services/sound_service.h"

#include <QPointer>

namespace {
using Json = nlohmann::ordered_json;
}

CheckoutFlow::CheckoutFlow(const Deps &deps, QObject *parent) : QObject(parent), deps(deps) {
    // Passes the draft's changes on, so a sale in flight from elsewhere also updates
    // `isProcessing` for this flow's listeners.
    connect(&deps.draft, &SaleDraft::inFlightChanged, this, &CheckoutFlow::processingChanged);
}

// Two sources, each with its own signal path: `setOpening` for the session call, the draft's
// `inFlightChanged` for a sale.
bool CheckoutFlow::isProcessing() const { return opening || deps.draft.isInFlight(); }

void CheckoutFlow::setOpening(bool on) {
    if (opening == on)
        return;
    opening = on;
    emit processingChanged();
}

QCoro::Task<> CheckoutFlow::showPaymentMethodSheet() {
    // The draft is asked first and is given the `ui`; a session call under way just ends the
    // request without a message from here.
    if (deps.draft.refuseWhileInFlight(deps.ui) || opening)
        co_return;
    // F2 and Enter reach here without the button, which an empty cart does not show.
    if (deps.cart.isEmpty()) {
        deps.ui.showSnack(QStringLiteral("Keranjang masih kosong."), SnackKind::Error);
        co_return;
    }
    deps.haptics.light();
    QPointer<CheckoutFlow> self(this);
    const auto sheet =
        std::make_shared<PaymentSheetController>(deps.cart.totalAmount(), deps.connectivity, deps.haptics, deps.ui);
    const auto method = co_await deps.ui.askLive(DialogKind::PaymentMethod, sheet, {}, true, true);
    // Leaving the sheet without a method ends the checkout with the cart untouched.
    if (!self || !method)
        co_return;
    co_await processCheckout(*method);
}

QCoro::Task<> CheckoutFlow::processCheckout(PaymentMethod method) {
    QPointer<CheckoutFlow> self(this);
    // Before any money is asked for: a payment without an open session would be refused only after
    // the cashier had entered the cash.
    const bool mayPay = co_await ensureCashSessionOpen();
    if (!self || !mayPay)
        co_return;
    if (method == PaymentMethod::Qris) {
        co_await executeCheckoutQris();
        co_return;
    }
    // The total is read after the session check, which may have waited on the server and on the
    // cashier.
    const auto cash = std::make_shared<CashPaymentController>(deps.cart.totalAmount(), deps.ui);
    const auto amount = co_await deps.ui.askLive(DialogKind::CashPayment, cash);
    if (!self || !amount)
        co_return;
    co_await executeCheckout(*amount);
}

// Offline it can only trust the cache; online the server decides and the cache follows it. When no
// open session is found online, the cashier is asked for an opening balance and the session is
// opened on the spot, so the checkout can go on without starting again.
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
    // An open session is a successful answer with a `data` object that has no `closed_at`.
    // Anything else, a failed answer included, goes on to the opening dialog.
    if (JsonRead::isTrue(summary, "success") && data && data->is_object() && !JsonRead::isPresent(*data, "closed_at")) {
        // Remembered now so that a later payment can pass the offline branch above.
        deps.cashSession.markOpen();
        co_return true;
    }
    const auto asked = std::make_shared<AmountController>(
        QStringLiteral("Buka Kasir"),
        QStringLiteral("Belum ada sesi kasir aktif. Masukkan modal awal untuk membuka kasir."),
        QStringLiteral("Modal Awal"), QStringLiteral("Buka Kasir"));
    // Cancelling this dialog gives false, which ends the payment as a refused opening does.
    const auto amount = co_await deps.ui.askLive(DialogKind::OpeningBalance, asked);
    if (!self || !amount)
        co_return false;
    const double balance = *amount;
    CashSessionOpener opener(deps.api, deps.cashSession);
    const CashSessionOpener::Opened opened = co_await opener.open(balance, CashSessionOpener::Remember::InCache);
    if (!self)
        co_return false;
    if (!opened.ok) {
        deps.ui.showSnack(opened.message.isEmpty() ? QStringLiteral("Gagal membuka kasir.") : opened.message,
                          SnackKind::Error);
        co_return false;
    }
    deps.ui.showSnack(QStringLiteral("Kasir berhasil dibuka."));
    co_return true;
}

QCoro::Task<> CheckoutFlow::openCashSession() {
    QPointer<CheckoutFlow> self(this);
    const auto asked = std::make_shared<AmountController>(
        QStringLiteral("Buka Kasir"), QStringLiteral("Masukkan modal awal uang laci:"), QString(),
        QStringLiteral("Buka Kasir"));
    const auto amount = co_await deps.ui.askLive(DialogKind::OpeningBalance, asked);
    if (!self || !amount)
        co_return;
    const double balance = *amount;
    // Set only after the dialog is answered, so `isProcessing` covers the server call and not the
    // time spent typing. While it is on, `showPaymentMethodSheet` does nothing.
    setOpening(true);
    // The device does not remember this session: the next payment check sees it on the server and does.
    CashSessionOpener opener(deps.api, deps.cashSession);
    const CashSessionOpener::Opened opened = co_await opener.open(balance, CashSessionOpener::Remember::NotInCache);
    if (!self)
        co_return;
    // Turned off before either message, on success and failure alike; left on, it would block
    // every later checkout from the sheet.
    setOpening(false);
    if (opened.ok)
        deps.ui.showSnack(QStringLiteral("Sesi Kasir dibuka dengan modal ") + Rupiah::format(balance));
    else
        deps.ui.showSnack(QStringLiteral("Gagal buka kasir: ") + opened.message, SnackKind::Error);
}

QCoro::Task<> CheckoutFlow::executeCheckout(double amountPaid) {
    // Checked again although the sheet did so: the session check and the cash dialog have waited
    // since, and another sale may have started.
    if (deps.draft.refuseWhileInFlight(deps.ui))
        co_return;
    QPointer<CheckoutFlow> self(this);
    const SaleDraft::Recorded recorded = co_await deps.draft.recordCash(amountPaid);
    // The draft has finished a recorded or queued sale by now; a screen that has gone only misses showing it.
    if (!self)
        co_return;
    using Outcome = SaleDraft::Recorded::Outcome;
    // The draft has done the work, so the cases differ only in what is shown. `Queued` and
    // `Recorded` both end on the receipt; the other two keep the cart screen, and only `Failed`
    // carries a code that can lead to opening a session.
    switch (recorded.outcome) {
    case Outcome::NoStore:
        deps.ui.showSnack(recorded.message, SnackKind::Error);
        co_return;
    case Outcome::Failed:
        co_await showErrorDialog(recorded.message, recorded.code);
        co_return;
    case Outcome::Queued:
        // No sound for a queued sale: the server has not heard of it yet.
        showReceipt(recorded.receipt);
        deps.ui.showSnack(QStringLiteral("Offline: Transaksi disimpan lokal & akan sinkron otomatis."));
        co_return;
    case Outcome::Recorded:
        deps.haptics.medium();
        (void)deps.sound.playSuccessFromServer();
        showReceipt(recorded.receipt);
        co_return;
    }
}

void CheckoutFlow::showReceipt(const SaleReceipt &receipt) {
    timingMark("sale: receipt screen asked");
    // Replaces the cart screen rather than covering it, so going back does not return to a
    // finished sale. `saleFinished` follows once the receipt has been asked for.
    deps.ui.replace(Screen::Receipt, receipt.asScreenArguments());
    emit saleFinished();
}

QCoro::Task<> CheckoutFlow::executeCheckoutQris() {
    if (deps.draft.refuseWhileInFlight(deps.ui))
        co_return;
    QPointer<CheckoutFlow> self(this);
    deps.haptics.medium();
    const double total = deps.cart.totalAmount();
    // The cart stays as it is while the code is shown; the receipt is what it was when the code was made.
    const SaleReceipt receipt = deps.draft.receipt(QString(), QStringLiteral("QRIS"), total, 0);
    // The draft supplies customer, points and lines, and the reference is taken from the sale as
    // built. The order matters: `referenceFor` needs the finished sale, and the mark below needs
    // the reference in it.
    ApiService::Sale sale = deps.draft.currentSale(QStringLiteral("qris"), total);
    sale.clientReferenceId = deps.draft.referenceFor(sale);
    // Held across the request, so a second checkout is refused until the server has answered.
    SaleDraft::FlightMark mark = deps.draft.markInFlight(SaleDraft::Flight::Qris, sale);
    const Json result = co_await deps.api.checkout(sale.lines, sale.customerId, sale.paymentMethod, sale.redeemPoints,
                                                   sale.amountPaid, sale.discountAmount, sale.subtotal,
                                                   sale.taxAmount, sale.totalAmount, sale.clientReferenceId);
    // Released before the `self` test: the mark belongs to this coroutine, not to the flow, and
    // must not stay set because the screen has gone.
    mark.release();
    if (!self)
        co_return;
    // Returns before `forgetReference`, so a retry after a lost answer can still use the same
    // reference and be the same sale on the server.
    if (!JsonRead::isTrue(result, "success")) {
        co_await showErrorDialog(JsonRead::textOr(result, "message", QStringLiteral("Gagal membuat QRIS")),
                                 ApiService::errorCode(result));
        co_return;
    }
    const Json data = JsonRead::valueOr(result, "data", Json());
    const QString invoice = JsonRead::textOr(data, "invoice_number", QString());
    const QString qrUrl = JsonRead::textOr(data, "qr_url", QString());
    // A QRIS sale is settled one way or another from here: a new attempt is a new sale.
    deps.draft.forgetReference();
    // Without an address there is no code to scan. The raw data goes into the message so the
    // cashier can pass on what the server sent.
    if (qrUrl.isEmpty()) {
        co_await showErrorDialog(QStringLiteral("QR URL tidak ditemukan. Response Laravel: ") + textForm(data),
                                 ErrorCode::BadAnswer);
        co_return;
    }
    // The receipt made before the request lacks only the invoice number, which the server has just
    // given.
    SaleReceipt paidReceipt = receipt;
    paidReceipt.invoiceNo = invoice;
    const auto waiting = std::make_shared<QrisController>(deps.api, invoice, qrUrl, total);
    waiting->pollInterval = qrisPollInterval;
    const auto outcome = co_await deps.ui.askLive(DialogKind::Qris, waiting, {}, false);
    if (!self)
        co_return;
    // A dialog closed without an answer is handled as a cancel, so the server is still told about
    // it.
    const QrisOutcome settled = outcome.value_or(QrisOutcome::Cancelled);
    if (settled == QrisOutcome::Paid)
        finishQrisPaid(paidReceipt);
    else if (settled == QrisOutcome::Ended)
        co_await showErrorDialog(QStringLiteral("Pembayaran QRIS dibatalkan atau kedaluwarsa."), ErrorCode::Other);
    else
        co_await cancelQris(invoice, paidReceipt);
}

// Reached from the dialog's `Paid` answer and from a cancel that came too late. The receipt was
// built before the code was shown, so finishing the draft first takes nothing away from it.
void CheckoutFlow::finishQrisPaid(const SaleReceipt &receipt) {
    (void)deps.sound.playSuccessFromServer();
    deps.ui.showSnack(QStringLiteral("Pembayaran QRIS Berhasil!"));
    deps.draft.finish();
    showReceipt(receipt);
}

// The arguments are taken by value because the coroutine still needs them after its waits, when
// the caller's objects may be gone.
QCoro::Task<> CheckoutFlow::cancelQris(QString invoice, SaleReceipt receipt) {
    QPointer<CheckoutFlow> self(this);
    // Until the server says whether it was paid, the cart is the sale that may have been paid.
    SaleDraft::FlightMark mark = deps.draft.markInFlight(SaleDraft::Flight::Qris);
    const Json cancelled = co_await deps.api.cancelQris(invoice);
    if (!self)
        co_return;
    // A failed request says nothing about the payment, so the sale is neither finished nor
    // reported as cancelled.
    if (!JsonRead::isTrue(cancelled, "success")) {
        deps.ui.showSnack(QStringLiteral("QRIS ditutup, tetapi pembatalan server gagal."), SnackKind::Error);
        co_return;
    }
    // "Not cancelled" means the payment had already ended, perhaps paid: the customer must not pay twice.
    if (JsonRead::isPresent(cancelled, "cancelled") && !JsonRead::isTrue(cancelled, "cancelled")) {
        // Runs only for an explicit refusal: `success` true with `cancelled` false. An answer with
        // no `cancelled` field counts as cancelled and skips this check.
        const Json status = co_await deps.api.checkSaleStatus(invoice);
        if (!self)
            co_return;
        mark.release();
        const QString state =
            JsonRead::textOr(JsonRead::valueOr(status, "data", Json::object()), "status", QString());
        // Either word means paid, as in `QrisController::checkStatus`. The late payment then gets
        // the same ending as one seen while the code was shown.
        if (JsonRead::isTrue(status, "success") &&
            (state == QLatin1String("paid") || state == QLatin1String("completed"))) {
            finishQrisPaid(receipt);
            co_return;
        }
    }
    deps.ui.showSnack(QStringLiteral("Pembayaran QRIS dibatalkan."));
}

QCoro::Task<> CheckoutFlow::showErrorDialog(QString message, ErrorCode code) {
    QPointer<CheckoutFlow> self(this);
    // The code, not the message text, decides whether opening a session is offered: only
    // `NoCashSession` does.
    const bool open = co_await deps.ui.askCheckoutError(message, code == ErrorCode::NoCashSession);
    if (self && open)
        co_await openCashSession();
}
