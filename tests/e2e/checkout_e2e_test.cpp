// Checkout against the real demo store server: a cash sale online, a sale queued offline and sent once,
// and a time-out on the first attempt followed by a retry that still records one sale.
#include "tools/demo_server/demo_server_process.h"
#include "dialogs/cash_session_controller.h"
#include "dialogs/checkout_controllers.h"
#include "pages/cash_session_flow.h"
#include "dialogs/qris_controller.h"
#include "pages/checkout_flow.h"
#include "pages/receipt_page.h"
#include "services/cart_service.h"
#include "services/preference_keys.h"
#include "services/sync_service.h"
#include "support/scripted_cashier.h"
#include "support/test_env.h"
#include "virtual_printer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

class CheckoutAgainstDemoServer : public ::testing::Test {
protected:
    demotest::DemoServerProcess server;
    TestEnv env;
    std::unique_ptr<CheckoutFlow> flow;
    Json products = Json::array();

    void SetUp() override {
        env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()));
        const Json signedIn = QCoro::waitFor(env.api().login(QStringLiteral("kasir@demo.test"),
                                                             QStringLiteral("kasir123"), true));
        ASSERT_TRUE(signedIn.value("success", false)) << signedIn.dump();
        const Json list = QCoro::waitFor(env.api().getProducts());
        for (const Json &product : list.value("data", Json::array()))
            if (product.value("stock_quantity", 0.0) >= 20 && product.value("units", Json::array()).empty())
                products.push_back(product);
        ASSERT_GE(products.size(), 2u);
        auto &s = *env.services;
        flow = std::make_unique<CheckoutFlow>(CheckoutFlow::Deps{s.api(), s.localDb(), s.cart(), s.preferences(),
                                                                 s.cashSession(), s.connectivity(), s.sound(),
                                                                 s.haptics(), env.ui});
        env.ui.stack = {Screen::Products, Screen::Cart};
        // The cashier: cash on the sheet, 500 000 as the opening balance, exact money.
        flow->qrisPollInterval = std::chrono::milliseconds(100);
        env.ui.drive = [this](DialogController &controller) {
            if (auto *qris = qobject_cast<QrisController *>(&controller))
                return onQris(*qris);
            actAsCashier(controller, qris);
        };
    }

    bool qris = false;
    std::function<void(QrisController &)> onQris = [](QrisController &code) { code.start(); };

    void fillCart() {
        for (const Json &product : {products[0], products[1]})
            ASSERT_TRUE(env.services->cart().addToCart(*CartAddition::fromProduct(product)));
    }
    QString lastInvoice() {
        for (auto it = env.ui.navigations.rbegin(); it != env.ui.navigations.rend(); ++it)
            if (it->target == "ReceiptPage")
                return it->arguments["invoiceNo"].toString();
        return {};
    }
    int salesWithInvoice(const QString &invoice) {
        const Json history = QCoro::waitFor(env.api().getSalesHistory());
        int count = 0;
        for (const Json &sale : history.value("data", Json::array()))
            if (sale.value("invoice_number", std::string()) == invoice.toStdString())
                ++count;
        return count;
    }
    size_t salesCount() {
        const Json history = QCoro::waitFor(env.api().getSalesHistory());
        return history.value("data", Json::array()).size();
    }
};

TEST_F(CheckoutAgainstDemoServer, aCashSaleOnlineIsRecordedOnce) {
    fillCart();
    QCoro::waitFor(flow->showPaymentMethodSheet());
    const QString invoice = lastInvoice();
    ASSERT_FALSE(invoice.isEmpty()) << env.ui.snackTexts().join(u'|').toStdString();
    EXPECT_NE(invoice, "INV-OFFLINE");
    EXPECT_EQ(salesWithInvoice(invoice), 1);
    EXPECT_TRUE(env.services->cart().isEmpty());
    EXPECT_TRUE(env.services->cashSession().isOpen());
}

TEST_F(CheckoutAgainstDemoServer, aSaleQueuedOfflineIsSentOnceWhenTheConnectionReturns) {
    fillCart();
    ASSERT_TRUE(QCoro::waitFor(flow->ensureCashSessionOpen())); // seen open while online
    const size_t before = salesCount();
    env.connectivity().set({Connectivity::Kind::None});
    QCoro::waitFor(flow->showPaymentMethodSheet());
    EXPECT_EQ(lastInvoice(), "INV-OFFLINE");
    EXPECT_EQ(QCoro::waitFor(env.services->sync().pendingCount()).value(), 1);

    env.connectivity().set({Connectivity::Kind::Wifi});
    const auto sent = QCoro::waitFor(env.services->sync().syncPendingSales());
    ASSERT_TRUE(sent.ok()) << sent.error().toStdString();
    EXPECT_EQ(sent.value(), 1);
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
    const auto stalled =
        control.post("/control/faults", Json{{"kind", "stall"}, {"value", 2}, {"path", "/api/checkout"}, {"count", 1}});
    ASSERT_TRUE(stalled.status == 200 || stalled.status == 201) << stalled.raw;
    env.api().setRequestTimeout(std::chrono::milliseconds(800));

    QCoro::waitFor(flow->showPaymentMethodSheet());
    ASSERT_FALSE(env.ui.questions.empty());
    EXPECT_EQ(env.ui.questions.back().kind, DialogKind::CheckoutError) << "the time-out is shown as a failure";
    EXPECT_FALSE(env.services->cart().isEmpty());
    waitUntil([] { return false; }, 2500); // the stalled request reaches the store in the meantime

    env.api().setRequestTimeout(std::chrono::milliseconds(15000));
    QCoro::waitFor(flow->showPaymentMethodSheet());
    const QString invoice = lastInvoice();
    ASSERT_FALSE(invoice.isEmpty());
    EXPECT_EQ(salesWithInvoice(invoice), 1);
    EXPECT_EQ(salesCount(), before + 1) << "the sale of the lost answer and the retry are one";
}

