// The sales history against a scripted store server and this device's queue of offline sales.
#include "models/sale_receipt.h"
#include "pages/sales_history_page.h"
#include "services/sync_service.h"
#include "support/sync_test_support.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// Builds the history page over the fixture's services, with its clock and time zone fixed. Tests
// script the server and queue sales first, then call loadHistory, and after that read the page,
// its dialogs and its navigations. The zone is declared before the page, so it is already in force
// when the page is built.
class SalesHistoryTest : public SyncFixture {
public:
    // In this POSIX form the sign is reversed: "WIB-7" means seven hours ahead of UTC. Without it,
    // 2026-12-16T17:00:00Z would not fall on 17 December on a machine running in UTC.
    ScopedTimeZone wib{"WIB-7"};
    // Held by pointer so that it can be built in the constructor body, after the screen stack has
    // been set.
    std::unique_ptr<SalesHistoryPageState> state;

    SalesHistoryTest() {
        env.ui.stack = {Screen::Products, Screen::SalesHistory};
        // The clock set after this returns a local time, so it means 10:00 in Jakarta because of
        // the zone above. Tests that use the offline queue put the real clock back.
        state = std::make_unique<SalesHistoryPageState>(
            SalesHistoryPageState::Deps{env.api(), env.services->localDb(), env.services->settings(), env.ui,
                                        env.services->urlLauncher()});
        // 17 December 2026, 10:00 in Jakarta.
        state->now = [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); };
    }
    // Wraps the sales in the "data" envelope. It has to run before loadHistory; calling it again
    // replaces the earlier answer, which is how a retry is staged.
    void serve(const Json &sales) { server.on("GET", "/api/sales", 200, Json{{"data", sales}}.dump()); }
    // Reads the entries as now filtered and in list order, so a comparison with it checks
    // membership and order at once.
    QStringList invoices() const {
        QStringList out;
        for (const SaleEntry &entry : state->sales()->entries())
            out << entry.invoice;
        return out;
    }
    // The total is Json so that a test can send a number, a text or null. The single line's
    // subtotal stays at 30000 whatever the total is, so tests that look at lines change it
    // themselves.
    static Json sale(int id, const char *invoice, const char *createdAt, Json total) {
        return {{"id", id},
                {"invoice_number", invoice},
                {"total_amount", total},
                {"user", {{"name", "Sari"}}},
                {"created_at", createdAt},
                {"payment_method", "cash"},
                {"items", Json::array({{{"quantity", 2}, {"product_name", "Kopi Susu"}, {"subtotal", 30000}}})}};
    }
    /// A cash sale queued offline with its receipt, as the checkout kept it before receipts carried the
    /// queued flag: a map with "reprint" and no "queued", stored whole.
    void queueWithReceipt(const std::string &reference, double total) {
        Json payload = salePayload(reference, total);
        // The figures agree with one another for a given total: with 25000, two bottles at 12500
        // make 25000, and 50000 in cash leaves 25000 change. The invoice number is the same for
        // each queued sale, so tests tell them apart by reference or by amounts.
        payload["receipt"] = {{"invoiceNo", "INV-OFFLINE"}, {"subtotal", total}, {"discount", 0}, {"tax", 0},
                              {"total", total},
                              {"lines", Json::array({{{"name", "Teh Botol"}, {"quantity", 2}, {"unitName", "btl"},
                                                      {"price", total / 2}, {"lineTotal", total}}})},
                              {"method", "CASH"}, {"customer", nullptr}, {"cashReceived", 50000.0},
                              {"changeGiven", 50000.0 - total}, {"reprint", false}};
        // A fatal assertion needs a function returning void, so the helper hands nothing back.
        ASSERT_TRUE(run(db().savePendingSale(QString::fromStdString(reference), payload, std::nullopt, 1)).ok());
    }
    // What a sale-detail sheet showed: its texts, and each line as quantity, name and amount.
    struct Shown {
        // Plain copied values, so a test can check them after the sheet has closed.
        QString invoice, cashier, date, total, status;
        QList<QStringList> lines;
        // Lines are read through the model's roles, as a view would read them, and keep the
        // model's row order.
        static Shown of(SaleDetailController &sheet) {
            Shown s{sheet.invoice(), sheet.cashier(), sheet.date(), sheet.total(), sheet.status(), {}};
            ReceiptLinesModel &model = *sheet.lines();
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex at = model.index(row);
                s.lines << QStringList{at.data(ReceiptLinesModel::QuantityRole).toString(),
                                       at.data(ReceiptLinesModel::NameRole).toString(),
                                       at.data(ReceiptLinesModel::AmountRole).toString()};
            }
            return s;
        }
    };
    // The receipt the last receipt screen opened with; none when none opened.
    std::optional<SaleReceipt> lastReceipt() const {
        // Searches from the newest navigation backwards, so a later move to some other screen does
        // not hide the receipt.
        for (auto it = env.ui.navigations.rbegin(); it != env.ui.navigations.rend(); ++it)
            if (it->target == "ReceiptPage")
                return SaleReceipt::fromScreenArguments(it->arguments);
        return std::nullopt;
    }
};

