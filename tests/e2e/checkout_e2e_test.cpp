// Checkout against the real demo store server: a cash sale online, a sale queued offline and sent once,
// and a time-out on the first attempt followed by a retry that still records one sale.
#include "core/util/rupiah.h"
#include "models/sale_receipt.h"
#include "models/z_report_summary.h"
#include "tools/demo_server/demo_server_process.h"
#include "dialogs/cash_session_controller.h"
#include "dialogs/checkout_controllers.h"
#include "flows/cash_session_flow.h"
#include "dialogs/qris_controller.h"
#include "pages/cart_page.h"
#include "flows/checkout_flow.h"
#include "pages/product_list_page.h"
#include "pages/receipt_page.h"
#include "services/printing/escpos_receipt.h"
#include "services/cart_service.h"
#include "services/preference_keys.h"
#include "services/sale_draft.h"
#include "services/sync_service.h"
#include "support/scripted_cashier.h"
#include "support/test_env.h"
#include "virtual_printer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

// GoogleTest builds this fixture anew for each test, so every test has its own server process,
// environment, cart and sales queue, and counts such as "one pending sale" start from a known
// state. The members are destroyed in reverse order: the flow goes before the services it works
// on, and the server goes last.
class CheckoutAgainstDemoServer : public ::testing::Test {
protected:
    demotest::DemoServerProcess server;
    TestEnv env;
    std::unique_ptr<CheckoutFlow> flow;
    Json products = Json::array();

    // The base URL has to be stored before the login, as that and the later requests go to the
    // server of this test. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()));
        const Json signedIn = QCoro::waitFor(env.api().login(QStringLiteral("kasir@demo.test"),
                                                             QStringLiteral("kasir123"), true));
        ASSERT_TRUE(signedIn.value("success", false)) << signedIn.dump();
        const Json list = QCoro::waitFor(env.api().getProducts());
        // Keeps products with at least 20 in stock and no entry under "units". One with 25 in
        // stock and an empty or absent list stays; one with 19, or with a missing stock figure
        // (read as 0), is left out.
        for (const Json &product : list.value("data", Json::array()))
            if (product.value("stock_quantity", 0.0) >= 20 && product.value("units", Json::array()).empty())
                products.push_back(product);
        // fillCart() takes products[0] and products[1] without a check of its own, so two matches
        // are the least every test needs.
        ASSERT_GE(products.size(), 2u);
        auto &s = *env.services;
        // The flow works on the same cart, draft and cash session that the tests read afterwards,
        // so its effects can be checked directly on env.services.
        flow = std::make_unique<CheckoutFlow>(CheckoutFlow::Deps{s.api(), s.cart(), s.saleDraft(), s.cashSession(),
                                                                 s.connectivity(), s.sound(), s.haptics(), env.ui});
        env.ui.stack = {Screen::Products, Screen::Cart};
        // The cashier: cash on the sheet, 500 000 as the opening balance, exact money.
        flow->qrisPollInterval = std::chrono::milliseconds(100);
        // Answers the dialogs the flow opens, so a test can wait for a whole checkout in one call.
        // It captures the fixture and reads its members at each dialog, which lets a test change
        // the behaviour after SetUp() has run.
        env.ui.drive = [this](DialogController &controller) {
            // This qris is a pointer that lives only inside the if statement. It hides the bool
            // member of the same name there; the actAsCashier() call below sees the member again.
            if (auto *qris = qobject_cast<QrisController *>(&controller))
                return onQris(*qris);
            actAsCashier(controller, qris);
        };
    }

    // How the cashier pays: false for cash, true for QRIS. A test sets it before it opens the
    // payment sheet.
    bool qris = false;
    // What happens while the QRIS dialog is open. The default only starts it; the QRIS test puts
    // in its own function that pays or cancels.
    std::function<void(QrisController &)> onQris = [](QrisController &code) { code.start(); };

    // Adds to whatever the cart already holds. A test that fills it in a loop therefore relies on
    // the round before having left it empty, through a recorded sale or a clear().
    void fillCart() {
        for (const Json &product : {products[0], products[1]})
            ASSERT_TRUE(env.services->cart().addToCart(*CartAddition::fromProduct(product)));
    }
    // The receipt the last receipt screen opened with; none when none opened.
    std::optional<SaleReceipt> lastReceipt() {
        // Searched from the newest navigation back, so after two sales the second receipt is
        // found, even when another screen was opened after it.
        for (auto it = env.ui.navigations.rbegin(); it != env.ui.navigations.rend(); ++it)
            if (it->target == "ReceiptPage")
                return SaleReceipt::fromScreenArguments(it->arguments);
        return std::nullopt;
    }
    // Empty when no receipt screen has opened, which the tests use as the sign that no sale was
    // completed.
    QString lastInvoice() { return lastReceipt().value_or(SaleReceipt{}).invoiceNo; }
    // Counts in the server's own history, not in anything the application keeps. 0 means the sale
    // never arrived, 2 that it was recorded twice.
    int salesWithInvoice(const QString &invoice) {
        const Json history = QCoro::waitFor(env.api().getSalesHistory());
        int count = 0;
        for (const Json &sale : history.value("data", Json::array()))
            if (sale.value("invoice_number", std::string()) == invoice.toStdString())
                ++count;
        return count;
    }
    // Used as a difference: the tests take it before and after, so sales already in the demo store
    // do not matter. It needs an answer from the server, since a reply without "data" counts as 0.
    size_t salesCount() {
        const Json history = QCoro::waitFor(env.api().getSalesHistory());
        return history.value("data", Json::array()).size();
    }
};

