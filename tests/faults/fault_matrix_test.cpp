// Every operation that records or sends a sale, under every fault the demo store server can be switched to,
// checked the way the shop would check it afterwards: the server's own records and the device's queue
// together must hold each sale the cashier was told about exactly once, a sale the cashier was told failed
// may be on the server only where the cashier can see it, and the cashier always got a message.
//
// The rows are printed as a table at the end (`./dev faults` shows it); a lost or duplicated sale fails.
#include "fault_book.h"

#include "dialogs/cash_session_controller.h"
#include "dialogs/checkout_controllers.h"
#include "dialogs/qris_controller.h"
#include "pages/cash_session_flow.h"
#include "pages/checkout_flow.h"
#include "services/cart_service.h"
#include "services/cash_session_cache.h"
#include "services/preference_keys.h"
#include "services/sync_service.h"
#include "support/scripted_cashier.h"
#include "support/test_env.h"
#include "tools/demo_server/demo_server_process.h"

#include <gtest/gtest.h>
#include <set>

#include <chrono>
#include <functional>

namespace {
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// The client's limit for one request, shortened from 15 s so that the cells stay quick; the faults that
// must outlast it are sized from it.
constexpr auto requestLimit = 1000ms;

struct Fault {
    const char *name;
    Json rule;         // sent to /control/faults with the operation's path; null: the server is down
    int settleMs = 0;  // how long the server may still be working on a request the client gave up on
};

const std::vector<Fault> &faults() {
    static const std::vector<Fault> all{
        {"server down", nullptr},
        {"latency 300 ms", {{"kind", "latency"}, {"value", 300}}},
        {"latency past limit", {{"kind", "latency"}, {"value", 1600}}, 900},
        {"stall", {{"kind", "stall"}, {"value", 2}}, 1300},
        {"HTTP 500", {{"kind", "error"}, {"value", 500}}},
        {"HTTP 502", {{"kind", "error"}, {"value", 502}}},
        {"HTTP 503", {{"kind", "error"}, {"value", 503}}},
        {"4xx with JSON", {{"kind", "error"}, {"value", 409}}},
        {"4xx without JSON", {{"kind", "html"}, {"value", 404}}},
        {"HTML body (200)", {{"kind", "html"}, {"value", 200}}},
        {"HTML body (502)", {{"kind", "html"}, {"value", 502}}},
        {"truncated body", {{"kind", "truncate"}}},
        {"dropped before", {{"kind", "drop"}}},
        {"dropped after (recorded)", {{"kind", "lost"}}},
        {"2xx not an object", {{"kind", "notobject"}, {"value", 201}}},
    };
    return all;
}

/// One start of the till against a fresh demo store: a signed-in cashier, the checkout and the cash-session
/// flows with a scripted cashier, and the faults switched through the control endpoint.
class FaultMatrix : public ::testing::Test {
public:
    demotest::ScratchFolder serverData;
    demotest::DemoServerProcess server{{}, true, serverData.path()};
    faults::ServerBook book{serverData.path() / "kasir_demo.sqlite"};
    demotest::ApiClient control{server.port()};
    TestEnv env;
    std::unique_ptr<CheckoutFlow> flow;
    std::unique_ptr<CashSessionFlow> session;
    Json products = Json::array();
    size_t nextProduct = 0;
    QString baseUrl;
    bool qris = false;
    std::function<void(QrisController &)> onQris;
    size_t sentFrom = 0; // where the current cell starts in the server's console

