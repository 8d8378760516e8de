/*
 * Runs the cash session flow against a scripted server and a fake UI, and checks the requests
 * sent, the cached session, the snack texts and the page opened. The fixture installs a callback
 * that plays the cashier in the dialog; it reads `action` and `typed` when the dialog appears, so
 * a test sets both before running the flow. A run yields true after an opening, false after a
 * close and no value when neither went through. The constructor registers successful answers, and
 * a test registers a route again to replace its answer, which then stays in force for the rest of
 * that test.
 */
#include "models/z_report_summary.h"
#include "dialogs/cash_session_controller.h"
#include "flows/cash_session_flow.h"
#include "pages/z_report_page.h"
#include "services/cash_session_cache.h"
#include "services/preference_keys.h"
#include "support/sync_test_support.h"

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

// The catalogue's "Sesi Kasir" dialog against a scripted server.
class CashSessionFlowTest : public SyncFixture {
public:
    std::unique_ptr<CashSessionFlow> flow;
    // Anything other than "open" makes the scripted cashier close the session.
    QString action = QStringLiteral("open");
    // Kept as raw text so that the dialog's own parsing is exercised: "500000" and "500.000" both
    // reach the server as 500000.
    QString typed = QStringLiteral("500000");

    CashSessionFlowTest() {
        auto &s = *env.services;
        flow = std::make_unique<CashSessionFlow>(
            CashSessionFlow::Deps{s.api(), s.cashSession(), s.sync(), s.connectivity(), env.ui});
        env.ui.stack = {Screen::Products};
        env.ui.drive = [this](DialogController &controller) {
            // Set synchronously when the controller asks to finish. `watch` is declared after it
            // and so destroyed first, which cuts the connection before this local goes out of
            // scope.
            bool ended = false;
            QObject watch;
            QObject::connect(&controller, &DialogController::finishRequested, &watch, [&ended] { ended = true; });
            // The cast is unchecked, so a controller that reaches this callback must be a
            // CashSessionController.
            auto &dialog = static_cast<CashSessionController &>(controller);
            action == QLatin1String("open") ? dialog.open(typed) : dialog.close(typed);
            // A refused amount leaves the dialog unfinished; dismissing it lets the flow end with
            // no value instead of waiting for further input.
            if (!ended)
                controller.dismiss();
        };
        server.on("POST", "/api/cash-session/open", 201, R"({"status":"success","data":{"id":5}})");
        server.on("POST", "/api/cash-session/close", 200, R"({"status":"success","data":{"id":5}})");
        server.on("GET", "/api/cash-session/summary", 200,
                  Json{{"status", "success"},
                       {"data", {{"id", 5}, {"opening_balance", 500000}, {"cash_sales", 125000},
                                 {"transaction_count", 3}, {"closed_at", "2026-12-17 21:00:00"}}}}
                      .dump());
    }
    // Texts of the warnings alone, in the order shown; confirmations land in the same list of
    // questions and are skipped.
    std::vector<QString> warnings() {
        std::vector<QString> out;
        for (const DialogRequest &request : env.ui.questions)
            if (request.kind == DialogKind::Warning)
                out.push_back(request.arguments["message"].toString());
        return out;
    }
};