// With the clock at 17 December, a range counts today as its first day: seven days begin at 11
// December 00:00 and thirty at 18 November 00:00. Sales exactly on those midnights are in, and
// those at 23:59 the evening before are out. A sale whose date cannot be read belongs to no dated
// range and appears under All alone.
TEST_F(SalesHistoryTest, TheDateChipsStartAtLocalMidnight) {
    // The dates mix an offset, a space for the "T", UTC and no zone at all; one without a zone is
    // taken as local time. The last element is not an object and must be dropped without spoiling
    // the rest, which leaves eight sales.
    serve(Json::array({sale(1, "INV-TODAY-0000", "2026-12-17T00:00:00+07:00", 10000),
                       sale(2, "INV-YDAY-2359", "2026-12-16 23:59:59", 20000),
                       sale(3, "INV-UTC-TODAY", "2026-12-16T17:00:00Z", 30000), // 00:00 in Jakarta
                       sale(4, "INV-D6", "2026-12-11T00:00:00", 40000),
                       sale(5, "INV-D7", "2026-12-10T23:59:00", 50000),
                       sale(6, "INV-D29", "2026-11-18T00:00:00", 60000),
                       sale(7, "INV-D30", "2026-11-17T23:59:00", 70000),
                       sale(8, "INV-NODATE", "kemarin", 80000), "not a sale"}));
    run(state->loadHistory());
    using Range = SalesHistoryPageState::Range;
    // The totals grow with the range: 10000 + 30000 = 40000 for today, then 20000 and 40000 more
    // give 100000, 50000 and 60000 more give 210000, and the last two bring it to 360000.
    const struct {
        Range range;
        QStringList expected;
        const char *total;
    } cases[] = {
        {Range::Today, {"INV-TODAY-0000", "INV-UTC-TODAY"}, "Rp 40.000"},
        {Range::Last7Days, {"INV-TODAY-0000", "INV-YDAY-2359", "INV-UTC-TODAY", "INV-D6"}, "Rp 100.000"},
        {Range::Last30Days,
         {"INV-TODAY-0000", "INV-YDAY-2359", "INV-UTC-TODAY", "INV-D6", "INV-D7", "INV-D29"},
         "Rp 210.000"},
        {Range::All,
         {"INV-TODAY-0000", "INV-YDAY-2359", "INV-UTC-TODAY", "INV-D6", "INV-D7", "INV-D29", "INV-D30", "INV-NODATE"},
         "Rp 360.000"},
    };
    // Goes from the narrowest range to the widest on one loaded page. If narrowing threw entries
    // away, the next case would come up short.
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.range));
        state->setRange(c.range);
        EXPECT_EQ(invoices(), c.expected);
        EXPECT_EQ(state->countText(), QString::number(c.expected.size()));
        EXPECT_EQ(state->totalText(), c.total);
    }
    EXPECT_EQ(server.requestsTo("/api/sales").size(), 1u) << "a chip filters what is held";
    // The loop ended on All, so the undated sale is still listed, and its date is shown just as
    // the server wrote it.
    EXPECT_EQ(state->sales()->entries().last().dateText, "kemarin");
    EXPECT_EQ(state->sales()->entries().first().dateText, "17/12/2026 00:00");
}

