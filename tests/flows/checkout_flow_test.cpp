/*
 * Runs the checkout from the payment sheet to the receipt against a fake HTTP server and a
 * scripted user interface, and checks the requests sent, the messages shown and what is left in
 * the cart. The fixture's drive callback plays the cashier, taking its answers from cashTyped,
 * openingTyped, method and onQris, so a test sets those and the server's answers first and then
 * runs the flow. Requests, messages, questions and navigations are recorded over a whole test, so
 * loops either clear them or compare against a count taken before the run. Some tests skip the
 * flow and work on a dialog controller directly.
 */
#include "dialogs/checkout_controllers.h"
#include "dialogs/qris_controller.h"
#include "flows/cash_session_flow.h"
#include "flows/checkout_flow.h"
#include "services/cart_service.h"
#include "services/cash_session_cache.h"
#include "services/preference_keys.h"
#include "services/sale_draft.h"
#include "support/sync_test_support.h"

#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <future>

namespace {
using Json = nlohmann::ordered_json;

// A cashier of store 1 with Gula (14 000) and Teh (5 500 × 2) in the cart: total 25 000.
class CheckoutTest : public SyncFixture {
public:
    // Held by pointer so that a test can replace it with a second flow over the same services, as
    // the retry test does.
    std::unique_ptr<CheckoutFlow> flow;
    // Read when the cash dialog is driven, so a change between two runs counts for the next one.
    // With the full cart, 50 000 against 25 000 leaves 25 000 change.
    QString cashTyped = QStringLiteral("50000");
    // An empty text is refused by the dialog and drive then dismisses it, which is how a test
    // plays a cancelled opening.
    QString openingTyped = QStringLiteral("500000");
    // "qris" picks QRIS on the payment sheet; another value picks cash.
    QString method = QStringLiteral("cash");

    // Starts each test online-ready: a full cart, a session the server reports as open, and an
    // opening request that succeeds. A test that registers the same route again replaces the
    // answer given here.
    CheckoutTest() {
        auto &s = *env.services;
        flow = std::make_unique<CheckoutFlow>(CheckoutFlow::Deps{s.api(), s.cart(), s.saleDraft(), s.cashSession(),
                                                                 s.connectivity(), s.sound(), s.haptics(), env.ui});
        env.ui.stack = {Screen::Products, Screen::Cart};
        fillCart();
        sessionOpen(true);
        server.on("POST", "/api/cash-session/open", 201,
                  Json{{"status", "success"}, {"message", "Sesi kasir dibuka"}, {"data", {{"id", 4}}}}.dump());
        // The cashier as the dialogs meet them: cash on the sheet, the typed amounts.
        env.ui.drive = [this](DialogController &controller) {
            // Set when the dialog asks to finish during the calls below, which tells accepted
            // input from refused input.
            bool ended = false;
            // Context object of the connection: when it goes out of scope the connection goes with
            // it, so a later signal cannot write to the dead local flag. It is declared after the
            // flag and is therefore destroyed before it.
            QObject watch;
            QObject::connect(&controller, &DialogController::finishRequested, &watch, [&ended] { ended = true; });
            // qobject_cast gives null for another type, so the chain picks the branch by the
            // controller's real class. A dialog that matches no branch is dismissed below.
            if (auto *sheet = qobject_cast<PaymentSheetController *>(&controller))
                method == QLatin1String("qris") ? sheet->chooseQris() : sheet->chooseCash();
            else if (auto *cash = qobject_cast<CashPaymentController *>(&controller))
                cash->confirm(cashTyped);
            else if (auto *amount = qobject_cast<AmountController *>(&controller))
                amount->submit(openingTyped);
            else if (auto *qris = qobject_cast<QrisController *>(&controller))
                return onQris(*qris); // it ends itself, by a status or by "Batal"
            // Refused input leaves the dialog open, so the cashier closes it here; for example
            // 20000 typed for a total of 25 000 ends as a dismissed dialog.
            if (!ended)
                controller.dismiss();
        };
        // A short interval lets the tests that wait for one or two status checks finish quickly.
        // It belongs to this flow object, so a flow made later inside a test has to set it again.
        flow->qrisPollInterval = std::chrono::milliseconds(20);
    }

    // What the cashier does while the QR code is shown; by default the customer pays and nobody presses.
    std::function<void(QrisController &)> onQris = [](QrisController &qris) { qris.start(); };

    // Uses the same route as sold(), so whichever of the two was called last decides what a
    // checkout gets back.
    void qrisCreated(const Json &data) {
        server.on("POST", "/api/checkout", 201, Json{{"success", true}, {"data", data}}.dump());
    }
    // The answer holds for every following check until the next call replaces it, so a test can
    // change the status while the code is on screen.
    void qrisStatus(const std::string &status, std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        FakeHttpServer::Answer answer;
        answer.body = Json{{"success", true}, {"data", {{"invoice_number", "INV-Q"}, {"status", status}}}}.dump();
        answer.delay = delay;
        server.on("GET", "/api/sales/status/INV-Q", answer);
    }
    // Has the non-empty qr_url that the flow needs before it shows a code; the test of a sale
    // without a code leaves it out or empty.
    static Json qrisSale() { return Json{{"invoice_number", "INV-Q"}, {"qr_url", "http://127.0.0.1:9/qr.png"}}; }

