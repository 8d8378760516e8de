/*
 * Runs the cart screen's customer picking, registration, point redemption and point value through
 * CustomerFlow, with HTTP answers scripted by a fake server. A test puts what the cashier does
 * into `act` and then runs a flow; when the flow opens a dialog, the fake UI hands its controller
 * to `act`. The outcome is read from the cart and the sale draft, which the flow and the fixture
 * share. `act` therefore has to be set before the flow runs and has to suit the dialog that flow
 * opens.
 */
#include "dialogs/customer_controllers.h"
#include "flows/checkout_flow.h"
#include "flows/customer_flow.h"
#include "services/cart_service.h"
#include "services/preference_keys.h"
#include "support/addresses.h"
#include "support/sync_test_support.h"

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

// The cart screen's customer and points against a scripted server; one product of 9 950 in the cart.
class CustomerTest : public SyncFixture {
public:
    std::unique_ptr<CheckoutFlow> checkout;
    std::unique_ptr<CustomerFlow> customers;
    SaleDraft &draft() const { return env.services->saleDraft(); }
    // The default closes whatever dialog appears, so a flow run without a scripted step still
    // comes to an end.
    std::function<void(DialogController &)> act = [](DialogController &c) { c.dismiss(); };

    CustomerTest() {
        auto &s = *env.services;
        checkout = std::make_unique<CheckoutFlow>(CheckoutFlow::Deps{s.api(), s.cart(), s.saleDraft(), s.cashSession(),
                                                                     s.connectivity(), s.sound(), s.haptics(), env.ui});
        customers = std::make_unique<CustomerFlow>(s.api(), s.cart(), s.saleDraft(), env.ui);
        env.ui.stack = {Screen::Products, Screen::Cart};
        // Looks `act` up each time a dialog opens instead of copying it here, so a test can
        // replace it between two flows.
        env.ui.drive = [this](DialogController &controller) { act(controller); };
        CartAddition item;
        item.productId = 3;
        item.name = QStringLiteral("Beras 1 kg");
        item.price = 9950;
        item.stock = 10;
        EXPECT_TRUE(cart().addToCart(item));
        serveCustomers(Json::array({customer(7, "Budi Santoso", 120), customer(8, "Sari", 0)}));
    }
    CartService &cart() { return env.services->cart(); }
    static Json customer(const Json &id, const char *name, const Json &points) {
        return Json{{"id", id}, {"name", name}, {"phone", "0812"}, {"points", points}};
    }
    // The same list answers whatever text is searched for, until another call replaces it. The
    // row, not the text, therefore decides who is chosen: Budi is row 0 and Sari row 1.
    void serveCustomers(const Json &list, std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        FakeHttpServer::Answer answer;
        answer.body = Json{{"success", true}, {"data", list}}.dump();
        answer.delay = delay;
        server.on("GET", "/api/customers/search", answer);
    }
    // Searches `text` in the picker and chooses the result at `row`.
    void choose(const QString &text, int row) {
        act = [text, row](DialogController &controller) {
            // The cast is unchecked: this step may only run for the picker, which is why it is set
            // right before that dialog is shown.
            auto &picker = static_cast<CustomerPickerController &>(controller);
            run(picker.runSearch(text));
            picker.choose(row);
        };
        run(customers->showCustomerDialog());
    }
    // When the flow refuses before opening the dialog, the step set here does not run and `typed`
    // has no effect; the refusal shows up as a snack message instead.
    void redeem(const QString &typed, bool cancel = false) {
        act = [typed, cancel](DialogController &controller) {
            auto &dialog = static_cast<RedeemPointsController &>(controller);
            cancel ? dialog.cancelRedeem() : dialog.apply(typed);
        };
        run(customers->showRedeemPointsDialog());
    }
};

