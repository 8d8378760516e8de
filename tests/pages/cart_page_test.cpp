/*
 * Runs the cart screen's state against a scripted HTTP server and a UI double that records
 * questions, snacks and navigations, then reads the outcome from the cart service and the sale
 * draft. A test first scripts the user: env.ui.answer replies to yes/no and text questions,
 * env.ui.drive operates a list or form through its controller. It then runs the page action to its
 * end and compares cart, messages and requests. Both scripts stay in force until replaced, so
 * several tests depend on what an earlier step left there, and many case tables build on the cart
 * of the row before.
 */
#include "dialogs/discount_tax_controller.h"
#include "dialogs/held_carts_controller.h"
#include "widgets/cart_totals.h"
#include "pages/cart_page.h"
#include "platform/keyboard_input.h"
#include "services/cart_service.h"
#include "services/preference_keys.h"
#include "services/sale_draft.h"
#include "support/sync_test_support.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

// Kopi sold by the piece (base) or by the box of 12; Gula without units and only 2 in stock.
Json kopi(double stock = 40) {
    // One conversion rate is a number and the other a string, and the unit labels show both as
    // delivered: x1 and x12.00. Neither unit has a price of its own, so the box price of 18000
    // expected later is 12 × 1500.
    return Json{{"id", 7},
                {"name", "Kopi Sachet"},
                {"selling_price", 1500},
                {"stock_quantity", stock},
                {"units", Json::array({{{"id", 71}, {"abbreviation", "pcs"}, {"conversion_rate", 1}, {"is_base", true}},
                                       {{"id", 72}, {"abbreviation", "dus"}, {"conversion_rate", "12.00"}, {"is_base", false}}})}};
}
// Price and stock are strings here, so tests that add this product also pass through the parsing
// of decimal text. The stock of 2 is the limit the tests lean on: two pieces fit, a third is
// refused.
Json gula() { return Json{{"id", 9}, {"name", "Gula 1kg"}, {"selling_price", "14000.00"}, {"stock_quantity", "2.00"}}; }

// Adds a started cart page and short cart helpers to SyncFixture, whose environment and server are
// shared by the page state and the assertions.
class CartPageTest : public SyncFixture {
public:
    // Hands out the very service that makeState passes to the page, so a change made directly on
    // the cart is seen by the page and the other way round.
    CartService &cart() { return env.services->cart(); }

    // Builds the page with the cart as the top screen. The stack is filled before start() because
    // the shortcuts depend on which screen is on top, and the cart-only switch is set before
    // start() too. The services belong to env, so the returned state has to go before the fixture
    // does; a local variable in the test takes care of that.
    std::unique_ptr<CartPageState> makeState(bool cartOnly = false) {
        auto &s = *env.services;
        env.ui.stack = {Screen::Products, Screen::Cart};
        auto state = std::make_unique<CartPageState>(
            CartPageState::Deps{s.api(), s.cart(), s.sound(), s.connectivity(), s.haptics(), env.ui, s.keyboard(),
                                s.localDb(), s.cashSession(), s.saleDraft(), s.onScreenKeyboard()});
        state->setCartOnlyMode(cartOnly);
        state->start();
        return state;
    }
    // Adding the same product again raises the quantity of its line instead of making a second
    // one. A fatal assertion inside a helper leaves just the helper: the test goes on with the
    // failure recorded. The dereference needs a product that fromProduct accepts.
    void add(const Json &product) { ASSERT_TRUE(cart().addToCart(*CartAddition::fromProduct(product))); }
    // Reads through the model, as a view would, so the derived roles are tested along with the
    // stored values.
    QVariant role(int row, CartLinesModel::Role r) {
        auto *model = cart().linesModel();
        return model->data(model->index(row), r);
    }
    // Calling this again for the same route replaces the earlier answer, which lets a loop serve a
    // different record for each case.
    void serveBarcode(const Json &answer, int status = 200) {
        server.on("GET", "/api/products/find-by-barcode", status, answer.dump());
    }
};