TEST_F(CashSessionFlowTest, AnAmountIsCheckedBeforeAnythingIsSent) {
    struct Case {
        const char *typed;
        const char *action;
        QString warning;
    };
    // Blanks count as empty, while zero, a negative amount and words that are no number share the
    // second message. Both actions appear, since each has to check its amount.
    const Case cases[] = {
        {"", "close", "Nominal tidak boleh kosong!"}, {"  ", "open", "Nominal tidak boleh kosong!"},
        {"0", "open", "Nominal harus lebih besar dari 0!"}, {"-500", "close", "Nominal harus lebih besar dari 0!"},
        {"lima ratus", "open", "Nominal harus lebih besar dari 0!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Questions pile up over runs, and the comparison below expects exactly one warning.
        env.ui.questions.clear();
        typed = QString::fromUtf8(c.typed);
        action = QString::fromUtf8(c.action);
        EXPECT_EQ(run(flow->run()), std::nullopt);
        EXPECT_EQ(warnings(), std::vector<QString>{c.warning});
    }
    // One check after the loop is enough, because the server's request log covers all the cases.
    EXPECT_TRUE(server.requestsTo("/api/cash-session/open").empty());
    EXPECT_TRUE(server.requestsTo("/api/cash-session/close").empty());
}

TEST_F(CashSessionFlowTest, OpeningStoresTheBalanceOrSaysWhyNot) {
    // The dot groups thousands: the request must carry 500000, not 500.
    typed = QStringLiteral("500.000");
    EXPECT_EQ(run(flow->run()), std::optional<bool>(true));
    EXPECT_EQ(Json::parse(server.requestsTo("/api/cash-session/open").back().body)["opening_balance"], 500000.0);
    EXPECT_EQ(env.ui.snackTexts(), (QStringList{"Memproses Buka Kasir...", "Berhasil Buka Kasir. Modal: Rp 500.000"}));
    EXPECT_TRUE(env.services->cashSession().isOpen());
    EXPECT_EQ(env.prefs().getDouble(QString::fromLatin1(PrefKeys::cashSessionOpening)), 500000.0);

    // Forgets the session opened above, so that the last check shows the refused opening did not
    // mark one as open.
    env.services->cashSession().clear();
    server.on("POST", "/api/cash-session/open", 400, R"({"status":"error","message":"Sesi kasir masih terbuka"})");
    EXPECT_EQ(run(flow->run()), std::nullopt);
    EXPECT_EQ(env.ui.snacks.back().text, "Gagal: Sesi kasir masih terbuka");
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Error);
    EXPECT_FALSE(env.services->cashSession().isOpen());
}

TEST_F(CashSessionFlowTest, ClosingClearsTheCacheAndOpensTheZReportWhenTheSummaryReads) {
    // The readable summary has to come first: the second pass replaces that route with a 500 and
    // nothing restores it.
    for (const bool summaryReads : {true, false}) {
        SCOPED_TRACE(summaryReads);
        env.ui.navigations.clear();
        env.services->cashSession().markOpen(500000);
        if (!summaryReads)
            server.on("GET", "/api/cash-session/summary", 500, R"({"message":"x"})");
        action = QStringLiteral("close");
        typed = QStringLiteral("625000");
        // The result is the same in both passes, because the close itself succeeded; a failed
        // summary costs only the report.
        EXPECT_EQ(run(flow->run()), std::optional<bool>(false));
        EXPECT_EQ(Json::parse(server.requestsTo("/api/cash-session/close").back().body)["closing_balance"], 625000.0);
        EXPECT_FALSE(env.services->cashSession().isOpen());
        // The stored opening balance must be removed, not set to zero.
        EXPECT_FALSE(env.prefs().getDouble(QString::fromLatin1(PrefKeys::cashSessionOpening)).has_value());
        EXPECT_EQ(env.ui.snackTexts().back(), "Berhasil Tutup Kasir. Uang Fisik: Rp 625.000");
        if (summaryReads) {
            ASSERT_EQ(env.ui.navigationTargets(), QStringList{"ZReportPage"});
            const auto summary = ZReportSummary::fromScreenArguments(env.ui.navigations.back().arguments);
            ASSERT_TRUE(summary);
            EXPECT_EQ(summary->transactionCount, "3");
            EXPECT_EQ(summary->cashSales, "Rp 125.000");
        } else {
            EXPECT_TRUE(env.ui.navigationTargets().isEmpty());
        }
    }
}