// Budi's 120 points at Rp 100 are worth 12 000, more than the subtotal of 9 950. The limit is the
// whole points that fit, 9 950 / 100 rounded down to 99, so typing 150 takes 99 points and gives a
// discount of 9 900.
TEST_F(CustomerTest, PointsBecomeADiscountUpToWhatTheSubtotalAllows) {
    // The rate arrives as a string here, which has to work as well as a number.
    server.on("GET", "/api/store-info", 200, R"({"data":{"name":"Toko","point_value":"100"}})");
    run(customers->loadPointValue());
    choose(QStringLiteral("Budi"), 0);
    EXPECT_EQ(customers->bannerText(), "Budi Santoso • 120 poin");
    EXPECT_EQ(draft().customerId(), std::optional<qint64>(7));

    QString shown;
    // Starts at a value no redemption gives, so the check after the flow also fails if the dialog
    // did not open.
    int taken = -1;
    act = [&](DialogController &controller) {
        auto &dialog = static_cast<RedeemPointsController &>(controller);
        EXPECT_EQ(dialog.availableText(), "Poin tersedia: 120");
        EXPECT_EQ(dialog.maximumText(), "Maksimal tukar: 99 poin");
        EXPECT_EQ(dialog.rateText(), "1 poin = Rp 100");
        // Negative numbers and text that is not a number count as zero points.
        EXPECT_EQ(dialog.pointsFor("-3"), 0);
        EXPECT_EQ(dialog.pointsFor("abc"), 0);
        shown = dialog.discountText("150");
        taken = dialog.pointsFor("150");
        dialog.apply("150");
    };
    run(customers->showRedeemPointsDialog());
    EXPECT_EQ(shown, "Potongan: Rp 9.900");
    EXPECT_EQ(taken, 99);
    EXPECT_DOUBLE_EQ(cart().discount(), 9900);
    EXPECT_EQ(draft().redeemedPoints(), 99);

    // The sale carries the points and the discount without them.
    const ApiService::Sale sale = draft().currentSale(QStringLiteral("cash"), 50);
    EXPECT_EQ(sale.redeemPoints, 99);
    EXPECT_DOUBLE_EQ(sale.discountAmount, 0);
    // 9 950 less the 9 900 paid in points leaves 50.
    EXPECT_DOUBLE_EQ(sale.totalAmount, 50);
    EXPECT_EQ(sale.customerId, std::optional<qint64>(7));

    // "Batal" in the dialog undoes the redemption; choosing another customer ends it too.
    redeem(QString(), true);
    EXPECT_DOUBLE_EQ(cart().discount(), 0);
    EXPECT_EQ(draft().redeemedPoints(), 0);
    redeem(QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(cart().discount(), 5000);
    choose(QStringLiteral("Sari"), 1);
    EXPECT_DOUBLE_EQ(cart().discount(), 0);
    EXPECT_EQ(draft().redeemedPoints(), 0);
}

// Walks through three refusals in turn: no customer, a customer with 0 points, and a cart with
// nothing left to discount.
TEST_F(CustomerTest, ARedemptionIsRefusedWithItsReason) {
    redeem(QStringLiteral("1"));
    EXPECT_EQ(env.ui.snackTexts().back(), "Pilih pelanggan dulu.");
    choose(QStringLiteral("Sari"), 1);
    redeem(QStringLiteral("1"));
    EXPECT_EQ(env.ui.snackTexts().back(), "Pelanggan ini belum punya poin.");
    choose(QStringLiteral("Budi"), 0);
    // A discount equal to the whole subtotal leaves 0 to pay, so not even one of Budi's 120 points
    // fits.
    cart().setDiscount(9950);
    redeem(QStringLiteral("1"));
    EXPECT_EQ(env.ui.snackTexts().back(), "Poin tidak bisa ditukar untuk transaksi ini.");
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Error);
    // The refusals must come before the dialog: no request to open it may have reached the UI.
    EXPECT_FALSE(std::any_of(env.ui.questions.begin(), env.ui.questions.end(),
                             [](const DialogRequest &r) { return r.kind == DialogKind::RedeemPoints; }));
}