TEST_F(CartPageTest, QuantityUnitAndRemovalActOnTheLineTheCashierTouched) {
    auto state = makeState();
    add(kopi());
    add(gula());
    // A product without units yields an empty label list, not a list with one default entry.
    EXPECT_EQ(role(0, CartLinesModel::UnitLabelsRole).toStringList(), (QStringList{"pcs (x1)", "dus (x12.00)"}));
    EXPECT_EQ(role(0, CartLinesModel::UnitIndexRole).toInt(), 0);
    EXPECT_EQ(role(1, CartLinesModel::UnitLabelsRole).toStringList(), QStringList());

    // The numbers are the state of both lines after the action, so a step that touches the wrong
    // line fails as well.
    struct Step {
        const char *name;
        std::function<void()> act;
        int kopiQuantity;
        QString kopiUnit;
        double kopiPrice;
        int gulaQuantity;
    };
    // The steps share one cart and must stay in this order. Gula, for example, goes from 1 to 2 in
    // the fourth step, which is its whole stock, so the fifth has something to refuse. Choosing
    // the box turns the price into 12 × 1500 = 18000 and leaves the quantity at 1; going back to
    // pieces restores 1500.
    const std::vector<Step> steps = {
        {"plus on Kopi", [&] { state->increase(0); }, 2, "pcs", 1500, 1},
        {"minus on Kopi", [&] { state->decrease(0); }, 1, "pcs", 1500, 1},
        {"minus at 1 keeps the line", [&] { state->decrease(0); }, 1, "pcs", 1500, 1},
        {"plus on Gula up to its stock", [&] { state->increase(1); }, 1, "pcs", 1500, 2},
        {"plus beyond the stock changes nothing", [&] { state->increase(1); }, 1, "pcs", 1500, 2},
        {"the box of 12", [&] { state->chooseUnit(0, 1); }, 1, "dus", 18000, 2},
        {"the same unit again does nothing", [&] { state->chooseUnit(0, 1); }, 1, "dus", 18000, 2},
        {"an entry that does not exist", [&] { state->chooseUnit(0, 5); }, 1, "dus", 18000, 2},
        {"back to pieces", [&] { state->chooseUnit(0, 0); }, 1, "pcs", 1500, 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // Fetched anew after the action, since a list taken earlier would not show the change.
        const QList<CartItem> lines = cart().items();
        // Fatal, because the checks below index both lines.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].quantity, step.kopiQuantity);
        EXPECT_EQ(lines[0].unitName, step.kopiUnit);
        EXPECT_DOUBLE_EQ(lines[0].price, step.kopiPrice);
        EXPECT_EQ(lines[1].quantity, step.gulaQuantity);
    }
    // Gula stands at 2 of 2: no room to go up, but room to go down. Kopi stands at 1, the lowest
    // quantity the minus button allows; getting rid of a line takes removeLine.
    EXPECT_FALSE(role(1, CartLinesModel::CanIncreaseRole).toBool());
    EXPECT_TRUE(role(1, CartLinesModel::CanDecreaseRole).toBool());
    EXPECT_FALSE(role(0, CartLinesModel::CanDecreaseRole).toBool());
    EXPECT_TRUE(env.ui.snacks.empty()) << "the stock refusal of the plus button is silent";

    // The exact list comparisons also cover the steps before: neither the quantity buttons nor the
    // unit choice left a snack or a vibration, so the removal's are the first.
    state->removeLine(1);
    ASSERT_EQ(cart().lineCount(), 1);
    EXPECT_EQ(cart().items()[0].name, "Kopi Sachet");
    EXPECT_EQ(env.ui.snackTexts(), QStringList{"Gula 1kg dihapus dari keranjang"});
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Error);
    EXPECT_EQ(env.haptics().given, QStringList{"medium"});
}

TEST_F(CartPageTest, AProductInTwoUnitsHasTwoLinesAndEachIsChangedOnItsOwn) {
    auto state = makeState();
    add(kopi());
    state->increase(0);
    state->increase(0); // 3 pieces
    // fromProduct yields the base unit, so the box is described by hand. A different unit id keeps
    // it apart from the line with 3 pieces, although the product id is the same.
    CartAddition box = *CartAddition::fromProduct(kopi());
    box.productUnitId = 72;
    box.conversionRate = 12;
    box.unitName = QStringLiteral("dus");
    box.price = 18000;
    ASSERT_TRUE(cart().addToCart(box));
    ASSERT_EQ(cart().lineCount(), 2);

    // Both lines now have the same product and the same unit, and they are not merged. From here
    // on the row is all that tells them apart.
    state->chooseUnit(1, 0); // the box line becomes pieces; the first line keeps its 3
    EXPECT_EQ(cart().items()[0].quantity, 3);
    EXPECT_EQ(cart().items()[1].unitName, "pcs");
    // Takes the second line from 1 to 2, back to 1 and to 2 again. A lookup by product and unit
    // would hit the first line and move its 3.
    state->increase(1);
    state->decrease(1);
    state->increase(1);
    EXPECT_EQ(cart().items()[0].quantity, 3);
    EXPECT_EQ(cart().items()[1].quantity, 2);

    // Removing by product id would take the first line, or both; the 3 pieces must survive.
    state->removeLine(1);
    ASSERT_EQ(cart().lineCount(), 1);
    EXPECT_EQ(cart().items()[0].quantity, 3);
}