    void SetUp() override {
        baseUrl = QString::fromStdString(server.baseUrl());
        env.prefs().setString(PrefKeys::baseUrl, baseUrl);
        const Json signedIn = QCoro::waitFor(
            env.api().login(QStringLiteral("kasir@demo.test"), QStringLiteral("kasir123"), true));
        ASSERT_TRUE(signedIn.value("success", false)) << signedIn.dump();
        const Json list = QCoro::waitFor(env.api().getProducts());
        for (const Json &product : list.value("data", Json::array()))
            if (product.value("stock_quantity", 0.0) >= 40 && product.value("units", Json::array()).empty())
                products.push_back(product);
        ASSERT_GE(products.size(), 4u);
        auto &s = *env.services;
        flow = std::make_unique<CheckoutFlow>(CheckoutFlow::Deps{s.api(), s.cart(), s.saleDraft(), s.cashSession(),
                                                                 s.connectivity(), s.sound(), s.haptics(), env.ui});
        flow->qrisPollInterval = 100ms;
        session = std::make_unique<CashSessionFlow>(
            CashSessionFlow::Deps{s.api(), s.cashSession(), s.sync(), s.connectivity(), env.ui});
        env.ui.stack = {Screen::Products, Screen::Cart};
        env.ui.drive = [this](DialogController &controller) { cashierActsIn(controller); };
        // A queued sale that cannot be sent before a close: the cashier closes anyway (the close is the
        // operation under test; the queue is checked by the book).
        env.ui.answer = [](const DialogRequest &) { return std::optional<QVariant>(); };
        env.api().setRequestTimeout(requestLimit);
    }

    void TearDown() override { env.api().setRequestTimeout(ApiService::defaultRequestTimeout); }

    void cashierActsIn(DialogController &controller) {
        if (auto *code = qobject_cast<QrisController *>(&controller)) {
            if (onQris)
                onQris(*code);
            return;
        }
        actAsCashier(controller, qris);
    }

    // --- the fault switch ---

    void switchOn(const Fault &fault, const std::string &path) {
        env.api().setRequestTimeout(requestLimit);
        if (fault.rule.is_null()) {
            env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(faults::closedAddress()));
            return;
        }
        Json rule = fault.rule;
        if (!path.empty())
            rule["path"] = path;
        const auto answer = control.post("/control/faults", rule);
        ASSERT_EQ(answer.status, 201) << answer.raw;
    }
    void switchOff(const Fault &fault) {
        // After the fault the till gets the time a busy machine may need: a retry that fails now would be the
        // machine's doing, not the fault's.
        env.api().setRequestTimeout(5s);
        env.prefs().setString(PrefKeys::baseUrl, baseUrl);
        ASSERT_EQ(control.del("/control/faults").status, 200);
        // A request the client gave up on may still be served: the books are read after it.
        waitUntil([] { return false; }, fault.settleMs);
    }

    // --- what the cashier did and saw ---

    void fillCart() {
        const Json &product = products[nextProduct++ % products.size()];
        ASSERT_TRUE(env.services->cart().addToCart(*CartAddition::fromProduct(product)));
    }
    size_t seen = 0; // navigations, questions and snacks before this cell
    size_t seenQuestions = 0;
    size_t seenSnacks = 0;
    void startWatching() {
        seen = env.ui.navigations.size();
        seenQuestions = env.ui.questions.size();
        seenSnacks = env.ui.snacks.size();
    }
    QString receiptSince() const {
        for (size_t i = env.ui.navigations.size(); i > seen; --i)
            if (env.ui.navigations[i - 1].target == "ReceiptPage")
                return env.ui.navigations[i - 1].arguments["invoiceNo"].toString();
        return {};
    }
    QString zReportSince() const {
        for (size_t i = env.ui.navigations.size(); i > seen; --i)
            if (env.ui.navigations[i - 1].target == "ZReportPage")
                return QStringLiteral("Z-report");
        return {};
    }
    // The sales the last Z-report shown counts; -1 without one.
    int zReportSales() const {
        for (size_t i = env.ui.navigations.size(); i > 0; --i)
            if (env.ui.navigations[i - 1].target == "ZReportPage")
                return env.ui.navigations[i - 1].arguments["summary"].toMap()["transaction_count"].toInt();
        return -1;
    }
    // Everything the cashier was told since the cell began: error dialogs and snacks.
    QStringList toldSince() const {
        QStringList out;
        for (size_t i = seenQuestions; i < env.ui.questions.size(); ++i) {
            const QString message = env.ui.questions[i].arguments.value(QStringLiteral("message")).toString();
            if (!message.isEmpty())
                out << message;
        }
        for (size_t i = seenSnacks; i < env.ui.snacks.size(); ++i)
            out << env.ui.snacks[i].text;
        return out;
    }
    int queued() {
        const auto count = QCoro::waitFor(env.services->sync().pendingCount());
        return count.ok() ? count.value() : -1;
    }
    // The references of the queued sales that can still be sent: pending, and readable with the device's
    // key. A queue that cannot be read fails the test: it would make any count look right.
    QStringList sendableReferences() {
        QStringList references;
        const auto rows = QCoro::waitFor(env.services->localDb().getPendingSales(env.api().getStoreId().value_or(0)));
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        if (!rows.ok())
            return references;
        for (const Json &row : rows.value())
            if (row.value("status", std::string()) == "pending" && row.contains("payload") && !row["payload"].is_null())
                references << QString::fromStdString(row.value("client_reference_id", std::string()));
        return references;
    }
    // The sale the cashier just queued: the one sendable reference that was not there before.
    static QString newReference(const QStringList &before, const QStringList &after) {
        QString found;
        for (const QString &reference : after)
            if (!before.contains(reference))
                found = found.isEmpty() ? reference : QStringLiteral("(more than one)");
        return found;
    }
    // Judges one queued sale by its own reference once the fault is over: on the server exactly once and no
    // longer waiting on the device. A sale that is still queued after the mended retry never left.
    void judgeQueuedSale(faults::Cell &row, const QString &reference) {
        if (reference.isEmpty() || reference.startsWith(u'(')) {
            row.lost = true;
            row.note = reference.isEmpty() ? "no sale was queued" : "one sale was queued under two references";
            return;
        }
        row.onServer = int(book.salesWithReference(reference.toStdString()).size());
        row.inQueue = int(sendableReferences().count(reference));
        row.lost = row.onServer + row.inQueue == 0;
        row.duplicated = row.onServer > 1 || row.onServer + row.inQueue > 1;
        row.drained = row.inQueue == 0;
    }