TEST_F(CheckoutAgainstDemoServer, aCashSaleOnlineIsRecordedOnce) {
    fillCart();
    // No session is opened beforehand, so the flow has to open the cash session itself on the way
    // to the payment; the isOpen() check at the end rests on that. waitFor() keeps the event loop
    // running until the flow has finished.
    QCoro::waitFor(flow->showPaymentMethodSheet());
    const QString invoice = lastInvoice();
    ASSERT_FALSE(invoice.isEmpty()) << env.ui.snackTexts().join(u'|').toStdString();
    EXPECT_FALSE(lastReceipt()->queued);
    EXPECT_EQ(salesWithInvoice(invoice), 1);
    EXPECT_TRUE(env.services->cart().isEmpty());
    EXPECT_TRUE(env.services->cashSession().isOpen());
}

TEST_F(CheckoutAgainstDemoServer, aSaleQueuedOfflineIsSentOnceWhenTheConnectionReturns) {
    fillCart();
    ASSERT_TRUE(QCoro::waitFor(flow->ensureCashSessionOpen())); // seen open while online
    const size_t before = salesCount();
    // Only the reported connection changes; the server process keeps running. The sale is queued
    // because the application believes it is offline, not because a request failed.
    env.connectivity().set({Connectivity::Kind::None});
    QCoro::waitFor(flow->showPaymentMethodSheet());
    EXPECT_TRUE(lastReceipt() && lastReceipt()->queued);
    EXPECT_EQ(QCoro::waitFor(env.services->sync().pendingCount()).value(), 1);

    env.connectivity().set({Connectivity::Kind::Wifi});
    const auto sent = QCoro::waitFor(env.services->sync().syncPendingSales());
    ASSERT_TRUE(sent.ok()) << sent.error().toStdString();
    EXPECT_EQ(sent.value(), 1);
    // The second pass must find nothing: sent is 1, then 0. Together with the server's count of
    // before + 1, this shows that the sale left the queue and was not sent again.
    const auto again = QCoro::waitFor(env.services->sync().syncPendingSales());
    EXPECT_EQ(again.value(), 0);
    EXPECT_EQ(QCoro::waitFor(env.services->sync().pendingCount()).value(), 0);
    EXPECT_EQ(salesCount(), before + 1);
}