TEST_F(CartPageTest, ClearingAsksFirst) {
    auto state = makeState();
    add(gula());
    // The refusal comes first because it has to leave the line in place for the round that really
    // clears the cart.
    for (const bool sure : {false, true}) {
        SCOPED_TRACE(sure);
        // The answer is captured by value since the function stays in env.ui after this round, and
        // is still there for the last confirmClear.
        env.ui.answer = [sure](const DialogRequest &) { return std::optional<QVariant>(sure); };
        run(state->confirmClear());
        const DialogRequest &asked = env.ui.questions.back();
        EXPECT_EQ(asked.arguments["title"].toString(), "Kosongkan Keranjang?");
        EXPECT_EQ(asked.arguments["message"].toString(), "Semua item akan dihapus.");
        EXPECT_EQ(asked.arguments["confirmText"].toString(), "Hapus Semua");
        EXPECT_EQ(cart().isEmpty(), sure);
    }
    // One entry for two rounds: declining gives no vibration.
    EXPECT_EQ(env.haptics().given, QStringList{"heavy"});
    const size_t asked = env.ui.questions.size();
    run(state->confirmClear());
    EXPECT_EQ(env.ui.questions.size(), asked) << "nothing to clear, nothing to ask";
}

TEST_F(CartPageTest, DiscountAndTaxAreCheckedBeforeTheyReachTheCart) {
    auto state = makeState();
    add(gula());
    // The second add makes it 2 × 14000, which is the limit the discount cases are measured
    // against.
    add(gula()); // subtotal 28 000
    cart().setDiscount(1500.7);
    cart().setTaxPercentage(11.5);
    // Without an applied discount the case expects a refusal, and appliedTax is then not looked
    // at. An empty error text means that the field shows no error.
    struct Case {
        const char *name;
        QString discount;
        QString tax;
        std::optional<double> appliedDiscount; // none: refused
        double appliedTax;
        QString discountError;
        QString taxError;
    };
    // Dots group thousands in the amount, so 10.000 is ten thousand, while a comma marks decimals
    // in the tax, so 11,5 is 11.5. The upper limit for the discount is inclusive: 28000 equals the
    // subtotal and passes, 28001 does not. The two fields are judged separately, so both errors
    // can show at once, and one bad field is enough to keep both values from the cart.
    const std::vector<Case> cases = {
        {"plain numbers", "5000", "11", 5000, 11, {}, {}},
        {"a Rupiah amount with thousands dots", "10.000", "0", 10000, 0, {}, {}},
        {"empty fields count as 0", "", " ", 0, 0, {}, {}},
        {"a decimal comma in the tax", "0", "11,5", 0, 11.5, {}, {}},
        {"the whole subtotal", "28000", "0", 28000, 0, {}, {}},
        {"words", "lima ribu", "sebelas", std::nullopt, 0, "Diskon harus berupa angka.", "Pajak harus berupa angka."},
        {"negative values", "-500", "-1", std::nullopt, 0, "Diskon tidak boleh negatif.", "Pajak tidak boleh negatif."},
        {"more than the subtotal", "28001", "0", std::nullopt, 0,
         "Diskon tidak boleh melebihi subtotal (Rp 28.000).", {}},
        {"more than 100 %", "0", "101", std::nullopt, 0, {}, "Pajak tidak boleh lebih dari 100%."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, because an accepted case changes the cart and a refused one
        // must be shown to leave exactly these values.
        cart().setDiscount(1500.7);
        cart().setTaxPercentage(11.5);
        QString shownDiscount, shownTax, discountError, taxError;
        bool applied = false;
        // Runs while the dialog is open. What the controller shows is copied into locals so that
        // it can be checked after the dialog has ended. The cast is unchecked and relies on
        // runDiscountTaxDialog handing over this controller type; the kind is asserted after the
        // run.
        env.ui.drive = [&](DialogController &controller) {
            auto &dialog = static_cast<DiscountTaxController &>(controller);
            shownDiscount = dialog.initialDiscount();
            shownTax = dialog.initialTax();
            applied = dialog.apply(c.discount, c.tax);
            discountError = dialog.discountError();
            taxError = dialog.taxError();
            // A refused apply leaves the dialog open for correction, so it must be dismissed for
            // the run to end.
            if (!applied)
                dialog.dismiss();
        };
        run(state->runDiscountTaxDialog());
        EXPECT_EQ(env.ui.questions.back().kind, DialogKind::DiscountTax);
        // The fields start with the fraction cut off, not rounded: 1500.7 gives 1500, where
        // rounding would give 1501, and 11.5 gives 11.
        EXPECT_EQ(shownDiscount, "1500");
        EXPECT_EQ(shownTax, "11");
        EXPECT_EQ(applied, c.appliedDiscount.has_value());
        EXPECT_EQ(discountError, c.discountError);
        EXPECT_EQ(taxError, c.taxError);
        if (c.appliedDiscount) {
            EXPECT_DOUBLE_EQ(cart().discount(), *c.appliedDiscount);
            EXPECT_DOUBLE_EQ(cart().taxPercentage(), c.appliedTax);
        } else {
            EXPECT_DOUBLE_EQ(cart().discount(), 1500.7) << "a refused dialog leaves the cart alone";
            EXPECT_DOUBLE_EQ(cart().taxPercentage(), 11.5);
        }
    }
}

TEST_F(CartPageTest, TheTotalsShowTheRateCutToAWholeNumberAndTheAmountUnrounded) {
    add(gula());
    // Created before the discount and the tax are set and read afterwards, so the texts have to
    // follow the cart rather than keep the values from construction.
    CartTotals totals(cart());
    EXPECT_TRUE(totals.hasLines());
    EXPECT_FALSE(totals.hasDiscount());
    EXPECT_FALSE(totals.hasTaxRate());
    cart().setDiscount(4000);
    cart().setTaxPercentage(11.5);
    EXPECT_EQ(totals.subtotalText(), "Rp 14.000");
    EXPECT_EQ(totals.discountText(), "Rp 4.000");
    // The label drops the half percent but the amount is worked out with it: (14000 − 4000) × 11.5
    // % = 1150, where 11 % would give 1100. The total is 10000 + 1150 = 11150.
    EXPECT_EQ(totals.taxLabel(), "Pajak (11%)");
    EXPECT_EQ(totals.taxText(), "Rp 1.150");
    EXPECT_EQ(totals.totalText(), "Rp 11.150");
    // Goes straight to the cart, past the dialog's limit. 14000 − 20000 is below zero, so nothing
    // is left to tax and the total stops at 0 instead of turning negative.
    cart().setDiscount(20000); // the tax base is gone: a rate, but no amount
    EXPECT_TRUE(totals.hasTaxRate());
    EXPECT_FALSE(totals.hasTaxAmount());
    EXPECT_EQ(totals.totalText(), "Rp 0");
}

TEST_F(CartPageTest, HoldPutsTheCartAsideAndTheListBringsItBack) {
    // A fixed time makes the automatic label predictable; the swap at the end expects it as 09:07.
    cart().setClock([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 7)); });
    auto state = makeState();
    add(gula());
    cart().setTaxPercentage(11);

    // No value stands for a cancelled dialog, which differs from an empty label: nothing is put
    // aside.
    env.ui.answer = [](const DialogRequest &) { return std::nullopt; }; // "Batal"
    run(state->runHoldDialog());
    EXPECT_EQ(cart().lineCount(), 1);
    EXPECT_EQ(cart().heldCount(), 0);

    // The spaces around the label are trimmed before it is stored, as the check below shows.
    env.ui.answer = [](const DialogRequest &) { return std::optional<QVariant>(QStringLiteral("  Meja 3 ")); };
    run(state->runHoldDialog());
    EXPECT_EQ(env.ui.questions.back().kind, DialogKind::HoldCart);
    EXPECT_TRUE(cart().isEmpty());
    ASSERT_EQ(cart().heldCount(), 1);
    EXPECT_EQ(cart().heldCarts()[0].label, "Meja 3");
    EXPECT_EQ(env.ui.snackTexts().back(), "Keranjang disimpan. Siap melayani pelanggan lain.");

    // Into an empty cart: no question.
    env.ui.drive = [](DialogController &controller) { static_cast<HeldCartsController &>(controller).choose(0); };
    // The held cart returns with its tax rate as well as its lines, and its entry leaves the list.
    run(state->runHeldCarts());
    ASSERT_EQ(cart().lineCount(), 1);
    EXPECT_DOUBLE_EQ(cart().taxPercentage(), 11);
    EXPECT_EQ(cart().heldCount(), 0);
    EXPECT_EQ(env.ui.snackTexts().back(), "Keranjang \"Meja 3\" dibuka kembali.");

    // Into a cart with lines: asked first; declining changes nothing, accepting holds the cart on screen.
    run(state->runHoldDialog());
    // The hold just before this line got the label answer that was still scripted, so Meja 3 is in
    // the list once more. Kopi now makes the screen's cart non-empty, which is what brings up the
    // question.
    add(kopi());
    // Declining goes first, since it must leave both carts where they are for the accepting round.
    // The list is still driven to choose entry 0.
    for (const bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        env.ui.answer = [swap](const DialogRequest &request) {
            EXPECT_EQ(request.kind, DialogKind::Confirm);
            EXPECT_EQ(request.arguments["title"].toString(), "Ganti Keranjang?");
            return std::optional<QVariant>(swap);
        };
        run(state->runHeldCarts());
        ASSERT_EQ(cart().lineCount(), 1);
        EXPECT_EQ(cart().items()[0].name, swap ? "Gula 1kg" : "Kopi Sachet");
        // The count is one in both rounds: after a swap the cart from the screen takes the place
        // of the one that was opened. It was never named by the cashier, so it gets a label made
        // from the clock.
        ASSERT_EQ(cart().heldCount(), 1);
        EXPECT_EQ(cart().heldCarts()[0].label, swap ? "Pesanan 09:07" : "Meja 3");
    }
}