    // The references the till sent checkouts under since `from` in the server's console (each said on
    // arrival, also for a request a fault then drops).
    std::set<std::string> referencesSentSince(size_t from) const {
        std::set<std::string> sent;
        const std::string out = server.output();
        const std::string said = "checkout reference ";
        for (size_t at = out.find(said, from); at != std::string::npos; at = out.find(said, at + 1)) {
            const size_t start = at + said.size();
            sent.insert(out.substr(start, out.find('\n', start) - start));
        }
        return sent;
    }

    faults::Cell cell(const std::string &operation, const Fault &fault) {
        sentFrom = server.output().size();
        faults::Cell row;
        row.operation = operation;
        row.fault = fault.name;
        return row;
    }

    // --- the operations ---

    // A cash sale online. Told failed, the cashier tries again with the same cart once the fault is gone.
    faults::Cell onlineCheckout(const Fault &fault) {
        faults::Cell row = cell("online checkout", fault);
        ensureOpenSession();
        const std::int64_t mark = book.lastSaleId();
        fillCart();
        startWatching();
        switchOn(fault, "/api/checkout");
        QCoro::waitFor(flow->showPaymentMethodSheet());
        const QString first = receiptSince();
        row.told = first.isEmpty() ? "failed" : "recorded";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        switchOff(fault);
        row.visibleWhenFailed = first.isEmpty() ? historyShowsEvery(book.salesAfter(mark)) : true;
        if (first.isEmpty()) {
            startWatching();
            QCoro::waitFor(flow->showPaymentMethodSheet());
            row.retried = receiptSince().isEmpty() ? "failed again" : "recorded";
        }
        const auto sales = book.salesAfter(mark);
        row.onServer = int(sales.size());
        row.inQueue = queued();
        const bool toldRecorded = row.told == "recorded" || row.retried == "recorded";
        row.lost = toldRecorded && row.onServer + row.inQueue == 0;
        row.duplicated = row.onServer + row.inQueue > 1;
        env.services->cart().clear();
        return row;
    }