TEST_F(CheckoutAgainstDemoServer, aTimeOutAndARetryRecordOneSale) {
    fillCart();
    ASSERT_TRUE(QCoro::waitFor(flow->ensureCashSessionOpen()));
    const size_t before = salesCount();
    demotest::ApiClient control(server.port());
    // The fault is tied to the checkout path and to a count of 1, so it hits the first attempt and
    // the retry goes through normally.
    const auto stalled =
        control.post("/control/faults", Json{{"kind", "stall"}, {"value", 2}, {"path", "/api/checkout"}, {"count", 1}});
    ASSERT_TRUE(stalled.status == 200 || stalled.status == 201) << stalled.raw;
    // Shortened only now, after the session and the history have been fetched, so that those
    // requests keep the normal limit and just the checkout runs into 800 ms.
    env.api().setRequestTimeout(std::chrono::milliseconds(800));

    QCoro::waitFor(flow->showPaymentMethodSheet());
    ASSERT_FALSE(env.ui.questions.empty());
    EXPECT_EQ(env.ui.questions.back().kind, DialogKind::CheckoutError) << "the time-out is shown as a failure";
    // The cart has to survive the failure, because the retry below sells its content without
    // filling it again.
    EXPECT_FALSE(env.services->cart().isEmpty());
    // The condition is never true, so this is a plain wait of 2.5 s with the event loop running.
    // Without it the retry could overtake the first request, and the case of a sale already
    // recorded would not be tested.
    waitUntil([] { return false; }, 2500); // the stalled request reaches the store in the meantime

    env.api().setRequestTimeout(std::chrono::milliseconds(15000));
    QCoro::waitFor(flow->showPaymentMethodSheet());
    const QString invoice = lastInvoice();
    ASSERT_FALSE(invoice.isEmpty());
    EXPECT_EQ(salesWithInvoice(invoice), 1);
    // The check by invoice number alone would miss a duplicate stored under another number; the
    // total count catches that one too.
    EXPECT_EQ(salesCount(), before + 1) << "the sale of the lost answer and the retry are one";
}

TEST_F(CheckoutAgainstDemoServer, closingTheSessionSendsTheQueuedSaleFirstSoTheZReportCountsIt) {
    fillCart();
    ASSERT_TRUE(QCoro::waitFor(flow->ensureCashSessionOpen()));
    // Taken before the checkout, which empties the cart; the Z report's cash sales are compared
    // with it at the end.
    const double total = env.services->cart().totalAmount();
    env.connectivity().set({Connectivity::Kind::None});
    QCoro::waitFor(flow->showPaymentMethodSheet());
    ASSERT_TRUE(lastReceipt() && lastReceipt()->queued);
    env.connectivity().set({Connectivity::Kind::Wifi}); // back online; nothing has sent the queue yet

    auto &s = *env.services;
    CashSessionFlow session(CashSessionFlow::Deps{s.api(), s.cashSession(), s.sync(), s.connectivity(), env.ui});
    // The whole optional is compared, so a run that ends without a value fails here, although it
    // too could be read as "not true".
    EXPECT_EQ(QCoro::waitFor(session.run()), std::optional<bool>(false));
    // The test never calls syncPendingSales() itself, so an empty queue here means that closing
    // the session sent the sale.
    EXPECT_EQ(QCoro::waitFor(s.sync().pendingCount()).value(), 0);
    ASSERT_FALSE(env.ui.navigations.empty());
    EXPECT_EQ(env.ui.navigations.back().target, "ZReportPage");
    // If the arguments cannot be read, an empty summary takes their place and the comparisons
    // below fail with a readable message.
    const ZReportSummary summary =
        ZReportSummary::fromScreenArguments(env.ui.navigations.back().arguments).value_or(ZReportSummary{});
    EXPECT_EQ(summary.transactionCount, "1") << "the queued sale belongs to the closed session";
    EXPECT_EQ(summary.cashSales, Rupiah::format(total));
    EXPECT_NE(summary.closedAt, "-");
}