// Points are part of the discount only together with the customer who redeems them: a held cart keeps
// both, so bringing it back (also by swapping with the cart on screen) gives the very sale that was held.
TEST_F(CartPageTest, AHeldCartKeepsItsCustomerAndPointsWithTheDiscountTheyPayFor) {
    auto state = makeState();
    SaleDraft &draft = env.services->saleDraft();
    const Json budi{{"id", 7}, {"name", "Budi"}, {"points", 120}};
    // Two pieces make a subtotal of 3000, enough to carry the full discount of 2500 used below.
    add(kopi());
    add(kopi());
    cart().setDiscount(500);
    draft.setCustomer(budi);
    // 20 points at 100 each are 2000, added to the manual 500, so the cart's discount reads 2500.
    draft.redeem(20, 100); // Rp 2 000 of the discount
    ASSERT_DOUBLE_EQ(cart().discount(), 2500);
    // The whole request body serves as the fingerprint of the sale, so a detail lost while holding
    // shows up in the comparison later. It reports the points apart from the money:
    // discount_amount is the manual 500, not 2500, or the points would be counted twice.
    const Json held = ApiService::checkoutBody(draft.currentSale(QStringLiteral("cash"), 0));
    ASSERT_EQ(held["redeem_points"], 20);
    ASSERT_EQ(held["discount_amount"], 500.0);

    env.ui.answer = [](const DialogRequest &) { return std::optional<QVariant>(QStringLiteral("Budi")); };
    run(state->runHoldDialog());
    ASSERT_EQ(cart().heldCount(), 1);
    // Customer, points and discount have to leave together. If the discount stayed behind, the
    // next customer would get the 2000 that these points paid for.
    EXPECT_FALSE(draft.hasCustomer()) << "the next customer starts without Budi";
    EXPECT_EQ(draft.redeemedPoints(), 0);
    EXPECT_DOUBLE_EQ(cart().discount(), 0);
    EXPECT_FALSE(state->hasCustomer());

    // Someone else is served meanwhile, with a discount of their own and no customer.
    add(gula());
    cart().setDiscount(1000);
    // A second fingerprint, taken before the swap, for the trip back.
    const Json other = ApiService::checkoutBody(draft.currentSale(QStringLiteral("cash"), 0));
    // Two scripts work together here: drive picks entry 0 in the list, and answer then agrees to
    // the swap because the cart on screen has a line.
    env.ui.answer = [](const DialogRequest &) { return std::optional<QVariant>(true); }; // "Simpan & Buka"
    env.ui.drive = [](DialogController &controller) { static_cast<HeldCartsController &>(controller).choose(0); };
    run(state->runHeldCarts());
    EXPECT_EQ(ApiService::checkoutBody(draft.currentSale(QStringLiteral("cash"), 0)), held);
    EXPECT_EQ(state->customerText(), "Budi • 120 poin");
    EXPECT_DOUBLE_EQ(cart().discount(), 2500);

    // And the swapped cart comes back as it was, without Budi's points.
    run(state->runHeldCarts());
    // The swap left the other cart as entry 0, so the unchanged scripts bring it back. Its body
    // must match in full, which rules out points or a customer carried over from the first sale.
    EXPECT_EQ(ApiService::checkoutBody(draft.currentSale(QStringLiteral("cash"), 0)), other);
    EXPECT_FALSE(draft.hasCustomer());
}