TEST_F(CustomerTest, SearchStartsFromTwoCharactersAndShowsTheNewestAnswer) {
    CustomerPickerController picker(env.api(), false);
    run(picker.runSearch(QStringLiteral("B")));
    EXPECT_TRUE(server.requestsTo("/api/customers/search").empty()) << "one character starts nothing";

    serveCustomers(Json::array({customer(1, "Lama", 5)}), std::chrono::milliseconds(300));
    auto older = picker.runSearch(QStringLiteral("Bu"));
    // Waits until the slow search has reached the server before the answer is swapped; otherwise
    // "Bu" could be given the new list and the test would prove nothing. The count of 1 relies on
    // "B" having sent no request.
    waitUntil([&] { return server.requestsTo("/api/customers/search").size() == 1; });
    serveCustomers(Json::array({customer(7, "Budi Santoso", 120)}));
    run(picker.runSearch(QStringLiteral("Bud")));
    // The older search is awaited last, so its late answer has had its chance to overwrite the
    // list. Both lists hold one row, so it is the name that tells them apart.
    run(std::move(older));
    ASSERT_EQ(picker.results()->rowCount(), 1);
    EXPECT_EQ(picker.results()->data(picker.results()->index(0), CustomerListModel::NameRole).toString(), "Budi Santoso");
    EXPECT_EQ(picker.results()->data(picker.results()->index(0), CustomerListModel::SubtitleRole).toString(),
              "0812 • 120 poin");
    EXPECT_FALSE(picker.isSearching());

    server.on("GET", "/api/customers/search", 500, R"({"message":"Server sibuk"})");
    run(picker.runSearch(QStringLiteral("Budi")));
    EXPECT_EQ(picker.errorText(), "Server sibuk");
    EXPECT_EQ(picker.results()->rowCount(), 1) << "the last results stay";
}

TEST_F(CustomerTest, ACustomerRegisteredOfflineIsShownButSentWithoutAnId) {
    act = [](DialogController &controller) {
        auto &form = static_cast<AddCustomerController &>(controller);
        // A name of spaces only is refused and the form stays usable, so the next save runs on the
        // same controller.
        run(form.runSave(QStringLiteral("  "), {}, {}, {}));
        EXPECT_EQ(form.errorText(), "Nama pelanggan wajib diisi.");
        run(form.runSave(QStringLiteral(" Rina "), QStringLiteral("0813"), {}, {}));
        if (!form.created().is_object())
            form.dismiss();
    };
    // Nothing listens on this port, so the save cannot reach a server and the customer is kept on
    // the device.
    env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(closedPortUrl()));
    run(customers->showAddCustomerDialog());
    EXPECT_TRUE(server.requestsTo("/api/customers").empty());
    ASSERT_TRUE(customers->hasCustomer());
    EXPECT_EQ(customers->bannerText(), "Rina • 0 poin");
    EXPECT_EQ(draft().customerId(), std::nullopt) << "a local id is not the server's";
    EXPECT_EQ(draft().customerName(), "Rina");

    // Found again offline in the device's own list.
    CustomerPickerController picker(env.api(), true);
    run(picker.runSearch(QStringLiteral("Rin")));
    ASSERT_EQ(picker.results()->rowCount(), 1);
    // The local id is text with a prefix, while the draft's customer id is an optional integer, so
    // it has no place there.
    EXPECT_TRUE(QString::fromStdString(picker.customerAt(0)["id"].get<std::string>()).startsWith("local-"));
}

TEST_F(CustomerTest, ThePointValueIsTheStoresWhenItIsAboveZero) {
    struct Case {
        int status;
        const char *body;
        double value;
    };
    const Case cases[] = {
        {200, R"({"data":{"point_value":250}})", 250},   {200, R"({"data":{"point_value":"75.5"}})", 75.5},
        {200, R"({"data":{"point_value":0}})", 100},     {200, R"({"data":{"point_value":"banyak"}})", 100},
        {500, R"({"message":"x"})", 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        // A new flow for each case: with a shared one, 75.5 from an earlier case could remain and
        // hide whether the fallback to 100 works.
        CustomerFlow fresh(env.api(), cart(), draft(), env.ui);
        server.on("GET", "/api/store-info", c.status, c.body);
        run(fresh.loadPointValue());
        EXPECT_DOUBLE_EQ(fresh.pointValue(), c.value);
    }
}

} // namespace