TEST_F(SalesHistoryTest, AmountsAreNumbersOrNumericTexts) {
    // All five are dated on the fixed today, so they are shown whichever range is active.
    serve(Json::array({sale(1, "A", "2026-12-17T08:00:00", 150000), sale(2, "B", "2026-12-17T08:01:00", "150000.50"),
                       sale(3, "C", "2026-12-17T08:02:00", " 2500 "), sale(4, "D", "2026-12-17T08:03:00", "abc"),
                       sale(5, "E", "2026-12-17T08:04:00", nullptr)}));
    run(state->loadHistory());
    // 150000 + 150000.50 + 2500 = 302500.5. The word and the null add nothing, and the half rupiah
    // stays in the sum although the card leaves it off.
    EXPECT_DOUBLE_EQ(state->shownTotal(), 302500.5);
    QStringList totals;
    for (int row = 0; row < state->sales()->rowCount(); ++row)
        totals << state->sales()->index(row).data(SalesHistoryModel::TotalRole).toString();
    // On the card an absent amount counts as 0; one that is not a number is written "-".
    EXPECT_EQ(totals, (QStringList{"Rp 150.000", "Rp 150.000", "Rp 2.500", "-", "Rp 0"}));
}

// The sheet writes the sale's total and each line's amount as the server gave them: "-" when absent or
// not a number.
TEST_F(SalesHistoryTest, TheSheetWritesAnAbsentOrUnreadableAmountAsADash) {
    struct Case {
        const char *name;
        std::optional<Json> amount; // none: the key is left out
        QString shown;
    };
    // Amounts are cut to whole rupiah, not rounded: 30000.75 is shown as 30.000. Null gives a dash
    // here, while the card in the test above shows it as "Rp 0".
    const std::vector<Case> cases = {{"a number", Json(30000), "Rp 30.000"},
                                     {"a numeric text", Json("30000.75"), "Rp 30.000"},
                                     {"a word", Json("abc"), "-"},
                                     {"null", Json(nullptr), "-"},
                                     {"absent", std::nullopt, "-"}};
    Json sales = Json::array();
    for (size_t i = 0; i < cases.size(); ++i) {
        Json entry = sale(static_cast<int>(i) + 1, cases[i].name, "2026-12-17T08:00:00", 0);
        // The helper fills in both amounts, so they are removed first and put back only when the
        // case has one. That keeps "absent" distinct from "null".
        entry.erase("total_amount");
        entry["items"][0].erase("subtotal");
        if (cases[i].amount) {
            entry["total_amount"] = *cases[i].amount;
            entry["items"][0]["subtotal"] = *cases[i].amount;
        }
        sales.push_back(entry);
    }
    serve(sales);
    run(state->loadHistory());
    std::vector<Shown> shown;
    // Plays the user: it is handed the open dialog's controller, copies what is shown and closes
    // it. The cast is not checked at run time, so this hook must only meet sale-detail sheets.
    env.ui.drive = [&shown](DialogController &controller) {
        shown.push_back(Shown::of(static_cast<SaleDetailController &>(controller)));
        controller.dismiss();
    };
    // The sales share one timestamp, so row and case match only while the list keeps the server's
    // order. The invoice check below would reveal a shift.
    for (int row = 0; row < static_cast<int>(cases.size()); ++row)
        run(state->showDetail(row));
    // Fatal, because the loop below indexes by case and would read past the end if a sheet had not
    // opened.
    ASSERT_EQ(shown.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(shown[i].invoice, cases[i].name);
        EXPECT_EQ(shown[i].total, cases[i].shown);
        // value() returns an empty default when out of range, so a missing line fails the
        // comparison instead of crashing.
        EXPECT_EQ(shown[i].lines.value(0).value(2), cases[i].shown);
    }
}