TEST_F(CartPageTest, AHeldCartIsDeletedOnlyAfterAYes) {
    auto state = makeState();
    add(gula());
    // Held directly through the service, which skips the label dialog. Each hold empties the
    // screen's cart, so A has one product and B the other.
    cart().holdCart(QStringLiteral("A"));
    add(kopi());
    cart().holdCart(QStringLiteral("B"));
    // With the refusal first, both carts are still there when the confirming round deletes entry
    // 0.
    for (const bool sure : {false, true}) {
        SCOPED_TRACE(sure);
        env.ui.answer = [sure](const DialogRequest &request) {
            EXPECT_EQ(request.arguments["title"].toString(), "Hapus Keranjang?");
            return std::optional<QVariant>(sure);
        };
        // The result of removeHeld is dropped and the list closed right after it. The count is
        // read once runHeldCarts has ended.
        env.ui.drive = [](DialogController &controller) {
            auto &list = static_cast<HeldCartsController &>(controller);
            (void)list.removeHeld(0);
            list.dismiss();
        };
        run(state->runHeldCarts());
        ASSERT_EQ(cart().heldCount(), sure ? 1 : 2);
        // B is last in both rounds, so the deleted cart was A, the one at index 0.
        EXPECT_EQ(cart().heldCarts().back().label, "B");
    }
    EXPECT_TRUE(cart().isEmpty()) << "closing the list brings nothing back";
}