TEST_F(CheckoutAgainstDemoServer, aQrisSaleIsPaidThroughTheControlEndpointOrCancelled) {
    ASSERT_TRUE(QCoro::waitFor(flow->ensureCashSessionOpen()));
    qris = true;
    demotest::ApiClient control(server.port());
    for (const bool pay : {true, false}) {
        SCOPED_TRACE(pay ? "paid" : "cancelled");
        fillCart();
        // Without this the cancelled round would still find the receipt of the paid round, and
        // lastInvoice() would not be empty.
        env.ui.navigations.clear();
        QString shownInvoice;
        // Holds references to this round's variables, so each round sets its own function before
        // it opens the sheet.
        onQris = [&](QrisController &code) {
            code.start();
            // Cuts off the nine characters of the label: "Invoice: A-17" gives "A-17", the form
            // the control endpoint and the status check take.
            shownInvoice = code.invoiceText().mid(QStringLiteral("Invoice: ").size());
            if (pay) {
                // The payment is made at the server and the dialog is not told. It has to find out
                // through its own status checks, which SetUp() set to every 100 ms.
                const auto paid = control.post("/control/qris/pay", Json{{"invoice_number", shownInvoice.toStdString()}});
                EXPECT_EQ(paid.status, 200) << paid.raw;
            } else {
                // Cancelling waits for the first status check, so that it meets a dialog that is
                // already polling.
                waitUntil([&] { return code.checksSent() >= 1; });
                code.cancel();
            }
        };
        QCoro::waitFor(flow->showPaymentMethodSheet());
        ASSERT_FALSE(shownInvoice.isEmpty());
        if (pay) {
            EXPECT_EQ(lastInvoice(), shownInvoice);
            EXPECT_TRUE(env.services->cart().isEmpty());
            EXPECT_EQ(env.ui.snackTexts().back(), "Pembayaran QRIS Berhasil!");
        } else {
            EXPECT_TRUE(lastInvoice().isEmpty());
            EXPECT_FALSE(env.services->cart().isEmpty());
            EXPECT_EQ(env.ui.snackTexts().back(), "Pembayaran QRIS dibatalkan.");
            // Asks the server, because a dialog that merely closed would leave the sale open there
            // while the screen looked the same.
            const Json status = QCoro::waitFor(env.api().checkSaleStatus(shownInvoice));
            EXPECT_EQ(status["data"]["status"], "cancelled") << status.dump();
            env.services->cart().clear();
        }
    }
}