    // A cash sale while the device has no connection (the server broken on every path as well), then the
    // connection back while it is still broken, then mended.
    faults::Cell offlineQueueing(const Fault &fault) {
        faults::Cell row = cell("offline queueing", fault);
        ensureOpenSession();
        fillCart();
        startWatching();
        switchOn(fault, "");
        env.connectivity().set({Connectivity::Kind::None});
        const QStringList before = sendableReferences();
        QCoro::waitFor(flow->showPaymentMethodSheet());
        const QString invoice = receiptSince();
        row.told = invoice == QLatin1String("INV-OFFLINE") ? "queued" : invoice.isEmpty() ? "failed" : "recorded";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        // Offline the server plays no part: the sale must be in the queue, under one reference, before the
        // connection returns, or the column would pass without ever queueing.
        const QString reference = newReference(before, sendableReferences());
        env.connectivity().set({Connectivity::Kind::Wifi});
        const auto underFault = QCoro::waitFor(env.services->sync().syncPendingSales());
        switchOff(fault);
        row.retried = sendQueue();
        (void)underFault;
        row.visibleWhenFailed = true;
        judgeQueuedSale(row, reference);
        row.lost = row.lost || row.told != "queued";
        return row;
    }

    // A sync run that meets the fault on the checkout path, then a run after it is mended.
    faults::Cell syncRun(const Fault &fault) {
        faults::Cell row = cell("sync run", fault);
        ensureOpenSession();
        fillCart();
        env.connectivity().set({Connectivity::Kind::None});
        startWatching();
        const QStringList before = sendableReferences();
        QCoro::waitFor(flow->showPaymentMethodSheet());
        row.told = receiptSince() == QLatin1String("INV-OFFLINE") ? "queued" : "failed";
        const QString reference = newReference(before, sendableReferences());
        env.connectivity().set({Connectivity::Kind::Wifi});
        switchOn(fault, "/api/checkout");
        const auto run = QCoro::waitFor(env.services->sync().syncPendingSales());
        row.message = run.ok() ? (run.value() == 1 ? "sent" : "still queued") : run.error().toStdString();
        switchOff(fault);
        row.retried = sendQueue();
        row.visibleWhenFailed = true;
        judgeQueuedSale(row, reference);
        row.lost = row.lost || row.told != "queued";
        return row;
    }

    // A QRIS sale whose code is asked for under the fault; the customer pays whatever code is shown.
    faults::Cell qrisCreate(const Fault &fault) {
        faults::Cell row = cell("QRIS create", fault);
        ensureOpenSession();
        const std::int64_t mark = book.lastSaleId();
        fillCart();
        qris = true;
        onQris = [this](QrisController &code) { payThroughControl(code); };
        startWatching();
        switchOn(fault, "/api/checkout");
        QCoro::waitFor(flow->showPaymentMethodSheet());
        const QString first = receiptSince();
        row.told = first.isEmpty() ? "failed" : "recorded";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        switchOff(fault);
        row.visibleWhenFailed = first.isEmpty() ? historyShowsEvery(book.paidSalesAfter(mark)) : true;
        if (first.isEmpty()) {
            startWatching();
            QCoro::waitFor(flow->showPaymentMethodSheet());
            row.retried = receiptSince().isEmpty() ? "failed again" : "recorded";
        }
        qris = false;
        row.onServer = int(book.paidSalesAfter(mark).size());
        row.inQueue = queued();
        const bool toldRecorded = row.told == "recorded" || row.retried == "recorded";
        row.lost = toldRecorded && row.onServer == 0;
        row.duplicated = row.onServer > 1;
        row.note = std::to_string(book.salesAfter(mark).size() - book.paidSalesAfter(mark).size()) +
                   " unpaid code(s) left to expire";
        env.services->cart().clear();
        return row;
    }

    // A QRIS code shown, the customer pays, and the status checks meet the fault for a while.
    faults::Cell qrisStatus(const Fault &fault) {
        faults::Cell row = cell("QRIS status", fault);
        ensureOpenSession();
        const std::int64_t mark = book.lastSaleId();
        fillCart();
        qris = true;
        onQris = [this, &fault](QrisController &code) {
            switchOn(fault, "/api/sales/status/*");
            payThroughControl(code);
            const int checks = code.checksSent();
            waitUntil([&] { return code.isFinished() || code.checksSent() >= checks + 3; }, 4000);
            switchOff(fault);
        };
        startWatching();
        QCoro::waitFor(flow->showPaymentMethodSheet());
        onQris = nullptr;
        qris = false;
        row.told = receiptSince().isEmpty() ? "failed" : "recorded";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        row.onServer = int(book.paidSalesAfter(mark).size());
        row.inQueue = queued();
        row.visibleWhenFailed = row.told == "recorded" || historyShowsEvery(book.paidSalesAfter(mark));
        row.lost = row.told == "recorded" && row.onServer == 0;
        row.duplicated = row.onServer > 1;
        env.services->cart().clear();
        return row;
    }