TEST_F(CartPageTest, TheScanBarAddsWhatTheServerFindsAndSaysWhyNot) {
    struct Case {
        const char *name;
        int status;
        Json answer;
        int lines;
        QString snack;
        SnackKind kind;
    };
    // The cases share one cart and build on each other. The first two bring the quantity to 1 and
    // 2, which uses up the stock, so the third gets the same record from the server and is refused
    // by the cart. The later ones add nothing, hence one line throughout.
    const std::vector<Case> cases = {
        {"found", 200, Json{{"success", true}, {"data", gula()}}, 1, "Gula 1kg ditambahkan ke keranjang.", SnackKind::Normal},
        {"found again, within the stock", 200, Json{{"success", true}, {"data", gula()}}, 1,
         "Gula 1kg ditambahkan ke keranjang.", SnackKind::Normal},
        {"refused by the cart: the stock is used up", 200, Json{{"success", true}, {"data", gula()}}, 1,
         "Stok \"Gula 1kg\" tidak mencukupi", SnackKind::Error},
        {"out of stock", 200, Json{{"success", true}, {"data", kopi(0)}}, 1, "Stok \"Kopi Sachet\" habis.", SnackKind::Error},
        {"not found", 404, Json{{"message", "tidak ada"}}, 1,
         "Barcode tidak terdaftar. Periksa barcode atau tambahkan produk terlebih dahulu.", SnackKind::Error},
        {"a record without an id", 200, Json{{"success", true}, {"data", {{"name", "X"}}}}, 1, "Data produk tidak lengkap.",
         SnackKind::Error},
    };
    auto state = makeState(true);
    int resets = 0;
    // The state is also the context object, so the connection ends together with it.
    QObject::connect(state.get(), &CartPageState::scanFieldReset, state.get(), [&] { ++resets; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serveBarcode(c.answer, c.status);
        const int before = resets;
        // The blanks around the code are cut before the request, as the recorded parameter shows.
        run(state->lookUpCode(QStringLiteral(" 8990009 ")));
        EXPECT_EQ(server.requestsTo("/api/products/find-by-barcode").back().param("barcode"), "8990009");
        EXPECT_EQ(cart().lineCount(), c.lines);
        ASSERT_FALSE(env.ui.snacks.empty());
        EXPECT_EQ(env.ui.snacks.back().text, c.snack);
        EXPECT_EQ(env.ui.snacks.back().kind, c.kind);
        EXPECT_EQ(resets, before + 1) << "the field is emptied and focused for the next code";
        // The flag must fall after failures too; while it is set, further codes are dropped and
        // the bar would stay dead.
        EXPECT_FALSE(state->isScanLookup());
    }
    // The two successful scans account for the 2; none of the refused or failed ones changed it.
    EXPECT_EQ(cart().items()[0].quantity, 2);
    EXPECT_TRUE(env.audio().calls.isEmpty()) << "the scan bar has no beep of its own";
}

TEST_F(CartPageTest, ASecondCodeDuringALookUpIsDropped) {
    auto state = makeState(true);
    FakeHttpServer::Answer slow;
    slow.body = Json{{"success", true}, {"data", gula()}}.dump();
    // Long enough for the second code to arrive while the first look-up is still open.
    slow.delay = std::chrono::milliseconds(300);
    server.on("GET", "/api/products/find-by-barcode", slow);
    // The call runs up to its first wait before it returns, so the flag is already set on the next
    // line. The task is kept and waited for later.
    auto first = state->lookUpCode(QStringLiteral("8990009"));
    EXPECT_TRUE(state->isScanLookup());
    // Ends without a request while the first one is pending. It is dropped and not queued, so
    // waiting for the first look-up does not bring it back.
    run(state->lookUpCode(QStringLiteral("8990010")));
    run(std::move(first));
    EXPECT_EQ(server.requestsTo("/api/products/find-by-barcode").size(), 1u);
    EXPECT_EQ(cart().lineCount(), 1);
    run(state->lookUpCode(QStringLiteral("   ")));
    EXPECT_EQ(server.requestsTo("/api/products/find-by-barcode").size(), 1u) << "an empty code is not looked up";
}

TEST_F(CartPageTest, SoundSwitchConnectionAndTheShortcutsOfTheScreen) {
    // Preference and connection are set before the page is built, so its first readings already
    // differ from the values the test switches to.
    env.prefs().setBool(QString::fromLatin1(PrefKeys::isSoundEnabled), false);
    env.connectivity().set({Connectivity::Kind::None});
    auto state = makeState();
    EXPECT_FALSE(state->isSoundEnabled());
    EXPECT_FALSE(state->isOnline());
    // The running page follows the change without being started again.
    env.connectivity().set({Connectivity::Kind::Wifi});
    EXPECT_TRUE(state->isOnline());

    // The switch writes the preference as well as showing a message. Turning the sound off uses
    // the Error kind although nothing failed.
    state->toggleSound();
    EXPECT_TRUE(env.prefs().getBool(QString::fromLatin1(PrefKeys::isSoundEnabled)).value_or(false));
    EXPECT_EQ(env.ui.snacks.back().text, "Suara diaktifkan");
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Normal);
    state->toggleSound();
    EXPECT_EQ(env.ui.snacks.back().text, "Suara dimatikan");
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Error);

    // Stack and dialogOpen describe the screen at the moment of the key press; asks and navigation
    // are what the key may cause there.
    struct Case {
        const char *name;
        int key;
        QList<Screen> stack;
        bool dialogOpen;
        std::optional<DialogKind> asks; // the dialog the key opens, if any
        QString navigation;             // expected last navigation operation, empty: none new
    };
    // Needed for the payment cases: with an empty cart checkout ends in a message and no sheet
    // opens.
    add(gula());
    const std::vector<Case> cases = {
        {"F2 opens the payment sheet", Qt::Key_F2, {Screen::Products, Screen::Cart}, false, DialogKind::PaymentMethod, {}},
        {"Enter opens the payment sheet", Qt::Key_Return, {Screen::Products, Screen::Cart}, false,
         DialogKind::PaymentMethod, {}},
        {"F3 opens the discount dialog", Qt::Key_F3, {Screen::Products, Screen::Cart}, false, DialogKind::DiscountTax, {}},
        {"F5 is the catalogue's, not the cart's", Qt::Key_F5, {Screen::Products, Screen::Cart}, false, {}, {}},
        {"Enter under a dialog does nothing", Qt::Key_Return, {Screen::Products, Screen::Cart}, true, {}, {}},
        {"F2 with the scanner on top does nothing", Qt::Key_F2, {Screen::Products, Screen::Cart, Screen::BarcodeScanner},
         false, {}, {}},
        {"Escape closes the screen", Qt::Key_Escape, {Screen::Products, Screen::Cart}, false, {}, "pop"},
    };
    QWindow window;
    // The key times are made up, so no real waiting is needed. Steps of 500 mark separate presses
    // by hand, in contrast to the steps of 5 used for scanner bursts in the tests below.
    quint64 clock = 10000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.ui.stack = c.stack;
        env.ui.dialogOpen = c.dialogOpen;
        // Whatever dialog the key opens is closed at once, so it cannot linger into the next case.
        env.ui.drive = [](DialogController &controller) { controller.dismiss(); };
        // The records grow over all cases, so a key that should do nothing is proved by an
        // unchanged count; the last entry may stem from an earlier case.
        const size_t navigations = env.ui.navigations.size();
        const size_t questions = env.ui.questions.size();
        clock += 500;
        env.services->keyboard().takeKeyPress(&window, KeyStroke{c.key, {}, {}, clock, false});
        // Gives handling that was queued by the key press its turn before the counts are compared.
        QCoreApplication::processEvents();
        if (c.navigation.isEmpty()) {
            EXPECT_EQ(env.ui.navigations.size(), navigations);
        } else {
            EXPECT_EQ(env.ui.navigations.back().operation, c.navigation);
        }
        ASSERT_EQ(env.ui.questions.size(), questions + (c.asks ? 1 : 0));
        if (c.asks) {
            EXPECT_EQ(env.ui.questions.back().kind, *c.asks);
        }
    }
    // The last case left its own screen setup behind, so it is put back before checkout is called
    // directly, without a key.
    env.ui.dialogOpen = false;
    env.ui.stack = {Screen::Products, Screen::Cart};
    cart().clear();
    const size_t questions = env.ui.questions.size();
    state->startCheckout();
    EXPECT_EQ(env.ui.snacks.back().text, "Keranjang masih kosong.") << "an empty cart never reaches payment";
    EXPECT_EQ(env.ui.questions.size(), questions);
}