    CartService &cart() { return env.services->cart(); }
    // The second Teh joins the first, giving two lines with 14 000 + 2 × 5 500 = 25 000; tests
    // rely on both numbers. The ASSERT macros need a function returning void, so they could not
    // stand in the constructor, and a failure here ends this helper but not the test that called
    // it.
    void fillCart() {
        CartAddition gula;
        gula.productId = 9;
        gula.name = QStringLiteral("Gula 1kg");
        gula.price = 14000;
        gula.stock = 5;
        CartAddition teh;
        teh.productId = 12;
        teh.name = QStringLiteral("Teh Botol");
        teh.price = 5500;
        teh.stock = 24;
        // Sent with the item as product_unit_id, which the online cash test looks for on the
        // second line.
        teh.productUnitId = 121;
        ASSERT_TRUE(cart().addToCart(gula));
        ASSERT_TRUE(cart().addToCart(teh));
        ASSERT_TRUE(cart().addToCart(teh));
    }
    // A null closed_at means the session is open and a time means it is closed; the HTTP status is
    // 200 both ways.
    void sessionOpen(bool open) {
        server.on("GET", "/api/cash-session/summary", 200,
                  Json{{"status", "success"},
                       {"data", {{"id", 3}, {"closed_at", open ? Json(nullptr) : Json("2026-12-17 08:00:00")}}}}
                      .dump());
    }
    // The default 201 stands for a sale recorded now; the retry test passes 200 for one the server
    // already had.
    void sold(const Json &data, int status = 201) {
        server.on("POST", "/api/checkout", status, Json{{"success", true}, {"data", data}}.dump());
    }
    // Covers every checkout request since the test began, oldest first, failed ones included, so
    // tests index it by the order of their runs. A body that is not JSON makes the parse throw and
    // the test fail.
    std::vector<Json> checkoutBodies() {
        std::vector<Json> bodies;
        for (const auto &request : server.requestsTo("/api/checkout"))
            bodies.push_back(Json::parse(request.body));
        return bodies;
    }
    // The receipt the last receipt screen opened with; none when none opened.
    std::optional<SaleReceipt> receipt() {
        // Goes from the newest entry back, so a loop sees its latest sale. A case that expects no
        // receipt must clear the navigations first, or the one of an earlier case is found.
        for (auto it = env.ui.navigations.rbegin(); it != env.ui.navigations.rend(); ++it)
            if (it->operation == "replace" && it->target == "ReceiptPage")
                return SaleReceipt::fromScreenArguments(it->arguments);
        return std::nullopt;
    }
    // Gives the latest question of that kind. Like receipt(), it also finds questions of earlier
    // cases unless the list was cleared.
    std::optional<DialogRequest> asked(DialogKind kind) {
        for (auto it = env.ui.questions.rbegin(); it != env.ui.questions.rend(); ++it)
            if (it->kind == kind)
                return *it;
        return std::nullopt;
    }
};

// Checks the calculation on its own and then the chips the dialog builds from it, so the two
// cannot drift apart.
TEST(QuickCash, SuggestsTheExactAmountAndRoundUpsWithoutRepeats) {
    struct Case {
        double total;
        QList<qint64> options;
        QStringList labels;
    };
    // The values fit rounding up to the next multiple of 5 000, 10 000, 50 000 and 100 000: 123
    // 456 gives 125 000, 130 000, 150 000 and 200 000, while 37 250 reaches 40 000 twice and lists
    // it once. The exact amount drops its fraction, so 99 999.9 becomes 99 999.
    const Case cases[] = {
        {37250, {37250, 40000, 50000, 100000}, {"Uang Pas", "40.000", "50.000", "100.000"}},
        {50000, {50000, 100000}, {"Uang Pas", "100.000"}},
        {0, {0}, {"Uang Pas"}},
        {123456, {123456, 125000, 130000, 150000, 200000}, {"Uang Pas", "125.000", "130.000", "150.000", "200.000"}},
        {99999.9, {99999, 100000}, {"Uang Pas", "100.000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(CashPaymentController::quickCashOptions(c.total), c.options);
        FakeUi ui;
        CashPaymentController dialog(c.total, ui);
        QStringList labels;
        // The plain digits a chip types into the field, apart from its label, which groups them
        // with dots or says "Uang Pas".
        QStringList digits;
        QList<bool> exact;
        CashChipsModel *chips = dialog.chipsModel();
        for (int row = 0; row < chips->rowCount(); ++row) {
            const QModelIndex at = chips->index(row);
            labels << at.data(CashChipsModel::LabelRole).toString();
            digits << at.data(CashChipsModel::DigitsRole).toString();
            exact << at.data(CashChipsModel::ExactRole).toBool();
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(digits.size(), c.options.size());
        // Bounded by both lists, because the size check above does not stop the test and an index
        // past the shorter list would be out of range.
        for (qsizetype i = 0; i < digits.size() && i < c.options.size(); ++i)
            EXPECT_EQ(digits[i], QString::number(c.options[i])) << "what chip " << i << " puts into the field";
        // Together with the count below this says that the exact chip is the first one and that no
        // other is marked.
        EXPECT_EQ(exact.indexOf(true), 0);
        EXPECT_EQ(exact.count(true), 1) << "one chip is the exact amount";
    }
}

// The dialog has an answer when the amount reaches 12 000. Blank input is ignored without a word,
// while text that is no number gets the same message as too little money.
TEST(CashAmount, IsTakenOnlyWhenItCoversTheTotal) {
    struct Case {
        const char *typed;
        std::optional<double> taken;
        // Whether the "too little" message is expected; the underscore is there because short is a
        // keyword.
        bool short_;
    };
    // A dot before three digits groups thousands, so "12.500" is 12 500 and is enough. In
    // "11999.99" it has to be a decimal point, since 1 199 999 would have covered the total.
    // Exactly 12 000 is taken, and spaces around the number do not matter.
    const Case cases[] = {
        {"", std::nullopt, false},        {"   ", std::nullopt, false},   {"uang", std::nullopt, true},
        {"10000", std::nullopt, true},    {"11999.99", std::nullopt, true}, {"12000", 12000, false},
        {"12.500", 12500, false},         {" 50000 ", 50000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        FakeUi ui;
        CashPaymentController dialog(12000, ui);
        dialog.confirm(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.answer(), c.taken);
        EXPECT_EQ(ui.snackTexts(), c.short_ ? QStringList{"Uang diterima kurang dari total tagihan!"} : QStringList());
    }
}

TEST_F(CheckoutTest, AnOnlineCashSaleTrustsTheServersChangeOnlyWhenItIsSound) {
    struct Case {
        const char *name;
        Json data;
        double paid;
        double change;
    };
    // A change that is missing, below zero or above the amount paid is replaced by paid minus
    // total: 50 000 − 25 000 = 25 000. The amount paid may come as a string such as "50000.00",
    // and without one the typed 50 000 is used.
    const std::vector<Case> cases = {
        {"the server's change", {{"invoice_number", "INV-1"}, {"amount_paid", 50000}, {"change", 25000}}, 50000, 25000},
        {"no change given", {{"invoice_number", "INV-2"}, {"amount_paid", "50000.00"}}, 50000, 25000},
        {"no amount paid either", {{"invoice_number", "INV-3"}}, 50000, 25000},
        {"a negative change", {{"invoice_number", "INV-4"}, {"amount_paid", 50000}, {"change", -5}}, 50000, 25000},
        {"a change above the amount paid", {{"invoice_number", "INV-5"}, {"amount_paid", 50000}, {"change", 60000}},
         50000, 25000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A finished sale empties the cart, so each case after a success needs it filled again.
        if (cart().isEmpty())
            fillCart();
        sold(c.data);
        run(flow->showPaymentMethodSheet());
        // A missing receipt becomes an empty one, so the case fails on the lines below instead of
        // reading an empty optional. The -1 defaults likewise keep an unset amount from matching
        // an expected one.
        const SaleReceipt r = receipt().value_or(SaleReceipt{});
        EXPECT_EQ(r.invoiceNo, QString::fromStdString(c.data["invoice_number"].get<std::string>()));
        EXPECT_FALSE(r.queued);
        EXPECT_DOUBLE_EQ(r.cashReceived.value_or(-1), c.paid);
        EXPECT_DOUBLE_EQ(r.changeGiven.value_or(-1), c.change);
        EXPECT_DOUBLE_EQ(r.total, 25000);
        EXPECT_EQ(r.method, "CASH");
        EXPECT_EQ(r.lines.size(), 2);
        EXPECT_TRUE(cart().isEmpty());
        EXPECT_FALSE(flow->isProcessing());
    }
    const std::vector<Json> bodies = checkoutBodies();
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(bodies.size(), cases.size());
    EXPECT_EQ(bodies[0]["payment_method"], "cash");
    EXPECT_EQ(bodies[0]["total_amount"], 25000.0);
    EXPECT_EQ(bodies[0]["amount_paid"], 50000.0);
    // Items are sent in the order they were added, so index 1 is Teh with its unit 121.
    EXPECT_EQ(bodies[0]["items"][1]["product_unit_id"], 121);
    EXPECT_NE(bodies[0]["client_reference_id"], bodies[1]["client_reference_id"]) << "each sale its own reference";
    EXPECT_TRUE(env.prefs().getBool(QString::fromLatin1(PrefKeys::hasFirstTransaction)).value_or(false));
    // Waits, because the sound may be played after the flow has returned.
    EXPECT_TRUE(waitUntil([&] { return !env.audio().calls.filter("success.mp3").isEmpty(); }));
    EXPECT_TRUE(env.haptics().given.contains("medium"));
}

// The receipt names the customer as the reprint from the history does: a chosen customer whose name is
// empty still has the "Pelanggan" row (and the points note), one without a name has none.
TEST_F(CheckoutTest, EverySalePathNamesTheCustomerAsTheReprintDoes) {
    struct Case {
        const char *name;
        Json customer; // null: no customer chosen
        // No value means no customer row. QString() equals an empty name whether null or not, so
        // it still differs from having no value.
        std::optional<QString> shown;
    };
    // A customer's id may be a number or, for one registered offline, a string; both have to reach
    // the receipt in the same way.
    const std::vector<Case> cases = {
        {"no customer", Json(), std::nullopt},
        {"a named customer", Json{{"id", 7}, {"name", "Budi"}, {"points", 120}}, QStringLiteral("Budi")},
        {"an empty name", Json{{"id", 8}, {"name", ""}, {"points", 10}}, QString()},
        {"a customer registered offline", Json{{"id", "local-3"}, {"name", ""}}, QString()},
        {"no name at all", Json{{"id", 9}, {"points", 0}}, std::nullopt},
    };
    // Three ways to pay times five customers make fifteen sales in one test, so each round sets up
    // its own connection, answer and customer.
    for (const char *path : {"cash online", "cash queued", "qris"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(path) + ", " + c.name);
            if (cart().isEmpty())
                fillCart();
            // Without this, receipt() could return the receipt of the round before and hide that
            // none was opened.
            env.ui.navigations.clear();
            // The path is a plain char pointer; comparing it directly would compare addresses and
            // not the text.
            const bool queued = std::string_view(path) == "cash queued";
            method = std::string_view(path) == "qris" ? QStringLiteral("qris") : QStringLiteral("cash");
            env.connectivity().set({queued ? Connectivity::Kind::None : Connectivity::Kind::Wifi});
            // Offline, a payment is let through when the device remembers an open session; online
            // the server's summary decides.
            if (queued)
                env.services->cashSession().markOpen();
            // Set first, since for QRIS the next lines replace this answer on the same route.
            sold({{"invoice_number", "INV-C"}});
            if (method == QLatin1String("qris")) {
                qrisCreated(qrisSale());
                qrisStatus("paid");
            }
            // Set in every round, also to null, so the customer of the round before does not carry
            // over.
            env.services->saleDraft().setCustomer(c.customer);
            run(flow->showPaymentMethodSheet());
            const std::optional<SaleReceipt> r = receipt();
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->customer, c.shown);
            if (queued) {
                // Rows of earlier queued rounds are still waiting here, so the sale just made is
                // the last one.
                const QList<QueuedSale> rows = run(db().getPendingSales(1)).value();
                ASSERT_FALSE(rows.empty());
                ASSERT_TRUE(rows.back().receipt.has_value());
                EXPECT_EQ(rows.back().receipt->customer, c.shown) << "the queue keeps the receipt as shown";
            }
        }
    }
}

TEST_F(CheckoutTest, ARetryAfterAnUnknownOutcomeIsTheSameSale) {
    // The request arrives but its answer is lost, so the app cannot tell whether the sale was
    // recorded. That is why a second try must carry the same reference.
    FakeHttpServer::Answer lost;
    lost.dropConnection = true;
    server.on("POST", "/api/checkout", lost);
    run(flow->showPaymentMethodSheet());
    ASSERT_TRUE(asked(DialogKind::CheckoutError).has_value());
    EXPECT_FALSE(cart().isEmpty()) << "a failed sale keeps the cart";

    sold({{"invoice_number", "INV-9"}}, 200); // the server had recorded it and answers with that sale
    cashTyped = QStringLiteral("100000");     // the cashier typed another amount the second time
    run(flow->showPaymentMethodSheet());
    const std::vector<Json> bodies = checkoutBodies();
    ASSERT_EQ(bodies.size(), 2u);
    // The reference follows the cart and the customer, not the amount typed: 50 000 the first time
    // and 100 000 the second are still one sale.
    EXPECT_EQ(bodies[0]["client_reference_id"], bodies[1]["client_reference_id"]);
    EXPECT_EQ(receipt().value_or(SaleReceipt{}).invoiceNo, "INV-9");

    // A changed cart is another sale.
    fillCart();
    // Registered again because sold() took over the route; from here on each attempt fails and
    // leaves the cart as it was.
    server.on("POST", "/api/checkout", lost);
    run(flow->showPaymentMethodSheet());
    cart().setDiscount(1000);
    run(flow->showPaymentMethodSheet());
    const std::vector<Json> later = checkoutBodies();
    // Two requests from the first part and two from this one: index 2 is the first try after the
    // success, index 3 the one after the discount.
    ASSERT_EQ(later.size(), 4u);
    EXPECT_NE(later[2]["client_reference_id"], bodies[0]["client_reference_id"]) << "new after a success";
    EXPECT_NE(later[3]["client_reference_id"], later[2]["client_reference_id"]) << "new after a change";

    // A cart emptied and rung up again with the same content is the next customer's sale, not a retry; so is
    // one whose customer changed in between and then changed back. A new flow (another visit of the cart
    // screen) with the cart untouched is still a retry.
    cart().setDiscount(0);
    // The attempt the next one is compared with, index 4 in the list read below.
    run(flow->showPaymentMethodSheet());
    cart().clear();
    fillCart();
    run(flow->showPaymentMethodSheet());
    // Ends on the same null customer as before, so comparing just the final content with the last
    // attempt would miss the change.
    env.services->saleDraft().setCustomer(Json{{"id", 7}, {"name", "Budi"}});
    env.services->saleDraft().setCustomer(Json());
    run(flow->showPaymentMethodSheet());
    // Has none of the old flow's members, so the equal reference at the end shows that it is kept
    // outside the flow.
    flow = std::make_unique<CheckoutFlow>(CheckoutFlow::Deps{
        env.services->api(), cart(), env.services->saleDraft(), env.services->cashSession(),
        env.services->connectivity(), env.services->sound(), env.services->haptics(), env.ui});
    run(flow->showPaymentMethodSheet());
    const std::vector<Json> again = checkoutBodies();
    // Four earlier requests and four here: index 4 before the cart was emptied, 5 after it, 6
    // after the customer changed and back, 7 from the new flow.
    ASSERT_EQ(again.size(), 8u);
    EXPECT_NE(again[5]["client_reference_id"], again[4]["client_reference_id"]) << "new after the cart was emptied";
    EXPECT_NE(again[6]["client_reference_id"], again[5]["client_reference_id"]) << "new after another customer";
    EXPECT_EQ(again[7]["client_reference_id"], again[6]["client_reference_id"]) << "the same from another screen";
}

TEST_F(CheckoutTest, OfflineTheSaleIsQueuedUnlessTheDeviceCannotKeepIt) {
    env.connectivity().set({Connectivity::Kind::None});
    // Stands for a session seen while online; without it the check before the payment would refuse
    // the sale.
    env.services->cashSession().markOpen();
    // 30 000 for a total of 25 000 leaves the 5 000 change expected on both receipts below.
    cashTyped = QStringLiteral("30000");
    run(flow->showPaymentMethodSheet());
    EXPECT_TRUE(server.requestsTo("/api/cash-session/summary").empty()) << "offline asks no server";
    ASSERT_EQ(pendingRefs().size(), 1u);
    // value(0) gives a default row when the list is empty, so the next check fails instead of an
    // index going out of range.
    const QueuedSale row = run(db().getPendingSales(1)).value().value(0);
    ASSERT_TRUE(row.body.has_value());
    const Json &queued = *row.body;
    // The row and the body must agree on the reference, since it is what marks a repeated request
    // as the same sale.
    EXPECT_EQ(queued["client_reference_id"], row.reference.toStdString());
    EXPECT_EQ(queued["payment_method"], "cash");
    EXPECT_EQ(queued["amount_paid"], 30000.0);
    EXPECT_EQ(queued["items"].size(), 2u);
    EXPECT_FALSE(queued.contains("receipt")) << "the server's body goes without this device's receipt";
    // The queue keeps the receipt as printed, so the history can print it again before the sale is sent.
    ASSERT_TRUE(row.receipt.has_value());
    EXPECT_EQ(row.receipt->invoiceNo, "INV-OFFLINE");
    EXPECT_TRUE(row.receipt->queued);
    EXPECT_EQ(row.receipt->lines.size(), 2);
    EXPECT_EQ(row.receipt->cashReceived, 30000.0);
    EXPECT_EQ(row.receipt->changeGiven, 5000.0);
    ASSERT_TRUE(receipt());
    EXPECT_TRUE(receipt()->queued);
    EXPECT_EQ(receipt()->invoiceNo, "INV-OFFLINE"); // what the paper says until the server numbers it
    EXPECT_DOUBLE_EQ(receipt()->changeGiven.value_or(-1), 5000);
    EXPECT_EQ(env.ui.snackTexts().back(), "Offline: Transaksi disimpan lokal & akan sinkron otomatis.");
    // An online sale plays success.mp3, so silence here tells the two outcomes apart.
    EXPECT_TRUE(env.audio().calls.isEmpty()) << "no sound for a queued sale";
}

TEST_F(CheckoutTest, OfflineWithoutAStoreNothingIsQueued) {
    env.connectivity().set({Connectivity::Kind::None});
    env.services->cashSession().markOpen();
    // A queued sale belongs to a store, so without an id it has to be refused before anything is
    // written or the cart is emptied.
    env.api().clearStoreId();
    // Takes the amount as an argument, so neither the payment sheet nor the cash dialog is part of
    // this test.
    run(flow->executeCheckout(30000));
    EXPECT_EQ(env.ui.snackTexts().back(), "Sesi toko tidak valid. Silakan login ulang.");
    EXPECT_TRUE(pendingRefs().empty());
    EXPECT_FALSE(cart().isEmpty());
    EXPECT_FALSE(flow->isProcessing());
}

TEST_F(CheckoutTest, AQueueThatCannotBeWrittenIsACheckoutFailureNotASale) {
    // Offline, so the sale goes to the local queue, the step that fails here.
    env.connectivity().set({Connectivity::Kind::None});
    env.secure().failReads = true; // the key of the local database is out of reach
    run(flow->executeCheckout(30000));
    const auto error = asked(DialogKind::CheckoutError);
    ASSERT_TRUE(error.has_value());
    // The text after the colon is the cause and may vary, so the start is compared and the whole
    // message printed on a failure.
    EXPECT_TRUE(error->arguments["message"].toString().startsWith("Transaksi gagal disimpan di perangkat: "))
        << error->arguments["message"].toString().toStdString();
    EXPECT_FALSE(flow->isProcessing());
    EXPECT_FALSE(cart().isEmpty());
    EXPECT_FALSE(receipt());
    EXPECT_FALSE(env.ui.snackTexts().contains("Offline: Transaksi disimpan lokal & akan sinkron otomatis."));
}

TEST_F(CheckoutTest, TheErrorDialogOffersToOpenASessionOnlyWhenTheMessageIsAboutOne) {
    struct Case {
        const char *message;
        bool offered;
    };
    // Both are refused with status 400, so the text of the message is what decides whether opening
    // a session is offered.
    const Case cases[] = {{"Tidak ada sesi kasir yang aktif.", true}, {"Stok tidak cukup", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        server.on("POST", "/api/checkout", 400, Json{{"success", false}, {"message", c.message}}.dump());
        // Says yes to the error dialog in both cases, so the second one shows that a yes opens
        // nothing when nothing was offered. The amount for the opening still comes from
        // openingTyped.
        env.ui.answer = [](const DialogRequest &request) -> std::optional<QVariant> {
            if (request.kind == DialogKind::CheckoutError)
                return true;
            return std::nullopt;
        };
        // Requests add up over the cases, so each one is judged by the difference.
        const size_t opens = server.requestsTo("/api/cash-session/open").size();
        run(flow->executeCheckout(50000));
        const auto error = asked(DialogKind::CheckoutError);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->arguments["message"].toString(), QString::fromUtf8(c.message));
        EXPECT_EQ(error->arguments["offerOpenSession"].toBool(), c.offered);
        EXPECT_EQ(server.requestsTo("/api/cash-session/open").size(), opens + (c.offered ? 1 : 0));
        if (c.offered) {
            EXPECT_EQ(env.ui.snackTexts().back(), "Sesi Kasir dibuka dengan modal Rp 500.000");
        }
        EXPECT_FALSE(cart().isEmpty());
    }
}

TEST_F(CheckoutTest, TheCashSessionCheckFollowsTheServerOnlineAndTheCacheOffline) {
    struct Case {
        const char *name;
        bool online;
        // What the device remembers before the check; it counts offline and is overruled by the
        // server online.
        bool cached;
        bool serverOpen;
        QString typed; // the opening balance typed, empty: the dialog is cancelled
        int openStatus;
        // The result ensureCashSessionOpen has to give.
        bool mayPay;
        QString snack;
        int opens;
    };
    // The cancelled case starts with a remembered session and still may not pay, because online
    // the server says it is closed. The refused one sends its request and then shows the server's
    // own message.
    const std::vector<Case> cases = {
        {"offline with a session seen before", false, true, false, {}, 201, true, {}, 0},
        {"offline without one", false, false, false, {}, 201, false,
         "Buka kasir sekali saat online sebelum transaksi offline.", 0},
        {"online and open", true, false, true, {}, 201, true, {}, 0},
        {"online, closed, cancelled", true, true, false, {}, 201, false, {}, 0},
        {"online, closed, opened with 500.000", true, false, false, "500.000", 201, true, "Kasir berhasil dibuka.", 1},
        {"online, closed, refused", true, false, false, "500000", 409, false, "Sesi kasir masih terbuka", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared below, including that it is empty, so messages of earlier
        // cases must go.
        env.ui.snacks.clear();
        env.connectivity().set({c.online ? Connectivity::Kind::Wifi : Connectivity::Kind::None});
        c.cached ? env.services->cashSession().markOpen() : env.services->cashSession().clear();
        sessionOpen(c.serverOpen);
        server.on("POST", "/api/cash-session/open", c.openStatus,
                  Json{{"status", c.openStatus == 201 ? "success" : "error"},
                       {"message", c.openStatus == 201 ? "ok" : "Sesi kasir masih terbuka"}}
                      .dump());
        // Empty for the cases that open nothing; in the cancelled one the dialog refuses it and is
        // dismissed.
        openingTyped = c.typed;
        const size_t opens = server.requestsTo("/api/cash-session/open").size();
        EXPECT_EQ(run(flow->ensureCashSessionOpen()), c.mayPay);
        EXPECT_EQ(server.requestsTo("/api/cash-session/open").size(), opens + size_t(c.opens));
        EXPECT_EQ(env.ui.snackTexts(), c.snack.isEmpty() ? QStringList() : QStringList{c.snack});
        // A session confirmed or opened online must be remembered, so that a payment passes the
        // check if the connection drops later.
        if (c.online && c.mayPay) {
            EXPECT_TRUE(env.services->cashSession().isOpen());
        }
        if (c.opens && c.mayPay) {
            const Json opened = Json::parse(server.requestsTo("/api/cash-session/open").back().body);
            EXPECT_EQ(opened["opening_balance"], 500000.0) << "\"500.000\" is five hundred thousand";
            // The opening balance is kept on the device as well, as the same number that was sent.
            EXPECT_EQ(env.prefs().getDouble(QString::fromLatin1(PrefKeys::cashSessionOpening)), 500000.0);
        }
    }
}

// The catalogue's "Sesi Kasir" dialog, the check before a payment and "Buka Kasir Sekarang" open a session
// the same way (one request with the amount, the server's reason on a refusal) and keep their own words
// and their own rule for the device's memory of the session.
TEST_F(CheckoutTest, TheThreeWaysToOpenASessionSendOneRequestAndKeepTheirOwnWords) {
    auto &s = *env.services;
    // Shares the session cache and the user interface with the checkout flow, so the effects of
    // both are read in the same place.
    CashSessionFlow catalogue(CashSessionFlow::Deps{s.api(), s.cashSession(), s.sync(), s.connectivity(), env.ui});
    enum Way { Catalogue, PaymentCheck, FromTheErrorDialog };
    struct Case {
        Way way;
        bool accepted;
        QString snack;
        // Whether the device remembers the session afterwards. An opening from the error dialog
        // leaves the memory unset even when the server accepted it, unlike the other two ways.
        bool remembered;
    };
    const std::vector<Case> cases{
        {Catalogue, true, "Berhasil Buka Kasir. Modal: Rp 500.000", true},
        {Catalogue, false, "Gagal: Sesi kasir masih terbuka", false},
        {PaymentCheck, true, "Kasir berhasil dibuka.", true},
        {PaymentCheck, false, "Sesi kasir masih terbuka", false},
        {FromTheErrorDialog, true, "Sesi Kasir dibuka dengan modal Rp 500.000", false},
        {FromTheErrorDialog, false, "Gagal buka kasir: Sesi kasir masih terbuka", false},
    };
    // The server has to report a closed session, or the payment check would pass without opening
    // one.
    sessionOpen(false);
    for (const Case &c : cases) {
        // Gives each case its own number from 0 to 5; for example an accepted PaymentCheck is 1 ×
        // 2 + 1 = 3.
        SCOPED_TRACE(int(c.way) * 2 + int(c.accepted));
        // Cleared so that what is remembered at the end comes from this case.
        s.cashSession().clear();
        server.on("POST", "/api/cash-session/open", c.accepted ? 201 : 409,
                  Json{{"status", c.accepted ? "success" : "error"},
                       {"message", c.accepted ? "ok" : "Sesi kasir masih terbuka"}}
                      .dump());
        const size_t opens = server.requestsTo("/api/cash-session/open").size();
        // The catalogue gets 500 000 as an argument, while the other two ask for it and get
        // openingTyped; the request must come out the same.
        if (c.way == Catalogue)
            (void)run(catalogue.openSession(500000));
        else if (c.way == PaymentCheck)
            (void)run(flow->ensureCashSessionOpen());
        else
            run(flow->openCashSession());
        ASSERT_EQ(server.requestsTo("/api/cash-session/open").size(), opens + 1);
        EXPECT_EQ(Json::parse(server.requestsTo("/api/cash-session/open").back().body)["opening_balance"], 500000.0);
        EXPECT_EQ(env.ui.snackTexts().back(), c.snack);
        EXPECT_EQ(env.ui.snacks.back().kind, c.accepted ? SnackKind::Normal : SnackKind::Error);
        EXPECT_EQ(s.cashSession().isOpen(), c.remembered);
        EXPECT_FALSE(flow->isProcessing());
    }
}

TEST_F(CheckoutTest, TheOpeningDialogTakesOnlyAnAmountAboveZero) {
    // "0.000" is zero because the dot groups thousands, and "modal" is no number. A refused amount
    // leaves the dialog without finishing, so the cashier can type again.
    for (const char *typed : {"", "0", "-5", "modal", "0.000"}) {
        SCOPED_TRACE(typed);
        AmountController dialog(QStringLiteral("Buka Kasir"), QString(), QString(), QStringLiteral("Buka Kasir"));
        EXPECT_FALSE(dialog.submit(QString::fromUtf8(typed)));
    }
    AmountController dialog(QStringLiteral("Buka Kasir"), QString(), QString(), QStringLiteral("Buka Kasir"));
    EXPECT_TRUE(dialog.submit(QStringLiteral("250000")));
    EXPECT_EQ(dialog.answer(), 250000.0);
}

TEST_F(CheckoutTest, AQrisSaleWithoutACodeIsAFailureAndTheCartStays) {
    method = QStringLiteral("qris");
    // A missing qr_url and an empty one must end the same way, as a failure with the cart intact.
    for (const Json &data : {Json{{"invoice_number", "INV-Q"}}, Json{{"invoice_number", "INV-Q"}, {"qr_url", ""}}}) {
        SCOPED_TRACE(data.dump());
        qrisCreated(data);
        run(flow->showPaymentMethodSheet());
        const auto error = asked(DialogKind::CheckoutError);
        ASSERT_TRUE(error.has_value());
        // The message goes on with the server's answer as JSON, hence the opening brace here and
        // the invoice number looked for in the next line.
        EXPECT_TRUE(error->arguments["message"].toString().startsWith("QR URL tidak ditemukan. Response Laravel: {"));
        EXPECT_TRUE(error->arguments["message"].toString().contains("INV-Q"));
        EXPECT_EQ(cart().lineCount(), 2);
        // The questions are not cleared between the two rounds, so this covers both: the code
        // dialog was not opened at all.
        EXPECT_FALSE(asked(DialogKind::Qris).has_value());
    }
    const Json body = Json::parse(server.requestsTo("/api/checkout").back().body);
    EXPECT_EQ(body["payment_method"], "qris");
    // Shows that cashTyped, 50 000 by default, plays no part in a QRIS sale.
    EXPECT_EQ(body["amount_paid"], 25000.0) << "QRIS pays the total";
}

TEST_F(CheckoutTest, EachQrisStatusEndsTheWaitOrKeepsIt) {
    method = QStringLiteral("qris");
    struct Case {
        const char *status;
        bool paid;
        bool ended;
    };
    const Case cases[] = {{"completed", true, false}, {"paid", true, false}, {"cancelled", false, true},
                          {"expired", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        if (cart().isEmpty())
            fillCart();
        // The paid cases come first, so without clearing, the cancelled and expired ones would
        // find their receipts.
        env.ui.navigations.clear();
        env.ui.questions.clear();
        qrisCreated(qrisSale());
        // First a status that means nothing yet, then the one under test.
        qrisStatus("pending");
        // Reads the case by reference, which holds because the flow finishes within the same round
        // of the loop.
        onQris = [this, &c](QrisController &qris) {
            qris.start();
            // A new check is not sent while one is unanswered, so a second check means that the
            // first "pending" came back and did not end the wait.
            waitUntil([&] { return qris.checksSent() >= 2; });
            qrisStatus(c.status);
        };
        run(flow->showPaymentMethodSheet());
        ASSERT_TRUE(asked(DialogKind::Qris).has_value());
        EXPECT_FALSE(asked(DialogKind::Qris)->dismissible) << "tapping outside does not close the code";
        const SaleReceipt r = receipt().value_or(SaleReceipt{});
        if (c.paid) {
            EXPECT_EQ(r.invoiceNo, "INV-Q");
            EXPECT_EQ(r.method, "QRIS");
            // QRIS pays exactly the total, so the receipt shows 25 000 received and a change of 0.
            EXPECT_DOUBLE_EQ(r.cashReceived.value_or(-1), 25000);
            EXPECT_DOUBLE_EQ(r.changeGiven.value_or(-1), 0);
            EXPECT_DOUBLE_EQ(r.subtotal, 25000);
            EXPECT_TRUE(cart().isEmpty());
            EXPECT_EQ(env.ui.snackTexts().back(), "Pembayaran QRIS Berhasil!");
        } else {
            EXPECT_FALSE(receipt());
            ASSERT_TRUE(asked(DialogKind::CheckoutError).has_value());
            EXPECT_EQ(asked(DialogKind::CheckoutError)->arguments["message"].toString(),
                      "Pembayaran QRIS dibatalkan atau kedaluwarsa.");
            EXPECT_EQ(cart().lineCount(), 2);
        }
    }
}

TEST_F(CheckoutTest, BatalAsksTheServerToCancelAndAPaymentThatWentThroughIsNotChargedAgain) {
    method = QStringLiteral("qris");
    struct Case {
        const char *name;
        int cancelStatus;
        Json cancelAnswer;
        const char *statusAfter; // the status asked once more, when the server says it did not cancel
        QString snack;
        bool paid;
    };
    // When the server says it did not cancel, the status decides: "paid" finishes the sale,
    // "expired" closes it as cancelled. An error from the server closes the code too, but with a
    // message of its own, and the cart stays.
    const std::vector<Case> cases = {
        {"cancelled", 200, {{"status", "success"}, {"cancelled", true}}, "pending", "Pembayaran QRIS dibatalkan.", false},
        {"already paid", 200, {{"status", "success"}, {"cancelled", false}}, "paid", "Pembayaran QRIS Berhasil!", true},
        {"already ended, not paid", 200, {{"status", "success"}, {"cancelled", false}}, "expired",
         "Pembayaran QRIS dibatalkan.", false},
        {"the server cannot cancel", 500, {{"message", "x"}}, "pending", "QRIS ditutup, tetapi pembatalan server gagal.",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (cart().isEmpty())
            fillCart();
        // The paid case is followed by unpaid ones, which would otherwise find its receipt.
        env.ui.navigations.clear();
        qrisCreated(qrisSale());
        qrisStatus("pending");
        server.on("POST", "/api/payment/qris/cancel", c.cancelStatus, c.cancelAnswer.dump());
        onQris = [this, &c](QrisController &qris) {
            qris.start();
            // Waits for a first check, so that "Batal" is pressed while the status is already
            // being asked.
            waitUntil([&] { return qris.checksSent() >= 1; });
            // Changed before the cancel, so that the question asked after it gets this answer.
            qrisStatus(c.statusAfter);
            qris.cancel();
        };
        run(flow->showPaymentMethodSheet());
        EXPECT_EQ(Json::parse(server.requestsTo("/api/payment/qris/cancel").back().body)["invoice_number"], "INV-Q");
        EXPECT_EQ(env.ui.snackTexts().back(), c.snack);
        EXPECT_EQ(cart().isEmpty(), c.paid);
        // An empty receipt has an empty invoice number, so an unpaid case compares with "".
        EXPECT_EQ(receipt().value_or(SaleReceipt{}).invoiceNo, c.paid ? "INV-Q" : "");
    }
}

TEST_F(CheckoutTest, ALateQrisAnswerAfterBatalIsIgnoredAndChecksDoNotPileUp) {
    method = QStringLiteral("qris");
    qrisCreated(qrisSale());
    // A slow server that will say "paid": its answer waits until the test lets it go.
    std::promise<void> release;
    // Shared because the handler below has to be copyable and may run more than once, which a
    // plain future does not allow.
    std::shared_future<void> released = release.get_future().share();
    bool letGo = false;
    // Runs on every way out, also when an ASSERT returns early. The flag keeps it from setting the
    // promise twice, which would throw.
    const auto unblock = qScopeGuard([&] {
        if (!letGo)
            release.set_value(); // a failed check must not leave the server's thread waiting forever
    });
    // Waits on the server's side, so the event loop of the test goes on and the cashier can still
    // press "Batal".
    server.onDynamic("GET", "/api/sales/status/INV-Q", [released](const FakeHttpServer::Request &) {
        released.wait();
        FakeHttpServer::Answer answer;
        answer.body = Json{{"success", true}, {"data", {{"invoice_number", "INV-Q"}, {"status", "paid"}}}}.dump();
        return answer;
    });
    // Has to be answered while the status request is still held back, or the cancel could not
    // finish first.
    server.on("POST", "/api/payment/qris/cancel", 200, R"({"status":"success","cancelled":true})");
    // Counts the finished replies of the network manager the services use, which tells the test
    // when the held-back answer has reached the app.
    QSignalSpy replies(&env.services->network(), &QNetworkAccessManager::finished);
    int checksWhileSlow = 0;
    onQris = [&](QrisController &qris) {
        qris.start();
        waitUntil([&] { return qris.checksSent() >= 1; });
        // More ticks while the first check is unanswered: none may ask again.
        for (int tick = 0; tick < 3; ++tick)
            (void)qris.checkStatus();
        // Taken before the cancel, so that it counts the regular checks and none that a cancel
        // might add.
        checksWhileSlow = qris.checksSent();
        qris.cancel();
    };
    run(flow->showPaymentMethodSheet());
    EXPECT_EQ(checksWhileSlow, 1);
    // The late "paid" arrives after the cancel.
    const auto repliesBefore = replies.size();
    // The replies were counted just before, so the answer let go here is what raises the number.
    // The flag is set right after it, for the guard above.
    release.set_value();
    letGo = true;
    ASSERT_TRUE(waitUntil([&] { return replies.size() > repliesBefore; })) << "the late answer never came";
    // Work queued by the reply gets a turn before the checks; otherwise they could pass just
    // because the late answer had not been handled yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(cart().lineCount(), 2) << "the sale was cancelled; a late answer does not finish it";
    EXPECT_FALSE(receipt());
    EXPECT_EQ(env.ui.snackTexts().back(), "Pembayaran QRIS dibatalkan.");
}

TEST_F(CheckoutTest, QrisIsRefusedOfflineAndTheSheetStaysOpen) {
    env.connectivity().set({Connectivity::Kind::None});
    // Built without a flow or drive, so the test presses the buttons itself and sees whether the
    // sheet asks to finish.
    PaymentSheetController sheet(25000, env.connectivity(), env.haptics(), env.ui);
    bool finished = false;
    QObject::connect(&sheet, &DialogController::finishRequested, [&] { finished = true; });
    EXPECT_EQ(sheet.totalText(), "Total: Rp 25.000");
    sheet.chooseQris();
    EXPECT_FALSE(finished);
    EXPECT_EQ(env.ui.snackTexts(), QStringList{"Koneksi internet terputus. QRIS tidak tersedia. Gunakan Cash."});
    // The same sheet still takes cash, so a refused QRIS does not end the sale.
    sheet.chooseCash();
    EXPECT_TRUE(finished);
}

} // namespace