// The receipt of a real sale at the virtual printer: by itself once with automatic printing on, and only
// on "Printer LAN" with it off. What arrives is the receipt of that sale.
TEST_F(CheckoutAgainstDemoServer, aCashSalesReceiptReachesThePrinterOnce) {
    VirtualPrinter printer;
    // Port 0 lets the system pick a free port, which printer.port() then reports, so test runs
    // side by side do not collide.
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    env.services->printer().setPrinter(QStringLiteral("127.0.0.1"), printer.port());
    // The test UI only records that the receipt screen was asked for, so the test builds the
    // screen's state itself from the recorded hand-over. The receipt is set before start(), and
    // the caller owns the result and keeps it alive while it prints.
    const auto openReceipt = [this](const SaleReceipt &handOver) {
        auto &s = *env.services;
        auto state = std::make_unique<ReceiptPageState>(
            ReceiptPageState::Deps{s.api(), s.printer(), s.settings(), s.printDialog(), env.ui, s.urlLauncher()});
        state->returnDelay = std::chrono::milliseconds(50);
        state->setReceipt(handOver);
        state->start();
        return state;
    };

    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic printing" : "printing on request");
        env.prefs().setBool(PrefKeys::autoPrintEnabled, automatic);
        // The printer keeps its receipts over both rounds, so each round counts from here: the
        // first expects 1 in all, the second 2.
        const int before = static_cast<int>(printer.receipts().size());
        fillCart();
        QCoro::waitFor(flow->showPaymentMethodSheet());
        const std::optional<SaleReceipt> handOver = lastReceipt();
        ASSERT_TRUE(handOver) << env.ui.snackTexts().join(u'|').toStdString();
        auto receipt = openReceipt(*handOver);
        // "MEMUAT..." is shown until the shop's name has arrived. The expected bytes are built
        // from the same receiptData(), so comparing earlier could use the placeholder.
        ASSERT_TRUE(waitUntil([&] { return receipt->shopName() != QLatin1String("MEMUAT..."); }, 15000));
        if (!automatic) {
            // Gives an unwanted print 500 ms to turn up. The wait ends early if one does, and the
            // next check then fails.
            waitUntil([&] { return printer.receipts().size() > before; }, 500);
            EXPECT_EQ(printer.receipts().size(), before) << "nothing is printed until the cashier asks";
            receipt->printLan();
        }
        ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == before + 1; }, 15000));
        // The same kind of wait after the first receipt, this time for a second copy.
        waitUntil([&] { return printer.receipts().size() > before + 1; }, 500);
        ASSERT_EQ(printer.receipts().size(), before + 1) << "one sale, one receipt";

        // The bytes are the receipt of this sale, with the store's name from the server.
        // It is dated when it was printed: the minute it arrived, or the one before when it crossed one.
        const QByteArray arrived = printer.receipts().last().bytes;
        const QDateTime at = printer.receipts().last().receivedAt;
        const Result<QByteArray> expected = EscPosReceipt::receipt(receipt->receiptData(), at);
        // A receipt printed at 10:04:59 can arrive at 10:05:00. The arrival time then gives 10:05,
        // and 60 seconds less gives the 10:04 that stands on the paper.
        const Result<QByteArray> minuteBefore =
            EscPosReceipt::receipt(receipt->receiptData(), at.addSecs(-60));
        ASSERT_TRUE(expected.ok());
        EXPECT_TRUE(arrived == expected.value() || arrived == minuteBefore.value())
            << printer.receipts().last().text.toStdString();
        EXPECT_TRUE(printer.receipts().last().text.contains(handOver->invoiceNo));
        EXPECT_FALSE(receipt->shopName().isEmpty());
    }
}