TEST_F(CheckoutAgainstDemoServer, closingTheSessionSendsTheQueuedSaleFirstSoTheZReportCountsIt) {
    fillCart();
    ASSERT_TRUE(QCoro::waitFor(flow->ensureCashSessionOpen()));
    const double total = env.services->cart().totalAmount();
    env.connectivity().set({Connectivity::Kind::None});
    QCoro::waitFor(flow->showPaymentMethodSheet());
    ASSERT_EQ(lastInvoice(), "INV-OFFLINE");
    env.connectivity().set({Connectivity::Kind::Wifi}); // back online; nothing has sent the queue yet

    auto &s = *env.services;
    CashSessionFlow session(CashSessionFlow::Deps{s.api(), s.cashSession(), s.sync(), s.connectivity(), env.ui});
    EXPECT_EQ(QCoro::waitFor(session.run()), std::optional<bool>(false));
    EXPECT_EQ(QCoro::waitFor(s.sync().pendingCount()).value(), 0);
    ASSERT_FALSE(env.ui.navigations.empty());
    EXPECT_EQ(env.ui.navigations.back().target, "ZReportPage");
    const QVariantMap summary = env.ui.navigations.back().arguments["summary"].toMap();
    EXPECT_EQ(summary["transaction_count"].toInt(), 1) << "the queued sale belongs to the closed session";
    EXPECT_DOUBLE_EQ(summary["cash_sales"].toDouble(), total);
    EXPECT_FALSE(summary["closed_at"].toString().isEmpty());
}

TEST_F(CheckoutAgainstDemoServer, aQrisSaleIsPaidThroughTheControlEndpointOrCancelled) {
    ASSERT_TRUE(QCoro::waitFor(flow->ensureCashSessionOpen()));
    qris = true;
    demotest::ApiClient control(server.port());
    for (const bool pay : {true, false}) {
        SCOPED_TRACE(pay ? "paid" : "cancelled");
        fillCart();
        env.ui.navigations.clear();
        QString shownInvoice;
        onQris = [&](QrisController &code) {
            code.start();
            shownInvoice = code.invoiceText().mid(QStringLiteral("Invoice: ").size());
            if (pay) {
                const auto paid = control.post("/control/qris/pay", Json{{"invoice_number", shownInvoice.toStdString()}});
                EXPECT_EQ(paid.status, 200) << paid.raw;
            } else {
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
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    env.services->printer().setPrinter(QStringLiteral("127.0.0.1"), printer.port());
    const auto receiptOfLastSale = [this] {
        for (auto it = env.ui.navigations.rbegin(); it != env.ui.navigations.rend(); ++it)
            if (it->target == "ReceiptPage")
                return it->arguments;
        return QVariantMap();
    };
    const auto openReceipt = [this](const QVariantMap &handOver) {
        auto &s = *env.services;
        auto state = std::make_unique<ReceiptPageState>(
            ReceiptPageState::Deps{s.api(), s.printer(), s.preferences(), s.printDialog(), env.ui});
        state->returnDelay = std::chrono::milliseconds(50);
        state->setReceipt(handOver);
        state->start();
        return state;
    };

    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic printing" : "printing on request");
        env.prefs().setBool(PrefKeys::autoPrintEnabled, automatic);
        const int before = static_cast<int>(printer.receipts().size());
        fillCart();
        QCoro::waitFor(flow->showPaymentMethodSheet());
        const QVariantMap handOver = receiptOfLastSale();
        ASSERT_FALSE(handOver.isEmpty()) << env.ui.snackTexts().join(u'|').toStdString();
        auto receipt = openReceipt(handOver);
        ASSERT_TRUE(waitUntil([&] { return receipt->shopName() != QLatin1String("MEMUAT..."); }, 15000));
        if (!automatic) {
            waitUntil([&] { return printer.receipts().size() > before; }, 500);
            EXPECT_EQ(printer.receipts().size(), before) << "nothing is printed until the cashier asks";
            receipt->printLan();
        }
        ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == before + 1; }, 15000));
        waitUntil([&] { return printer.receipts().size() > before + 1; }, 500);
        ASSERT_EQ(printer.receipts().size(), before + 1) << "one sale, one receipt";

        // The bytes are the receipt of this sale, with the store's name from the server.
        // It is dated when it was printed: the minute it arrived, or the one before when it crossed one.
        const QByteArray arrived = printer.receipts().last().bytes;
        const QDateTime at = printer.receipts().last().receivedAt;
        const Result<QByteArray> expected = WindowsPrinterService::buildReceipt(receipt->receiptData(), at);
        const Result<QByteArray> minuteBefore =
            WindowsPrinterService::buildReceipt(receipt->receiptData(), at.addSecs(-60));
        ASSERT_TRUE(expected.ok());
        EXPECT_TRUE(arrived == expected.value() || arrived == minuteBefore.value())
            << printer.receipts().last().text.toStdString();
        EXPECT_TRUE(printer.receipts().last().text.contains(handOver["invoiceNo"].toString()));
        EXPECT_FALSE(receipt->shopName().isEmpty());
    }
}

} // namespace