TEST_F(SalesHistoryTest, AFailedLoadSaysWhyAndARetryClearsIt) {
    // The message in the body is what the page must show, in place of a general text for status
    // 500. The loading flag has to drop on failure too.
    server.on("GET", "/api/sales", 500, R"({"message":"Server sedang sibuk"})");
    run(state->loadHistory());
    EXPECT_EQ(state->errorText(), "Server sedang sibuk");
    EXPECT_FALSE(state->isLoading());
    serve(Json::array({sale(1, "A", "2026-12-17T08:00:00", 1000)}));
    run(state->loadHistory());
    // A successful load must clear the old error as well as fill the list.
    EXPECT_EQ(state->errorText(), "");
    EXPECT_EQ(invoices(), QStringList{"A"});
}

TEST_F(SalesHistoryTest, TheDetailSheetShowsTheListedLinesAndReprints) {
    // Two incomplete sales join the full one: this one has no item list, which must give an empty
    // sheet, and the next has a line without a quantity.
    Json noItems = sale(2, "INV-2", "2026-12-17T08:00:00", 5000);
    noItems.erase("items");
    Json oddLine = sale(3, "INV-3", "2026-12-17T08:00:00", 5000);
    oddLine["items"] = Json::array({{{"product_name", "Gula"}, {"subtotal", "5000"}}});
    serve(Json::array({sale(1, "INV-1", "2026-12-17T08:00:00", 30000), noItems, oddLine}));
    run(state->loadHistory());
    std::vector<Shown> shown;
    env.ui.drive = [&shown](DialogController &controller) {
        shown.push_back(Shown::of(static_cast<SaleDetailController &>(controller)));
        controller.dismiss();
    };
    for (int row = 0; row < 3; ++row)
        run(state->showDetail(row));
    // One question is recorded for each sheet opened. Both sizes are fatal checks because fixed
    // indexes follow.
    ASSERT_EQ(env.ui.questions.size(), 3u);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(env.ui.questions[0].kind, DialogKind::SaleDetail);
    EXPECT_TRUE(env.ui.questions[0].sheet);
    EXPECT_EQ(shown[0].invoice, "INV-1");
    EXPECT_EQ(shown[0].cashier, "Sari");
    EXPECT_EQ(shown[0].date, "17/12/2026 08:00");
    EXPECT_EQ(shown[0].total, "Rp 30.000");
    EXPECT_EQ(shown[0].lines.value(0), (QStringList{"2x", "Kopi Susu", "Rp 30.000"}));
    EXPECT_TRUE(shown[1].lines.isEmpty());
    // A missing quantity is shown as 0 in the sheet, unlike on a reprinted receipt, where it
    // becomes 1. The text "5000" is still read as an amount.
    EXPECT_EQ(shown[2].lines.value(0), (QStringList{"0x", "Gula", "Rp 5.000"}));
    EXPECT_TRUE(env.ui.navigations.empty());
    EXPECT_TRUE(server.requestsTo("/api/sales/1").empty()) << "the sheet makes no request";
}