TEST_F(CartPageTest, AHandScannerBurstReachesTheScanBarsLookUp) {
    auto state = makeState(true);
    serveBarcode(Json{{"success", true}, {"data", gula()}});
    QWindow window;
    quint64 clock = 50000;
    // The digits come 5 apart, which is what marks them as a scanner's. For digits the character
    // code equals the Qt key code, so it can be passed as the key.
    for (const QChar c : QStringLiteral("8990009")) {
        clock += 5;
        env.services->keyboard().takeKeyPress(&window, KeyStroke{c.unicode(), {}, QString(c), clock, false});
    }
    clock += 5;
    // Enter closes the burst. On its own it would open the payment sheet on this screen, so it
    // must be consumed as part of the code.
    env.services->keyboard().takeKeyPress(&window, KeyStroke{Qt::Key_Return, {}, QStringLiteral("\r"), clock, false});
    // Nothing returns a task here; the look-up goes over the network on its own, so the test waits
    // for its effect on the cart.
    ASSERT_TRUE(waitUntil([&] { return cart().lineCount() == 1; }));
    EXPECT_EQ(server.requestsTo("/api/products/find-by-barcode").back().param("barcode"), "8990009");
    EXPECT_TRUE(env.ui.questions.empty()) << "the code's Enter is no shortcut";
}