// The cart screen while the store takes 2 s to record a cash sale: every action that would change or leave
// the sale is refused with the same words and changes nothing; then the sale is recorded once, with the
// receipt of the sale as it was sent.
TEST_F(CheckoutAgainstDemoServer, whileASlowCheckoutWaitsNothingChangesOrLeavesTheSale) {
    auto &s = *env.services;
    fillCart();
    ASSERT_TRUE(QCoro::waitFor(flow->ensureCashSessionOpen()));
    const Json found = QCoro::waitFor(env.api().searchCustomers(QStringLiteral("Budi")));
    ASSERT_FALSE(found.value("data", Json::array()).empty()) << found.dump();
    SaleDraft &draft = s.saleDraft();
    draft.setCustomer(found["data"][0]);
    draft.redeem(10, 100);
    CartPageState page(CartPageState::Deps{s.api(), s.cart(), s.sound(), s.connectivity(), s.haptics(), env.ui,
                                           s.keyboard(), s.localDb(), s.cashSession(), draft,
                                           s.onScreenKeyboard()});
    page.setCartOnlyMode(true);
    page.start();
    // A second screen on the same cart and draft. Its actions have to be refused as well, although
    // the checkout was started from the cart page.
    ProductListPageState catalogue(ProductListPageState::Deps{
        s.api(), s.localDb(), s.cart(), draft, s.settings(), s.connectivity(), env.ui, s.printer(),
        s.cashSession(), s.sync(), s.urlLauncher(), s.lifecycle(), s.keyboard(), QUrl()});
    const size_t before = salesCount();
    // The request body stands for the sale as a whole: a change to anything it carries shows up as
    // a difference. Both snapshots use cash and 0, so only the cart or the draft can make them
    // differ.
    const Json bodyBefore = ApiService::checkoutBody(draft.currentSale(QStringLiteral("cash"), 0));
    // A copy, still needed after the sale, when the cart is empty and the receipt is compared with
    // it.
    const QList<CartItem> lines = s.cart().items();
    const double discount = s.cart().discount();

    demotest::ApiClient control(server.port());
    const auto slow = control.post("/control/faults",
                                   Json{{"kind", "latency"}, {"value", 2000}, {"path", "/api/checkout"}, {"count", 1}});
    ASSERT_TRUE(slow.status == 200 || slow.status == 201) << slow.raw;
    page.startCheckout();
    // startCheckout() returns before the sale is done. The actions may begin only once the draft
    // reports it in flight, and all of them have to fit into the delay set above.
    ASSERT_TRUE(waitUntil([&] { return draft.isInFlight(); }));
    EXPECT_TRUE(page.isProcessing());
    // Counted after the payment dialogs of the checkout itself, so any further question comes from
    // an action that should have been refused.
    const size_t questionsBefore = env.ui.questions.size();

    struct Action {
        const char *what;
        std::function<void()> act;
    };
    const std::vector<Action> actions{
        {"Escape and the back arrow", [&] { page.close(); }},
        {"F2 / Checkout", [&] { page.startCheckout(); }},
        {"F3 / Diskon/Pajak", [&] { page.showDiscountTaxDialog(); }},
        {"Kosongkan Keranjang", [&] { page.requestClear(); }},
        {"Pelanggan", [&] { page.openCustomers(); }},
        {"Tukar Poin", [&] { page.redeemPoints(); }},
        {"Hapus pelanggan", [&] { page.removeCustomer(); }},
        {"Hold", [&] { page.showHoldDialog(); }},
        {"Keranjang Tersimpan", [&] { page.showHeldCarts(); }},
        {"plus", [&] { page.increase(0); }},
        {"minus", [&] { page.decrease(0); }},
        {"remove a line", [&] { page.removeLine(0); }},
        {"a code in the scan bar or from a hand scanner",
         [&] { page.submitScan(QString::fromStdString(products[0].value("sku", std::string("X")))); }},
        {"the camera scanner", [&] { page.openCameraScanner(); }},
        {"the side panel's clear", [&] { catalogue.clearCart(); }},
        {"the side panel's minus", [&] { catalogue.decreaseLine(0); }},
        {"the side panel's plus", [&] { catalogue.increaseLine(0); }},
        {"a catalogue tile", [&] { (void)catalogue.catalog()->addToCart(*Product::fromJson(products[0])); }},
    };
    const QList<Screen> stack = env.ui.stack;
    for (const Action &action : actions) {
        SCOPED_TRACE(action.what);
        // The refusal text is the same each time, so the number of messages must grow too;
        // otherwise the message of the action before would pass for this one.
        const size_t snacks = env.ui.snacks.size();
        action.act();
        // Lets work that an action has queued run before the checks, so a delayed change does not
        // go unnoticed.
        QCoreApplication::processEvents();
        ASSERT_GT(env.ui.snacks.size(), snacks);
        EXPECT_EQ(env.ui.snacks.back().text, "Transaksi sedang diproses. Tunggu sebentar.");
        EXPECT_EQ(env.ui.stack, stack);
        EXPECT_EQ(env.ui.questions.size(), questionsBefore);
        EXPECT_EQ(s.cart().items().size(), lines.size());
        // Needed beside the line count: with two lines of one piece, a plus leaves 2 lines but
        // makes 3 items.
        EXPECT_EQ(s.cart().totalItems(), CartAmounts::itemCount(lines));
        EXPECT_EQ(s.cart().discount(), discount);
        EXPECT_TRUE(draft.hasCustomer());
        EXPECT_EQ(draft.redeemedPoints(), 10);
        EXPECT_EQ(ApiService::checkoutBody(draft.currentSale(QStringLiteral("cash"), 0)), bodyBefore);
    }

    ASSERT_TRUE(waitUntil([&] { return !lastInvoice().isEmpty(); }, 10000));
    EXPECT_FALSE(draft.isInFlight());
    EXPECT_EQ(salesCount(), before + 1);
    EXPECT_EQ(salesWithInvoice(lastInvoice()), 1);
    EXPECT_TRUE(s.cart().isEmpty());
    EXPECT_FALSE(draft.hasCustomer());
    const SaleReceipt receipt = lastReceipt().value_or(SaleReceipt{});
    EXPECT_EQ(receipt.lines.size(), lines.size());
    EXPECT_EQ(receipt.discount, discount);
    EXPECT_EQ(receipt.customer, QString::fromStdString(found["data"][0].value("name", std::string())));
}