    // A QRIS code shown and cancelled by the cashier, the cancel meeting the fault; nobody pays.
    faults::Cell qrisCancel(const Fault &fault) {
        faults::Cell row = cell("QRIS cancel", fault);
        ensureOpenSession();
        const std::int64_t mark = book.lastSaleId();
        fillCart();
        qris = true;
        onQris = [this, &fault](QrisController &code) {
            code.start();
            waitUntil([&] { return code.checksSent() >= 1; });
            switchOn(fault, "/api/payment/qris/cancel");
            code.cancel();
        };
        startWatching();
        QCoro::waitFor(flow->showPaymentMethodSheet());
        onQris = nullptr;
        qris = false;
        switchOff(fault);
        row.told = receiptSince().isEmpty() ? "not charged" : "recorded";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        const auto all = book.salesAfter(mark);
        row.onServer = int(book.paidSalesAfter(mark).size());
        row.inQueue = queued();
        row.visibleWhenFailed = row.onServer == 0;
        row.lost = false;
        row.duplicated = row.onServer > 0 || all.size() > 1;
        row.note = all.empty() ? "no code" : "code " + all.front().status;
        row.cartKept = !env.services->cart().isEmpty();
        env.services->cart().clear();
        return row;
    }

    // Opening the cash session under the fault, then again once it is mended.
    faults::Cell sessionOpen(const Fault &fault) {
        faults::Cell row = cell("session open", fault);
        closeAnyOpenSession();
        startWatching();
        switchOn(fault, "/api/cash-session/open");
        const bool opened = QCoro::waitFor(flow->ensureCashSessionOpen());
        row.told = opened ? "opened" : "failed";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        switchOff(fault);
        if (!opened)
            row.retried = QCoro::waitFor(flow->ensureCashSessionOpen()) ? "opened" : "failed again";
        row.onServer = book.openSessions();
        row.visibleWhenFailed = true;
        row.lost = (opened || row.retried == "opened") && row.onServer == 0;
        row.duplicated = row.onServer > 1;
        row.note = std::to_string(row.onServer) + " open session(s)";
        return row;
    }

    // Closing the session with a sale still queued: the close sends it first, then meets the fault.
    faults::Cell sessionClose(const Fault &fault) {
        faults::Cell row = cell("session close", fault);
        ensureOpenSession();
        const std::int64_t mark = book.lastSaleId();
        fillCart();
        env.connectivity().set({Connectivity::Kind::None});
        startWatching();
        QCoro::waitFor(flow->showPaymentMethodSheet());
        const bool queuedSale = receiptSince() == QLatin1String("INV-OFFLINE");
        env.connectivity().set({Connectivity::Kind::Wifi});
        startWatching();
        switchOn(fault, "/api/cash-session/close");
        (void)QCoro::waitFor(session->run());
        const bool closed = !zReportSince().isEmpty();
        row.told = closed ? "closed" : "failed";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        switchOff(fault);
        if (!closed) {
            startWatching();
            (void)QCoro::waitFor(session->run());
            row.retried = zReportSince().isEmpty() ? "failed again" : "closed";
        }
        row.onServer = int(book.salesAfter(mark).size());
        row.inQueue = queued();
        row.visibleWhenFailed = true;
        row.lost = queuedSale && row.onServer + row.inQueue == 0;
        row.duplicated = row.onServer + row.inQueue > 1;
        row.note = std::to_string(book.openSessions()) + " open session(s) after";
        // The session held only the queued sale: a report that leaves it out has lost it for the shop.
        if ((closed || row.retried == "closed") && row.onServer == 1 && zReportSales() != 1) {
            row.lost = true;
            row.note += ", Z-report counts " + std::to_string(zReportSales()) + " sale(s)";
        }
        return row;
    }

    // --- helpers ---