TEST_F(CartPageTest, F2InTheMiddleOfABurstWaitsForTheCode) {
    auto state = makeState(true);
    FakeHttpServer::Answer slow;
    slow.body = Json{{"success", true}, {"data", gula()}}.dump();
    // Keeps the cart empty for a while after the code is complete, which is when the held-back F2
    // is carried out.
    slow.delay = std::chrono::milliseconds(200);
    server.on("GET", "/api/products/find-by-barcode", slow);
    QWindow window;
    quint64 clock = 80000;
    // Every key, F2 included, advances the clock by 5, so F2 falls inside the burst and not after
    // a pause.
    auto key = [&](int code, const QString &text) {
        clock += 5;
        env.services->keyboard().takeKeyPress(&window, KeyStroke{code, {}, text, clock, false});
    };
    // The code is split as 8990 and 009 around F2. Were F2 to end the burst, the server would be
    // asked for a fragment, or more than once.
    for (const QChar c : QStringLiteral("8990")) key(c.unicode(), QString(c));
    key(Qt::Key_F2, {});
    for (const QChar c : QStringLiteral("009")) key(c.unicode(), QString(c));
    key(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(waitUntil([&] { return cart().lineCount() == 1; }));
    ASSERT_EQ(server.requestsTo("/api/products/find-by-barcode").size(), 1u);
    EXPECT_EQ(server.requestsTo("/api/products/find-by-barcode").back().param("barcode"), "8990009")
        << "the code arrives whole";
    // F2 ran after the code, while its look-up was still under way and the cart still empty.
    EXPECT_TRUE(env.ui.snackTexts().contains("Keranjang masih kosong."));
}

TEST_F(CartPageTest, TheCameraButtonOpensTheScannerAndRefocusesTheField) {
    auto state = makeState(true);
    int resets = 0;
    QObject::connect(state.get(), &CartPageState::scanFieldReset, state.get(), [&] { ++resets; });
    // The field is reset when the scanner call is over, so the next code can be typed without
    // touching the field first.
    run(state->runCameraScanner());
    EXPECT_EQ(env.ui.navigationTargets().back(), "BarcodeScannerPage");
    EXPECT_EQ(resets, 1);
}

} // namespace