TEST_F(SalesHistoryTest, AReprintLoadsTheDetailAndOpensTheReceiptOnTop) {
    serve(Json::array({sale(41, "INV-41", "2026-12-17T08:00:00", 55500)}));
    run(state->loadHistory());
    // Three lines test the fallbacks: a price sent as text, a quantity of 1.7 that is cut to 1,
    // and a line with neither name nor quantity, which becomes "-", 1 and "pcs".
    const Json items = Json::array({{{"product_name", "Kopi Susu"}, {"selling_price", "15000.00"}, {"quantity", 2}},
                                    {{"product_name", "Roti"}, {"selling_price", 12500}, {"quantity", 1.7}},
                                    {{"selling_price", 1000}}});
    // The first case adds up: 43500 less 1000 is 42500, and 50000 paid leaves 7500. The second
    // leaves the cash and change keys out, and the receipt must then hold no value, not zero.
    const struct {
        const char *name;
        Json detail;
        std::optional<double> cash;
        std::optional<double> change;
    } cases[] = {
        {"with the money",
         {{"invoice_number", "INV-41"}, {"subtotal", 43500}, {"discount_amount", "1000"}, {"tax_amount", 0},
          {"total_amount", 42500}, {"payment_method", "cash"}, {"customer", {{"name", "Budi"}}},
          {"amount_paid", 50000}, {"change", 7500}, {"items", items}},
         50000.0, 7500.0},
        {"without it",
         {{"invoice_number", "INV-41"}, {"subtotal", 43500}, {"total_amount", 43500}, {"items", items}}, std::nullopt,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, since lastReceipt would otherwise find the one from the case
        // before and hide a reprint that opened nothing.
        env.ui.navigations.clear();
        server.on("GET", "/api/sales/41", 200, Json{{"status", "success"}, {"data", c.detail}}.dump());
        run(state->reprint(0));
        const std::optional<SaleReceipt> receipt = lastReceipt();
        ASSERT_TRUE(receipt);
        // A push keeps the history underneath, so going back returns to it.
        EXPECT_EQ(env.ui.navigations.back().operation, "push");
        EXPECT_TRUE(receipt->reprint);
        EXPECT_FALSE(receipt->queued);
        EXPECT_EQ(receipt->invoiceNo, "INV-41");
        EXPECT_EQ(receipt->cashReceived, c.cash);
        EXPECT_EQ(receipt->changeGiven, c.change);
        const QList<ReceiptLine> &lines = receipt->lines;
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0].price, 15000.0);
        EXPECT_EQ(lines[1].quantity, 1);
        EXPECT_EQ(lines[2].name, "-");
        EXPECT_EQ(lines[2].quantity, 1);
        EXPECT_EQ(lines[2].unitName, "pcs");
    }
    // After the loop the latest receipt is the second case's, whose detail names no payment method
    // and no customer.
    EXPECT_EQ(lastReceipt()->method, "-");
    EXPECT_FALSE(lastReceipt()->customer);
    EXPECT_FALSE(state->isLoadingReceipt());

    // A detail that fails: said, and the screen stays.
    env.ui.navigations.clear();
    server.on("GET", "/api/sales/41", 404, R"({"message":"Transaksi tidak ditemukan"})");
    run(state->reprint(0));
    EXPECT_TRUE(env.ui.navigations.empty());
    // Fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(env.ui.snacks.empty());
    EXPECT_EQ(env.ui.snacks.back().text, "Transaksi tidak ditemukan");
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Error);
}

TEST_F(SalesHistoryTest, ASaleWithoutAWholeNumberIdIsNotReprinted) {
    Json textId = sale(0, "INV-X", "2026-12-17T08:00:00", 1000);
    textId["id"] = "abc";
    Json realId = sale(0, "INV-Y", "2026-12-17T08:00:00", 1000);
    // Must be refused, not cut: 12 would be the number of a different sale. The message writes the
    // value in full.
    realId["id"] = 12.5;
    Json noId = sale(0, "INV-Z", "2026-12-17T08:00:00", 1000);
    noId.erase("id");
    serve(Json::array({textId, realId, noId}));
    run(state->loadHistory());
    for (int row = 0; row < 3; ++row)
        run(state->reprint(row));
    // The refusal comes before any request, one message per row in order, with "-" standing for a
    // missing id.
    EXPECT_EQ(env.ui.snackTexts(),
              (QStringList{"Struk tidak dapat dicetak ulang: nomor transaksi abc tidak dikenali.",
                           "Struk tidak dapat dicetak ulang: nomor transaksi 12.5 tidak dikenali.",
                           "Struk tidak dapat dicetak ulang: nomor transaksi - tidak dikenali."}));
    EXPECT_EQ(server.requests().size(), 1u) << "only the list was asked for";
    EXPECT_TRUE(env.ui.navigations.empty());
}