// Closing the window while a cash sale waits for the store: "Tunggu" keeps the program open; "Tutup Saja"
// first keeps the sale in the queue under its own reference, so whatever the store got, the next run
// leaves exactly one sale.
TEST_F(CheckoutAgainstDemoServer, closingTheWindowDuringASlowCheckoutLeavesTheSaleOnServerOrQueueOnce) {
    auto &s = *env.services;
    EXPECT_TRUE(QCoro::waitFor(s.confirmClose())) << "nothing in flight: the window just closes";
    EXPECT_TRUE(env.ui.questions.empty());

    fillCart();
    ASSERT_TRUE(QCoro::waitFor(flow->ensureCashSessionOpen()));
    const size_t before = salesCount();
    demotest::ApiClient control(server.port());
    const auto slow = control.post("/control/faults",
                                   Json{{"kind", "latency"}, {"value", 1500}, {"path", "/api/checkout"}, {"count", 1}});
    ASSERT_TRUE(slow.status == 200 || slow.status == 201) << slow.raw;
    (void)flow->showPaymentMethodSheet();
    // The flow was started without waiting for it. Closing is asked about only once the sale is in
    // flight, since before that confirmClose() agrees without a question.
    ASSERT_TRUE(waitUntil([&] { return s.saleDraft().isInFlight(); }));

    bool closeAnyway = false;
    // Reads closeAnyway by reference, so one function says "Tunggu" first and "Tutup Saja" after
    // the flag is changed. Other kinds of dialog get no answer from it.
    env.ui.answer = [&](const DialogRequest &request) -> std::optional<QVariant> {
        if (request.kind == DialogKind::Confirm)
            return closeAnyway;
        return std::nullopt;
    };
    EXPECT_FALSE(QCoro::waitFor(s.confirmClose())) << "Tunggu";
    ASSERT_FALSE(env.ui.questions.empty());
    const DialogRequest asked = env.ui.questions.back();
    EXPECT_EQ(asked.arguments["title"].toString(), "Transaksi Sedang Diproses");
    EXPECT_EQ(asked.arguments["message"].toString(), "Tunggu sampai transaksi selesai sebelum menutup aplikasi.");
    EXPECT_EQ(asked.arguments["confirmText"].toString(), "Tutup Saja");
    EXPECT_EQ(asked.arguments["cancelText"].toString(), "Tunggu");
    // Waiting must not put a copy into the queue; only "Tutup Saja" does that, as the count of 1
    // below shows.
    EXPECT_EQ(QCoro::waitFor(s.sync().pendingCount()).value(), 0);

    closeAnyway = true;
    EXPECT_TRUE(QCoro::waitFor(s.confirmClose())) << "Tutup Saja";
    EXPECT_EQ(QCoro::waitFor(s.sync().pendingCount()).value(), 1) << "kept before the program ends";

    // The store's answer still comes in this run; a program that had ended would send the kept copy next time.
    ASSERT_TRUE(waitUntil([&] { return !lastInvoice().isEmpty(); }, 10000));
    // Sends the kept copy of a sale the store has already answered. The server has to recognise it
    // as the same sale, which the final count of before + 1 proves.
    const auto sent = QCoro::waitFor(s.sync().syncPendingSales());
    ASSERT_TRUE(sent.ok()) << sent.error().toStdString();
    EXPECT_EQ(QCoro::waitFor(s.sync().pendingCount()).value(), 0);
    EXPECT_EQ(salesCount(), before + 1) << "the sale and its kept copy are one";
}

} // namespace