// A close that went through with its answer lost is refused on the next try; the server's latest session says
// whether it is closed. Only then does the cashier get its report; otherwise the failure as before.
TEST_F(CashSessionFlowTest, AFailedCloseShowsTheReportWhenTheServerHasTheSessionClosed) {
    struct Case {
        const char *name;
        int closeStatus;
        const char *closeBody;
        std::string summary;
        // Whether the flow should treat the session as closed and open the report in spite of the
        // failed close.
        bool report;
    };
    const std::string closed = Json{{"status", "success"},
                                    {"data", {{"transaction_count", 3}, {"closed_at", "2026-12-17 21:00:00"}}}}
                                   .dump();
    // Differs from `closed` only in the null closing time, so that field alone decides between the
    // two outcomes.
    const std::string open = Json{{"status", "success"}, {"data", {{"transaction_count", 3}, {"closed_at", nullptr}}}}
                                 .dump();
    // A 200 with an unreadable body counts as a failed close too. In the last case the summary is
    // unreadable, so nothing confirms the close and the session must stay open on the till.
    const Case cases[] = {
        {"refused, closed meanwhile", 409, R"({"message":"Tidak ada sesi kasir yang sedang dibuka."})", closed, true},
        {"answer unreadable, closed", 200, "<html>", closed, true},
        {"refused, still open", 500, R"({"message":"Server sibuk"})", open, false},
        {"refused, summary fails", 500, R"({"message":"Server sibuk"})", "<html>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.ui.navigations.clear();
        // A case that ends in a report leaves the cache closed, so each one starts from an open
        // session.
        env.services->cashSession().markOpen(500000);
        server.on("POST", "/api/cash-session/close", c.closeStatus, c.closeBody);
        server.on("GET", "/api/cash-session/summary", 200, c.summary);
        action = QStringLiteral("close");
        typed = QStringLiteral("625000");
        const auto outcome = run(flow->run());
        if (c.report) {
            EXPECT_EQ(outcome, std::optional<bool>(false));
            ASSERT_EQ(env.ui.navigationTargets(), QStringList{"ZReportPage"});
            const auto summary = ZReportSummary::fromScreenArguments(env.ui.navigations.back().arguments);
            ASSERT_TRUE(summary);
            EXPECT_EQ(summary->transactionCount, "3");
            EXPECT_FALSE(env.services->cashSession().isOpen());
            // The wording differs from an ordinary close, which would name the counted cash.
            EXPECT_EQ(env.ui.snackTexts().back(), "Sesi kasir sudah ditutup. Ini laporannya.");
        } else {
            EXPECT_EQ(outcome, std::nullopt);
            EXPECT_TRUE(env.ui.navigationTargets().isEmpty());
            EXPECT_TRUE(env.services->cashSession().isOpen());
            EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Error);
            EXPECT_TRUE(env.ui.snackTexts().back().startsWith(QLatin1String("Gagal: ")));
        }
    }
}

TEST_F(CashSessionFlowTest, QueuedSalesGoOutBeforeTheCloseAndWhatCannotGoIsNamed) {
    action = QStringLiteral("close");
    // Online: the queue is sent first, and the close follows without a question.
    queue("OFF-1");
    server.on("POST", "/api/checkout", 201, R"({"data":{"invoice_number":"INV-1"}})");
    EXPECT_EQ(run(flow->run()), std::optional<bool>(false));
    EXPECT_EQ(sentRefs(), std::vector<std::string>{"OFF-1"});
    EXPECT_TRUE(pendingRefs().empty());
    const auto requests = server.requests();
    // Position of the first request to a path, or the size of the log if there was none; a sale
    // that was never sent therefore cannot pass as earlier than the close.
    const auto at = [&](const std::string &path) {
        return std::find_if(requests.begin(), requests.end(), [&](const auto &r) { return r.path == path; }) -
               requests.begin();
    };
    EXPECT_LT(at("/api/checkout"), at("/api/cash-session/close")) << "the sale is in before the session ends";
    EXPECT_FALSE(std::any_of(env.ui.questions.begin(), env.ui.questions.end(),
                             [](const DialogRequest &r) { return r.kind == DialogKind::Confirm; }));

    // Offline: the sale stays queued; the cashier is told how many and decides.
    env.connectivity().set({Connectivity::Kind::None});
    queue("OFF-2");
    for (const bool closeAnyway : {false, true}) {
        SCOPED_TRACE(closeAnyway);
        // The log already holds the online close, so the check is on growth: none when the cashier
        // declines, one when the cashier goes ahead.
        const size_t closes = server.requestsTo("/api/cash-session/close").size();
        // Captured by value because this answer stays installed after the pass ends. Questions of
        // other kinds get no value.
        env.ui.answer = [closeAnyway](const DialogRequest &request) -> std::optional<QVariant> {
            if (request.kind == DialogKind::Confirm)
                return closeAnyway;
            return std::nullopt;
        };
        (void)run(flow->run());
        const DialogRequest &asked = env.ui.questions.back();
        EXPECT_EQ(asked.kind, DialogKind::Confirm);
        // The count is 1 because OFF-1 left the queue in the online run and only OFF-2 remains.
        EXPECT_TRUE(asked.arguments["message"].toString().contains("Masih ada 1 transaksi offline"));
        EXPECT_EQ(server.requestsTo("/api/cash-session/close").size(), closes + (closeAnyway ? 1 : 0));
    }
    // Closing anyway must not send OFF-2. The scripted server still takes the close, since only
    // the reported connectivity was changed, so the sale was held back by the flow and not by a
    // dead connection.
    EXPECT_EQ(sentRefs(), std::vector<std::string>{"OFF-1"});
}

} // namespace