TEST_F(SalesHistoryTest, QueuedSalesAreShownReprintedAndGoneOnceSent) {
    // The queue is dated by the clock, so the server's sale is dated now too: both are today's on any day.
    const std::string justNow = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    serve(Json::array({sale(1, "INV-1", justNow.c_str(), 30000)}));
    queueWithReceipt("OFF-1", 25000);
    queueWithReceipt("OFF-2", 10000);
    // Set before loading, so that the page's today is the same day on which the queue dated its
    // sales.
    state->now = [] { return QDateTime::currentDateTime(); };
    run(state->loadHistory());
    // Queued sales come ahead of the server's and show the invoice number from their kept receipt,
    // not the reference they were queued under.
    EXPECT_EQ(invoices(), (QStringList{"INV-OFFLINE", "INV-OFFLINE", "INV-1"}));
    EXPECT_EQ(state->sales()->entries()[0].status, "Menunggu sinkron");
    // Count and total cover the server's sale alone. The queued 25000 + 10000 = 35000 is reported
    // separately, so it is not mistaken for recorded turnover.
    EXPECT_EQ(state->countText(), "1");
    EXPECT_EQ(state->totalText(), "Rp 30.000");
    EXPECT_EQ(state->queuedText(), "2 transaksi menunggu sinkron (Rp 35.000), belum masuk total");

    // Its lines in the sheet, and its first receipt again.
    std::optional<Shown> detail;
    // Asks for the reprint from inside the sheet, so showDetail itself has to carry on to the
    // receipt screen.
    env.ui.drive = [&detail](DialogController &controller) {
        auto &sheet = static_cast<SaleDetailController &>(controller);
        detail = Shown::of(sheet);
        sheet.reprint();
    };
    run(state->showDetail(0));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->status, "Menunggu sinkron");
    EXPECT_EQ(detail->lines.value(0).value(1), "Teh Botol");
    // Falls back to an empty receipt, so that a missing one fails the checks below without
    // dereferencing nothing.
    const SaleReceipt receipt = lastReceipt().value_or(SaleReceipt{});
    EXPECT_EQ(receipt.invoiceNo, "INV-OFFLINE");
    // The stored map has no "queued" and says "reprint" is false, so both flags must be set while
    // reprinting. The change of 25000 further down shows that row 0 is OFF-1; OFF-2 would give
    // 40000.
    EXPECT_TRUE(receipt.queued);
    EXPECT_TRUE(receipt.reprint);
    EXPECT_EQ(receipt.cashReceived, 50000.0);
    EXPECT_EQ(receipt.changeGiven, 25000.0);
    EXPECT_EQ(receipt.lines.value(0).name, "Teh Botol");
    EXPECT_TRUE(server.requestsTo("/api/sales/1").empty());

    // One is refused by the server, the other sent: the first shows as failed, the second is gone.
    serverAcceptsExcept({"OFF-1"}, 422, "Stok tidak cukup");
    (void)run(env.services->sync().syncPendingSales());
    // Loaded again because the sync changed the queue. The scripted sales list still holds INV-1
    // alone, so the sent sale leaves the queue without coming back as a server sale.
    run(state->loadHistory());
    EXPECT_EQ(invoices(), (QStringList{"INV-OFFLINE", "INV-1"}));
    EXPECT_EQ(state->sales()->entries()[0].status, "Gagal sinkron");
    // What reached the server is the sale, not this device's copy of its receipt.
    for (const auto &request : server.requestsTo("/api/checkout"))
        EXPECT_FALSE(Json::parse(request.body).contains("receipt"));
}