    std::string sendQueue() {
        const auto run = QCoro::waitFor(env.services->sync().syncPendingSales());
        if (!run.ok())
            return "sync failed: " + run.error().toStdString();
        return run.value() == 1 ? "sent" : queued() == 0 ? "nothing to send" : "still queued";
    }
    void payThroughControl(QrisController &code) {
        code.start();
        const std::string invoice = code.invoiceText().mid(QStringLiteral("Invoice: ").size()).toStdString();
        const auto paid = control.post("/control/qris/pay", Json{{"invoice_number", invoice}});
        EXPECT_EQ(paid.status, 200) << paid.raw;
    }
    void ensureOpenSession() {
        if (book.openSessions() > 0) {
            env.services->cashSession().markOpen();
            return;
        }
        const Json opened = QCoro::waitFor(env.api().openCashSession(500000));
        ASSERT_TRUE(opened.value("success", false)) << opened.dump();
        env.services->cashSession().markOpen(500000);
    }
    void closeAnyOpenSession() {
        if (book.openSessions() > 0) {
            const Json closed = QCoro::waitFor(env.api().closeCashSession(500000));
            ASSERT_TRUE(closed.value("success", false)) << closed.dump();
        }
        env.services->cashSession().clear();
    }
    // Whether the app's sales history lists every one of these server sales.
    bool historyShowsEvery(const std::vector<faults::ServerSale> &sales) {
        if (sales.empty())
            return true;
        const Json history = QCoro::waitFor(env.api().getSalesHistory());
        for (const auto &sale : sales) {
            bool listed = false;
            for (const Json &shown : history.value("data", Json::array()))
                listed = listed || shown.value("invoice_number", std::string()) == sale.invoice;
            if (!listed)
                return false;
        }
        return true;
    }

    void runColumn(faults::Cell (FaultMatrix::*operation)(const Fault &)) {
        for (const Fault &fault : faults()) {
            SCOPED_TRACE(fault.name);
            faults::Cell row = (this->*operation)(fault);
            // Duplicates judged at the sender: every cell is one cart, so every attempt, retry and sync run
            // must carry one reference. A repeat of it is the server's to recognise; a second one would be
            // a second sale whatever the server kept.
            const auto sent = referencesSentSince(sentFrom);
            if (sent.size() > 1) {
                row.duplicated = true;
                row.note += (row.note.empty() ? "" : "; ") + std::to_string(sent.size()) + " references for one cart";
            }
            faults::Matrix::add(row);
            EXPECT_FALSE(row.lost) << row.operation << " / " << row.fault;
            EXPECT_FALSE(row.duplicated) << row.operation << " / " << row.fault;
            EXPECT_TRUE(row.drained) << row.operation << " / " << row.fault
                                     << ": the sale is still queued after the fault ended";
            EXPECT_TRUE(row.visibleWhenFailed) << row.operation << " / " << row.fault
                                               << ": a sale the cashier was told failed is on the server "
                                                  "but not in the history";
            EXPECT_TRUE(faults::isCashierMessage(row)) << row.operation << " / " << row.fault << ": \""
                                                       << row.message << "\"";
            // Whatever happened, the cashier can go on: the next sale after the fault is mended goes through.
            if (row.retried.rfind("failed", 0) == 0)
                ADD_FAILURE() << row.operation << " / " << row.fault << ": still failing after the fault ended";
        }
    }
};
} // namespace

TEST_F(FaultMatrix, OnlineCheckout) { runColumn(&FaultMatrix::onlineCheckout); }
TEST_F(FaultMatrix, OfflineQueueing) { runColumn(&FaultMatrix::offlineQueueing); }
TEST_F(FaultMatrix, SyncRun) { runColumn(&FaultMatrix::syncRun); }
TEST_F(FaultMatrix, QrisCreate) { runColumn(&FaultMatrix::qrisCreate); }
TEST_F(FaultMatrix, QrisStatus) { runColumn(&FaultMatrix::qrisStatus); }
TEST_F(FaultMatrix, QrisCancel) { runColumn(&FaultMatrix::qrisCancel); }
TEST_F(FaultMatrix, SessionOpen) { runColumn(&FaultMatrix::sessionOpen); }
TEST_F(FaultMatrix, SessionClose) { runColumn(&FaultMatrix::sessionClose); }
