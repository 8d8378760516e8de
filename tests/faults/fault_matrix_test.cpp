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
#include "flows/cash_session_flow.h"
#include "flows/checkout_flow.h"
#include "services/cart_service.h"
#include "services/cash_session_cache.h"
#include "services/preference_keys.h"
#include "models/sale_receipt.h"
#include "models/z_report_summary.h"
#include "widgets/sync_status_indicator.h"
#include "services/sync_service.h"
#include "support/addresses.h"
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
    size_t sentFrom = 0;          // where the current cell starts in the server's console
    std::int64_t cellMark = 0;    // the server's last sale before the cell
    QStringList queuedBefore;     // the device's sendable queue before the cell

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
            env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(closedPortUrl()));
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
    // The receipt the cashier was shown since the watch began; none when no receipt screen opened.
    std::optional<SaleReceipt> receiptSince() const {
        for (size_t i = env.ui.navigations.size(); i > seen; --i)
            if (env.ui.navigations[i - 1].target == "ReceiptPage")
                return SaleReceipt::fromScreenArguments(env.ui.navigations[i - 1].arguments);
        return std::nullopt;
    }
    // What a receipt (or none) told the cashier about the sale.
    static std::string toldBy(const std::optional<SaleReceipt> &receipt, const char *none = "failed") {
        return !receipt ? none : receipt->queued ? "queued" : "recorded";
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
                return ZReportSummary::fromScreenArguments(env.ui.navigations[i - 1].arguments)
                    .value_or(ZReportSummary{})
                    .transactionCount.toInt();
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
    // The references of the queued sales that can still be sent: pending, and readable with the device's
    // key. A queue that cannot be read fails the test: it would make any count look right.
    QStringList sendableReferences() {
        QStringList references;
        const auto rows = QCoro::waitFor(env.services->localDb().getPendingSales(env.api().getStoreId().value_or(0)));
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        if (!rows.ok())
            return references;
        for (const QueuedSale &sale : rows.value())
            if (sale.state == QueuedSale::State::Pending && sale.isReadable())
                references << sale.reference;
        return references;
    }

    // The server's console comes through a pipe and may lag behind what the server did: a request of its own,
    // logged once served, marks the point up to which everything earlier has been read.
    int consoleMarks = 0;
    void catchUpWithConsole() {
        const std::string path = "/api/console-mark/" + std::to_string(++consoleMarks);
        (void)control.get(path);
        EXPECT_TRUE(waitUntil([&] { return server.output().find("GET " + path + " ") != std::string::npos; }, 10000))
            << "the server's console never showed " << path;
    }

    // The references the till sent checkouts under since the cell began, as the server's console says them
    // on arrival (also for a request a fault then drops).
    QStringList referencesSent() {
        catchUpWithConsole();
        QStringList sent;
        const std::string out = server.output();
        const std::string said = "checkout reference ";
        for (size_t at = out.find(said, sentFrom); at != std::string::npos; at = out.find(said, at + 1)) {
            const size_t start = at + said.size();
            const QString reference = QString::fromStdString(out.substr(start, out.find('\n', start) - start));
            if (!sent.contains(reference))
                sent << reference;
        }
        return sent;
    }
    // Every reference the cell's cart went under: sent to the server, or queued on the device. One cart is
    // one sale, so more than one is a second sale, whatever the server kept.
    QStringList cellReferences(const QStringList &queuedNow) {
        QStringList references = referencesSent();
        for (const QString &reference : queuedNow)
            if (!queuedBefore.contains(reference) && !references.contains(reference))
                references << reference;
        return references;
    }
    // A queued sale of this cell, before the connection returns: proof that the queue path ran.
    QString queuedReference() {
        QString found;
        for (const QString &reference : sendableReferences())
            if (!queuedBefore.contains(reference))
                found = found.isEmpty() ? reference : QStringLiteral("(more than one)");
        return found;
    }

    // Judges the cell's own sale by its reference, never by counting the whole queue or the whole server: on
    // the server once (paid, for QRIS), and, once the fault is over and the cashier retried, no longer
    // waiting on the device. `toldKept`: the cashier was told the sale is recorded or queued.
    void judgeSale(faults::Cell &row, bool toldKept) {
        const QStringList queuedNow = sendableReferences();
        const QStringList references = cellReferences(queuedNow);
        row.onServer = 0;
        row.inQueue = 0;
        for (const QString &reference : references) {
            for (const auto &sale : book.salesWithReference(reference.toStdString()))
                row.onServer += sale.paid();
            row.inQueue += int(queuedNow.count(reference));
        }
        row.lost = toldKept && row.onServer + row.inQueue == 0;
        row.duplicated = row.onServer > 1 || row.onServer + row.inQueue > 1;
        row.drained = row.inQueue == 0;
        if (toldKept && references.isEmpty())
            row.note += std::string(row.note.empty() ? "" : "; ") + "told kept, but never sent nor queued";
    }

    faults::Cell cell(const std::string &operation, const Fault &fault) {
        catchUpWithConsole();
        sentFrom = server.output().size();
        cellMark = book.lastSaleId();
        queuedBefore = sendableReferences();
        faults::Cell row;
        row.operation = operation;
        row.fault = fault.name;
        return row;
    }

    // --- the operations ---

    // A cash sale online. Told failed, the cashier tries again with the same cart once the fault is gone; a
    // sale that went to the queue instead is sent as the app sends it once the server answers.
    faults::Cell onlineCheckout(const Fault &fault) {
        faults::Cell row = cell("online checkout", fault);
        ensureOpenSession();
        fillCart();
        startWatching();
        switchOn(fault, "/api/checkout");
        QCoro::waitFor(flow->showPaymentMethodSheet());
        const std::optional<SaleReceipt> first = receiptSince();
        row.told = toldBy(first);
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        switchOff(fault);
        if (!first)
            row.visibleWhenFailed = historyShowsEvery(book.paidSalesAfter(cellMark));
        if (!first) {
            startWatching();
            QCoro::waitFor(flow->showPaymentMethodSheet());
            row.retried = toldBy(receiptSince(), "failed again");
        }
        if (!queuedReference().isEmpty())
            row.retried += (row.retried.empty() ? "" : ", ") + sendQueue();
        judgeSale(row, row.told != "failed" || row.retried.rfind("failed", 0) != 0);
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
        QCoro::waitFor(flow->showPaymentMethodSheet());
        row.told = toldBy(receiptSince());
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        // Offline the server plays no part: the sale must be in the queue, under one reference, before the
        // connection returns, or the column would pass without ever queueing.
        const QString queuedAs = queuedReference();
        env.connectivity().set({Connectivity::Kind::Wifi});
        (void)QCoro::waitFor(env.services->sync().syncPendingSales());
        switchOff(fault);
        row.retried = sendQueue();
        judgeSale(row, true);
        if (row.told != "queued" || queuedAs.isEmpty() || queuedAs.startsWith(u'(')) {
            row.lost = true;
            row.note += queuedAs.isEmpty() ? "no sale was queued" : "queued as " + queuedAs.toStdString();
        }
        return row;
    }

    // A sync run from the sync pill that meets the fault on the checkout path, then a run after it is mended.
    // The message is the pill's own, as the cashier reads it after the run.
    faults::Cell syncRun(const Fault &fault) {
        faults::Cell row = cell("sync run", fault);
        ensureOpenSession();
        fillCart();
        env.connectivity().set({Connectivity::Kind::None});
        startWatching();
        QCoro::waitFor(flow->showPaymentMethodSheet());
        row.told = toldBy(receiptSince()) == "queued" ? "queued" : "failed";
        const QString queuedAs = queuedReference();
        switchOn(fault, "/api/checkout");
        {
            SyncStatusIndicatorState pill({env.connectivity(), env.ui, env.services->sync(), env.services->localDb(),
                                           env.services->theme().colors()});
            env.connectivity().set({Connectivity::Kind::Wifi}); // the pill starts its run, as in the app bar
            waitUntil([&] { return pill.isSyncing(); }, 2000);
            waitUntil([&] { return !pill.isSyncing(); }, 10000);
            // Its counts are read after the run; the text is the pill's once they are in.
            QCoro::waitFor(pill.refreshCounts());
            EXPECT_FALSE(pill.label().isEmpty()) << "the sync pill says nothing after a run";
            row.message = (pill.label() + QStringLiteral(" · ") + pill.tooltip()).toStdString();
        }
        // The run must really have tried to send: the server saw the sale arrive, unless it was down.
        if (!fault.rule.is_null() && !referencesSent().contains(queuedAs)) {
            row.lost = true;
            row.note += "the run under the fault never sent the queued sale";
        }
        const bool neverSent = row.lost;
        switchOff(fault);
        row.retried = sendQueue();
        judgeSale(row, true);
        row.lost = row.lost || neverSent || row.told != "queued" || queuedAs.isEmpty() || queuedAs.startsWith(u'(');
        return row;
    }

    // A QRIS sale whose code is asked for under the fault; the customer pays whatever code is shown.
    faults::Cell qrisCreate(const Fault &fault) {
        faults::Cell row = cell("QRIS create", fault);
        ensureOpenSession();
        fillCart();
        qris = true;
        onQris = [this](QrisController &code) { payThroughControl(code); };
        startWatching();
        switchOn(fault, "/api/checkout");
        QCoro::waitFor(flow->showPaymentMethodSheet());
        const bool shown = receiptSince().has_value();
        row.told = shown ? "recorded" : "failed";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        switchOff(fault);
        if (!shown) {
            row.visibleWhenFailed = historyShowsEvery(book.paidSalesAfter(cellMark));
            startWatching();
            QCoro::waitFor(flow->showPaymentMethodSheet());
            row.retried = receiptSince() ? "recorded" : "failed again";
        }
        qris = false;
        judgeSale(row, row.told == "recorded" || row.retried == "recorded");
        const auto all = book.salesAfter(cellMark);
        const auto unpaid = std::count_if(all.begin(), all.end(), [](const auto &sale) { return !sale.paid(); });
        row.note += (row.note.empty() ? "" : "; ") + std::to_string(unpaid) + " unpaid code(s) left to expire";
        env.services->cart().clear();
        return row;
    }

    // A QRIS code shown, the customer pays, and the status checks meet the fault for a while.
    faults::Cell qrisStatus(const Fault &fault) {
        faults::Cell row = cell("QRIS status", fault);
        ensureOpenSession();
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
        row.told = receiptSince() ? "recorded" : "failed";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        if (row.told == "failed")
            row.visibleWhenFailed = historyShowsEvery(book.paidSalesAfter(cellMark));
        // The customer paid: the sale is on the server whatever the cashier was told.
        judgeSale(row, true);
        env.services->cart().clear();
        return row;
    }

    // A QRIS code shown and cancelled by the cashier, the cancel meeting the fault; nobody pays.
    faults::Cell qrisCancel(const Fault &fault) {
        faults::Cell row = cell("QRIS cancel", fault);
        ensureOpenSession();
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
        row.told = receiptSince() ? "recorded" : "not charged";
        row.message = toldSince().join(QStringLiteral(" | ")).toStdString();
        const auto all = book.salesAfter(cellMark);
        judgeSale(row, row.told == "recorded");
        if (row.told == "not charged") {
            row.visibleWhenFailed = historyShowsEvery(book.paidSalesAfter(cellMark));
            // Nobody paid: a paid sale here would be a charge the cashier was told did not happen.
            row.duplicated = row.duplicated || row.onServer > 0;
        }
        row.duplicated = row.duplicated || all.size() > 1;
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
        // The till's own belief must match the server's: a session opened on the server while the till thinks
        // none is would ask for a second opening balance.
        const bool tillOpen = env.services->cashSession().isOpen();
        row.lost = (opened || row.retried == "opened") && row.onServer == 0;
        row.duplicated = row.onServer > 1;
        row.note = std::to_string(row.onServer) + " open session(s)";
        if (tillOpen != (row.onServer == 1)) {
            row.lost = true;
            row.note += tillOpen ? ", the till believes one is open" : ", the till believes none is open";
        }
        return row;
    }

    // Closing the session with a sale still queued: the close sends it first, then meets the fault.
    faults::Cell sessionClose(const Fault &fault) {
        faults::Cell row = cell("session close", fault);
        ensureOpenSession();
        fillCart();
        env.connectivity().set({Connectivity::Kind::None});
        startWatching();
        QCoro::waitFor(flow->showPaymentMethodSheet());
        const bool queuedSale = toldBy(receiptSince()) == "queued";
        const QString queuedAs = queuedReference();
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
        judgeSale(row, true);
        row.note = std::to_string(book.openSessions()) + " open session(s) after";
        if (!queuedSale || queuedAs.isEmpty() || queuedAs.startsWith(u'(')) {
            row.lost = true;
            row.note += ", the sale before the close was not queued";
        }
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
        return run.value() == 1 ? "sent" : sendableReferences().isEmpty() ? "nothing to send" : "still queued";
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
            const QStringList references = cellReferences(sendableReferences());
            if (references.size() > 1) {
                row.duplicated = true;
                row.note += (row.note.empty() ? "" : "; ") + std::to_string(references.size()) +
                            " references for one cart";
            }
            // Every sale the server took during the cell is the cell's own: another one is a sale nobody rang up
            // now (an earlier cell's leftover, or one sent without its reference).
            for (const auto &sale : book.salesAfter(cellMark)) {
                if (!references.contains(QString::fromStdString(sale.reference))) {
                    row.duplicated = true;
                    row.note += (row.note.empty() ? "" : "; ") + ("server sale " + sale.invoice) +
                                " under a reference this cell never used";
                }
            }
            faults::Matrix::add(row);
            EXPECT_FALSE(row.lost) << row.operation << " / " << row.fault;
            EXPECT_FALSE(row.duplicated) << row.operation << " / " << row.fault;
            EXPECT_TRUE(row.drained) << row.operation << " / " << row.fault
                                     << ": the sale is still queued after the fault ended";
            EXPECT_NE(row.visibleWhenFailed, false) << row.operation << " / " << row.fault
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