// "Kirim WhatsApp" in the sheet: the sale's receipt as the server details it, to its customer's phone; a
// queued sale's first receipt, kept before receipts carried a phone, goes without a number.
TEST_F(SalesHistoryTest, KirimWhatsAppInTheSheetSendsTheSalesReceipt) {
    const std::string justNow = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    serve(Json::array({sale(41, "INV-41", justNow.c_str(), 42500)}));
    queueWithReceipt("OFF-1", 25000);
    state->now = [] { return QDateTime::currentDateTime(); };
    // The store's name heads the message in capitals: "Toko Maju" is expected as "TOKO MAJU".
    server.on("GET", "/api/store-info", 200, R"({"data":{"store_name":"Toko Maju"}})");
    server.on("GET", "/api/sales/41", 200,
              Json{{"status", "success"},
                   {"data",
                    {{"invoice_number", "INV-41"}, {"subtotal", 42500}, {"total_amount", 42500},
                     {"payment_method", "cash"}, {"customer", {{"name", "Budi"}, {"phone", "+62 812-1111-2222"}}},
                     {"items", Json::array({{{"product_name", "Kopi"}, {"selling_price", 42500}, {"quantity", 1}}})}}}}
                  .dump());
    run(state->loadHistory());
    ASSERT_EQ(invoices(), (QStringList{"INV-OFFLINE", "INV-41"}));
    env.ui.drive = [](DialogController &controller) { static_cast<SaleDetailController &>(controller).sendWhatsApp(); };

    // In the links %0A is a line break and %20 a space. Row 1 is the server's sale, whose phone
    // "+62 812-1111-2222" is reduced to its digits. Row 0 is the queued one: no number follows the
    // slash, and the text says the sale is not yet synchronised.
    const struct {
        int row;
        const char *start;
        const char *contains;
    } cases[] = {
        {1, "https://wa.me/6281211112222?text=TOKO%20MAJU%0A%0ANo.%20Invoice%3A%20INV-41%0A",
         "%0APelanggan%3A%20Budi%0A%0AKopi%0A%20%201%20pcs%20x%20Rp%2042.500%20%3D%20Rp%2042.500%0A"},
        {0, "https://wa.me/?text=TOKO%20MAJU%0A%0ANo.%20Invoice%3A%20INV-OFFLINE%0A",
         "%0ATransaksi%20offline%3A%20belum%20tersinkron%20ke%20server%2C%20akan%20dikirim%20otomatis.%0A"},
    };
    for (const auto &c : cases) {
        // Emptied so that the count of one below belongs to this row.
        env.launcher().opened.clear();
        run(state->showDetail(c.row));
        ASSERT_EQ(env.launcher().opened.size(), 1u) << c.row;
        // Compared in encoded form, because a decoded link would no longer show whether spaces and
        // line breaks were escaped.
        const QString link = QString::fromLatin1(env.launcher().opened.front().toEncoded());
        EXPECT_TRUE(link.startsWith(QLatin1String(c.start))) << link.toStdString();
        EXPECT_TRUE(link.contains(QLatin1String(c.contains))) << link.toStdString();
        EXPECT_TRUE(link.endsWith(QLatin1String("Terima%20Kasih%20Atas%20Kunjungan%20Anda"))) << link.toStdString();
    }
    // Sending opens no screen.
    EXPECT_TRUE(std::none_of(env.ui.navigations.begin(), env.ui.navigations.end(),
                             [](const FakeUi::Navigation &n) { return n.operation == "push"; }));
    EXPECT_FALSE(state->isLoadingReceipt());
}

} // namespace
