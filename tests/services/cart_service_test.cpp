/*
 * Pins down the cart's arithmetic, merging rules, change signals, held carts and the conversion of
 * a product record into a cart line. Most behaviour sits in tables: each row carries a lambda that
 * drives a fresh cart, and one parameterised test compares the end state, or the number of
 * signals, with the row. Stock is counted in base units, while line quantities count the chosen
 * unit, and the expected figures depend on that difference. Sequences that need several checks
 * along the way, such as holding and restoring, are written as separate tests.
 */
#include "services/cart_service.h"

#include "support/test_env.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

// Collects what the cart writes to the diagnostic log while alive.
class LogCapture {
public:
    // A Qt message handler is a plain function pointer, so the lambda cannot capture this and goes
    // through the static pointer instead. That pointer must be set before the handler is
    // installed, and only one capture can be alive at a time.
    LogCapture() {
        active = this;
        previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &msg) {
                active->lines.push_back(QString::fromLatin1(context.category) + QStringLiteral(": ") + msg);
            });
    }
    ~LogCapture() {
        // The old handler goes back first; clearing the pointer before that would let a message
        // reach the lambda with a null pointer.
        qInstallMessageHandler(previous);
        active = nullptr;
    }
    std::vector<QString> lines;

private:
    static inline LogCapture *active = nullptr;
    QtMessageHandler previous;
};

// Builds an addition whose base price equals its price, whatever the rate. The stock is in base
// units, so a dozen at rate 12 uses up 12 of it.
CartAddition product(qint64 id, double price, int stock, std::optional<qint64> unitId = std::nullopt,
                     double rate = 1, const QString &unit = QStringLiteral("pcs")) {
    return {.productId = id,
            .name = QStringLiteral("Produk %1").arg(id),
            .price = price,
            .stock = stock,
            .productUnitId = unitId,
            .conversionRate = rate,
            .unitName = unit,
            .basePrice = price};
}

// The part of a cart item that the tables compare. An absent unit differs from every unit id, and
// the stream operator makes a failed comparison readable.
struct Line {
    qint64 productId;
    std::optional<qint64> unitId;
    int quantity;
    double price;
    friend bool operator==(const Line &, const Line &) = default;
    friend std::ostream &operator<<(std::ostream &os, const Line &l) {
        return os << "{product " << l.productId << ", unit "
                  << (l.unitId ? std::to_string(*l.unitId) : "none") << ", qty " << l.quantity << ", price "
                  << l.price << "}";
    }
};

// Keeps the cart's order, so comparing the result also checks which line comes first.
std::vector<Line> linesOf(const CartService &cart) {
    std::vector<Line> result;
    for (const CartItem &item : cart.items())
        result.push_back({item.productId, item.productUnitId, item.quantity, item.price});
    return result;
}

// One row: the steps to run on an empty cart and the lines and amounts expected afterwards. The
// last field may be left out when no stock message is expected.
struct CartCase {
    const char *name;
    std::function<void(CartService &)> act;
    std::vector<Line> lines;
    double subtotal;
    double tax;
    double total;
    bool stockShortLogged = false;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const CartCase &c, std::ostream *os) {
    *os << c.name;
}

class CartEdgeCases : public ::testing::TestWithParam<CartCase> {};

TEST_P(CartEdgeCases, EndsInTheWrittenState) {
    const CartCase &c = GetParam();
    CartService cart;
    // Installed before the steps run, so that messages from them are caught.
    LogCapture log;
    c.act(cart);
    EXPECT_EQ(linesOf(cart), c.lines);
    EXPECT_DOUBLE_EQ(cart.subtotalAmount(), c.subtotal);
    EXPECT_DOUBLE_EQ(cart.taxAmount(), c.tax);
    EXPECT_DOUBLE_EQ(cart.totalAmount(), c.total);
    // Exactly one matching line counts as logged. Category and text are both compared, because the
    // capture joins them as "category: text".
    const bool logged = std::count(log.lines.begin(), log.lines.end(),
                                   QStringLiteral("kasir.cart: Stok tidak mencukupi")) == 1;
    EXPECT_EQ(logged, c.stockShortLogged) << "diagnostic lines: " << log.lines.size();
}

const CartCase cartCases[] = {
    {"same product and unit twice merges",
     [](CartService &c) {
         // Equal product and unit ids raise the quantity of the existing line: 2 x 5000 = 10000.
         c.addToCart(product(1, 5000, 10, 7));
         c.addToCart(product(1, 5000, 10, 7));
     },
     {{1, 7, 2, 5000}},
     10000,
     0,
     10000},
    {"same product in two units gives two lines",
     [](CartService &c) {
         // The unit is part of a line's identity, so the piece at 5000 and the dozen at 60000 stay
         // apart and add up to 65000.
         c.addToCart(product(1, 5000, 50, 7));
         c.addToCart(product(1, 60000, 50, 8, 12, QStringLiteral("lusin")));
     },
     {{1, 7, 1, 5000}, {1, 8, 1, 60000}},
     65000,
     0,
     65000},
    {"once with a unit and once without gives two lines",
     [](CartService &c) {
         c.addToCart(product(1, 5000, 10, 7));
         c.addToCart(product(1, 5000, 10));
     },
     {{1, 7, 1, 5000}, {1, std::nullopt, 1, 5000}},
     10000,
     0,
     10000},
    {"removeItem removes every unit of the product",
     [](CartService &c) {
         c.addToCart(product(1, 5000, 50, 7));
         c.addToCart(product(2, 3000, 5));
         c.addToCart(product(1, 60000, 50, 8, 12));
         // Goes by product id alone: the lines with unit 7 and unit 8 both go, and product 2
         // remains with 3000.
         c.removeItem(1);
     },
     {{2, std::nullopt, 1, 3000}},
     3000,
     0,
     3000},
    {"decreaseQuantity acts on the earlier line only",
     [](CartService &c) {
         c.addToCart(product(1, 5000, 50, 7));
         c.addToCart(product(1, 5000, 50, 7));
         c.addToCart(product(1, 60000, 50, 8, 12));
         // The first two additions merged into quantity 2. Only that line drops to 1, although the
         // later dozen has the same product id.
         c.decreaseQuantity(1);
     },
     {{1, 7, 1, 5000}, {1, 8, 1, 60000}},
     65000,
     0,
     65000},
    {"decreaseQuantity of a single unit removes the line",
     [](CartService &c) {
         c.addToCart(product(1, 5000, 50, 7));
         c.addToCart(product(1, 60000, 50, 8, 12));
         // The first line stands at 1, so it is removed rather than kept at quantity 0, and the
         // dozen is left untouched.
         c.decreaseQuantity(1);
     },
     {{1, 8, 1, 60000}},
     60000,
     0,
     60000},
    {"updateUnit acts on the earlier line only",
     [](CartService &c) {
         c.addToCart(product(1, 5000, 50, 7));
         c.addToCart(product(1, 60000, 50, 8, 12));
         // The new price is rate times base price, 6 x 5000 = 30000. With the unchanged dozen at
         // 60000 the subtotal is 90000.
         c.updateUnit(1, 9, QStringLiteral("pak"), 6, 5000);
     },
     {{1, 9, 1, 30000}, {1, 8, 1, 60000}},
     90000,
     0,
     90000},
    {"merge beyond stock keeps the quantity and logs",
     [](CartService &c) {
         // The first three calls bring the line to 3 of 3 in stock; the fourth would need 4, so it
         // returns false and leaves the line alone.
         for (int i = 0; i < 4; ++i)
             EXPECT_EQ(c.addToCart(product(1, 1000, 3, 7)), i < 3);
     },
     {{1, 7, 3, 1000}},
     3000,
     0,
     3000,
     true},
    {"merge is checked against the stock given in that call",
     [](CartService &c) {
         EXPECT_TRUE(c.addToCart(product(1, 1000, 10)));
         // The second call states a stock of 1, and the merged quantity would be 2. The 10 given
         // by the first call does not count any more.
         EXPECT_FALSE(c.addToCart(product(1, 1000, 1)));
     },
     {{1, std::nullopt, 1, 1000}},
     1000,
     0,
     1000,
     true},
    {"merge counts base units of the chosen unit",
     [](CartService &c) {
         EXPECT_TRUE(c.addToCart(product(1, 60000, 30, 8, 12)));  // 12 of 30
         EXPECT_TRUE(c.addToCart(product(1, 60000, 30, 8, 12)));  // 24 of 30
         EXPECT_FALSE(c.addToCart(product(1, 60000, 30, 8, 12))); // 36 of 30: refused
     },
     {{1, 8, 2, 60000}},
     120000,
     0,
     120000,
     true},
    {"a unit larger than the stock still makes a new line",
     [](CartService &c) { EXPECT_TRUE(c.addToCart(product(1, 60000, 5, 8, 12))); },
     {{1, 8, 1, 60000}},
     60000,
     0,
     60000},
    {"no stock adds nothing",
     [](CartService &c) {
         // A new line is refused when the stock is 0 or less. The row above shows that the unit's
         // size plays no part in this: a dozen is accepted against a stock of 5.
         EXPECT_FALSE(c.addToCart(product(1, 1000, 0)));
         EXPECT_FALSE(c.addToCart(product(2, 1000, -3)));
     },
     {},
     0,
     0,
     0},
    {"unit change beyond stock sets quantity 1 at rate times base price",
     [](CartService &c) {
         for (int i = 0; i < 5; ++i)
             c.addToCart(product(1, 2500, 40, 7));
         // Five dozen would be 60 base units against a stock of 40, so the quantity falls back to
         // 1. The price becomes 12 x 2500 = 30000.
         c.updateUnit(1, 8, QStringLiteral("lusin"), 12, 2500);
     },
     {{1, 8, 1, 30000}},
     30000,
     0,
     30000},
    {"unit change within stock keeps the quantity",
     [](CartService &c) {
         for (int i = 0; i < 3; ++i)
             c.addToCart(product(1, 2500, 40, 7));
         // Three dozen fit into the stock, so the quantity stays and the subtotal is 3 x 30000 =
         // 90000.
         c.updateUnit(1, 8, QStringLiteral("lusin"), 12, 2500); // 36 of 40
     },
     {{1, 8, 3, 30000}},
     90000,
     0,
     90000},
    {"unknown product ids change nothing",
     [](CartService &c) {
         c.addToCart(product(1, 1000, 5));
         c.decreaseQuantity(99);
         c.updateUnit(99, 1, QStringLiteral("x"), 2, 10);
         c.removeItem(99);
     },
     {{1, std::nullopt, 1, 1000}},
     1000,
     0,
     1000},
    {"discount above the subtotal gives no tax and a total of 0",
     [](CartService &c) {
         c.addToCart(product(1, 40000, 5));
         // 40000 - 50000 would be negative; the taxable amount stops at 0, so the 11 percent tax
         // and the total are 0 as well.
         c.setDiscount(50000);
         c.setTaxPercentage(11);
     },
     {{1, std::nullopt, 1, 40000}},
     40000,
     0,
     0},
    {"tax is taken after the discount",
     [](CartService &c) {
         c.addToCart(product(1, 50000, 5));
         c.addToCart(product(1, 50000, 5));
         // 100000 - 10000 leaves 90000 to be taxed; 11 percent of it is 9900, and the total is
         // 99900.
         c.setDiscount(10000);
         c.setTaxPercentage(11);
     },
     {{1, std::nullopt, 2, 50000}},
     100000,
     9900,
     99900},
    {"amounts keep their fractions",
     [](CartService &c) {
         // Nothing is rounded to whole amounts: 2 x 1000.5 = 2001, the 10 percent tax is 200.1 and
         // the total 2201.1.
         c.addToCart(product(1, 1000.5, 5));
         c.addToCart(product(1, 1000.5, 5));
         c.setTaxPercentage(10);
     },
     {{1, std::nullopt, 2, 1000.5}},
     2001,
     200.1,
     2201.1},
    {"clear empties lines, discount and tax",
     [](CartService &c) {
         c.addToCart(product(1, 1000, 5));
         c.setDiscount(100);
         c.setTaxPercentage(11);
         c.clear();
     },
     {},
     0,
     0,
     0},
};

// Test names may hold only letters, digits and underscores, so other characters become
// underscores: "no stock adds nothing" turns into "no_stock_adds_nothing". Row names must still
// differ after this, as GoogleTest rejects duplicates. The cast is needed because isalnum is
// undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Cart, CartEdgeCases, ::testing::ValuesIn(cartCases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(CartService, TotalItemsCountsChosenUnits) {
    CartService cart;
    cart.addToCart(product(1, 1000, 50, 7));
    cart.addToCart(product(1, 1000, 50, 7));
    cart.addToCart(product(1, 12000, 50, 8, 12));
    // Two pieces and one dozen count as 3, not as the 14 base units they stand for.
    EXPECT_EQ(cart.totalItems(), 3);
}

TEST(CartService, HoldCartStoresTheCartUnderATimeLabelAndEmptiesIt) {
    CartService cart;
    const QDateTime at(QDate(2025, 3, 7), QTime(9, 7, 30));
    // A fixed clock makes the label and the timestamp predictable.
    cart.setClock([at] { return at; });
    cart.addToCart(product(1, 1000, 5));
    cart.setDiscount(200);
    cart.setTaxPercentage(11);
    // Created after the cart is filled, so the signals from the setup are not counted.
    QSignalSpy spy(&cart, &CartService::changed);

    cart.holdCart(QString());

    // Lines, discount and tax are all reset, yet listeners hear of it once.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_EQ(cart.discount(), 0);
    EXPECT_EQ(cart.taxPercentage(), 0);
    ASSERT_EQ(cart.heldCarts().size(), 1);
    const HeldCart held = cart.heldCarts().first();
    // An empty label is replaced by one made from hour and minute, with leading zeros; the seconds
    // survive only in the timestamp.
    EXPECT_EQ(held.label, QStringLiteral("Pesanan 09:07"));
    EXPECT_EQ(held.items.size(), 1);
    EXPECT_EQ(held.discount, 200);
    EXPECT_EQ(held.tax, 11);
    EXPECT_EQ(held.timestamp, at);

    cart.addToCart(product(2, 1000, 5));
    cart.holdCart(QStringLiteral("Meja 4"));
    // A label that is given is kept as it is, and the new record goes behind the earlier one.
    EXPECT_EQ(cart.heldCarts().at(1).label, QStringLiteral("Meja 4"));
}

TEST(CartService, HoldingAnEmptyCartChangesNothing) {
    CartService cart;
    // A discount alone does not make the cart count as filled, so holding is skipped and the
    // discount must survive.
    cart.setDiscount(500);
    QSignalSpy spy(&cart, &CartService::changed);
    cart.holdCart(QStringLiteral("x"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(cart.heldCarts().isEmpty());
    EXPECT_EQ(cart.discount(), 500);
}

TEST(CartService, ClearKeepsHeldCarts) {
    CartService cart;
    cart.addToCart(product(1, 1000, 5));
    cart.holdCart(QString());
    cart.clear();
    EXPECT_EQ(cart.heldCarts().size(), 1);
}

// One row: an action and the number of changed signals it must cause, counted from the prepared
// cart.
struct NotifyCase {
    const char *name;
    std::function<void(CartService &)> act;
    int notifications;
};

void PrintTo(const NotifyCase &c, std::ostream *os) {
    *os << c.name;
}

class CartNotifications : public ::testing::TestWithParam<NotifyCase> {};

// Each case starts from a cart holding product 1 (two units of line 1) and one held cart.
TEST_P(CartNotifications, ListenersAreCalledExactlyAsWritten) {
    CartService cart;
    cart.addToCart(product(5, 1000, 5));
    cart.holdCart(QStringLiteral("held"));
    cart.addToCart(product(1, 1000, 5));
    cart.addToCart(product(1, 1000, 5));
    // The spy starts here so that the preparation above does not count.
    QSignalSpy spy(&cart, &CartService::changed);
    GetParam().act(cart);
    EXPECT_EQ(spy.count(), GetParam().notifications);
}

// A call that changes nothing may still signal: refused additions, removing an unknown product and
// setting an equal discount each give 1. Decreasing or changing the unit of an unknown product,
// and a refused restore, give 0.
const NotifyCase notifyCases[] = {
    {"addToCart that changes nothing", [](CartService &c) { c.addToCart(product(9, 1000, 0)); }, 1},
    {"addToCart beyond stock", [](CartService &c) { c.addToCart(product(1, 1000, 2)); }, 1},
    {"addToCart", [](CartService &c) { c.addToCart(product(2, 1000, 5)); }, 1},
    {"decreaseQuantity of an unknown product", [](CartService &c) { c.decreaseQuantity(9); }, 0},
    {"decreaseQuantity", [](CartService &c) { c.decreaseQuantity(1); }, 1},
    {"removeItem of an unknown product", [](CartService &c) { c.removeItem(9); }, 1},
    {"removeItem", [](CartService &c) { c.removeItem(1); }, 1},
    {"updateUnit of an unknown product",
     [](CartService &c) { c.updateUnit(9, 1, QStringLiteral("x"), 1, 1); }, 0},
    {"updateUnit", [](CartService &c) { c.updateUnit(1, 1, QStringLiteral("x"), 1, 1); }, 1},
    {"clear", [](CartService &c) { c.clear(); }, 1},
    {"setDiscount to the same value", [](CartService &c) { c.setDiscount(0); }, 1},
    {"setTaxPercentage", [](CartService &c) { c.setTaxPercentage(11); }, 1},
    {"holdCart", [](CartService &c) { c.holdCart(QString()); }, 1},
    {"holdCart of an empty cart",
     [](CartService &c) {
         // The one signal comes from clear; holding the cart it leaves empty adds none.
         c.clear();
         c.holdCart(QString());
     },
     1},
    {"restoreHeldCart refused", [](CartService &c) { (void)c.restoreHeldCart(0); }, 0},
    {"restoreHeldCart",
     [](CartService &c) {
         // Restoring is refused while the cart has lines, so it is emptied first. Clear and
         // restore signal once each, which makes 2.
         c.clear();
         (void)c.restoreHeldCart(0);
     },
     2},
};

INSTANTIATE_TEST_SUITE_P(Cart, CartNotifications, ::testing::ValuesIn(notifyCases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(CartService, ListenersSeeTheNewStateInRegistrationOrder) {
    CartService cart;
    std::vector<std::pair<int, int>> calls;
    // The listener reads the cart during the signal, so the count of 1 shows that the state is
    // updated before the signal goes out.
    QObject::connect(&cart, &CartService::changed, [&] { calls.push_back({1, cart.totalItems()}); });
    QObject::connect(&cart, &CartService::changed, [&] { calls.push_back({2, cart.totalItems()}); });
    cart.addToCart(product(1, 1000, 5));
    const std::vector<std::pair<int, int>> expected{{1, 1}, {2, 1}};
    EXPECT_EQ(calls, expected);
}

TEST(CartService, ItemsAreACopyThatLaterChangesDoNotTouch) {
    CartService cart;
    cart.addToCart(product(1, 1000, 5));
    // Taken at quantity 1; neither the merge nor the clear that follows may reach this list.
    const QList<CartItem> receiptCopy = cart.items();
    cart.addToCart(product(1, 1000, 5));
    cart.clear();
    ASSERT_EQ(receiptCopy.size(), 1);
    EXPECT_EQ(receiptCopy.first().quantity, 1);
}

TEST(CartService, RestoringAHeldCartPutsItBackAndDropsTheRecord) {
    CartService cart;
    cart.addToCart(product(1, 1000, 5));
    cart.addToCart(product(1, 1000, 5));
    cart.setDiscount(300);
    cart.setTaxPercentage(11);
    cart.holdCart(QStringLiteral("Meja 1"));
    cart.addToCart(product(2, 4000, 5));
    cart.holdCart(QStringLiteral("Meja 2"));

    // Index 0 is the cart held first. Its lines, discount and tax come back, its record is
    // dropped, and "Meja 2" moves up to index 0.
    ASSERT_TRUE(cart.restoreHeldCart(0));
    EXPECT_EQ(linesOf(cart), (std::vector<Line>{{1, std::nullopt, 2, 1000}}));
    EXPECT_EQ(cart.discount(), 300);
    EXPECT_EQ(cart.taxPercentage(), 11);
    ASSERT_EQ(cart.heldCarts().size(), 1);
    EXPECT_EQ(cart.heldCarts().first().label, QStringLiteral("Meja 2"));

    // A cart with lines is never overwritten; holding it first makes room.
    EXPECT_FALSE(cart.restoreHeldCart(0));
    EXPECT_EQ(linesOf(cart), (std::vector<Line>{{1, std::nullopt, 2, 1000}}));
    EXPECT_EQ(cart.heldCarts().size(), 1);
    EXPECT_FALSE(cart.restoreHeldCart(5));
    EXPECT_FALSE(cart.restoreHeldCart(-1));

    // The current cart is appended behind "Meja 2", so index 0 now restores product 2, and the
    // cart just held is the one record left.
    cart.holdCart(QString());
    ASSERT_TRUE(cart.restoreHeldCart(0));
    EXPECT_EQ(linesOf(cart), (std::vector<Line>{{2, std::nullopt, 1, 4000}}));
    EXPECT_EQ(cart.heldCarts().size(), 1);
}

// One row: a product record as JSON text and the addition it must yield, or nothing when the
// record cannot be used.
struct ProductCase {
    const char *name;
    const char *record;
    std::optional<CartAddition> expected;
};

void PrintTo(const ProductCase &c, std::ostream *os) {
    *os << c.name;
}

class ProductToLine : public ::testing::TestWithParam<ProductCase> {};

TEST_P(ProductToLine, DerivesTheAddToCartArguments) {
    const ProductCase &c = GetParam();
    const Json record = Json::parse(c.record);
    const auto addition = CartAddition::fromProduct(record);
    // The assertion ends the test when only one side has a value, so both can be read once the
    // early return is passed.
    ASSERT_EQ(addition.has_value(), c.expected.has_value());
    if (!addition)
        return;
    const CartAddition &e = *c.expected;
    EXPECT_EQ(addition->productId, e.productId);
    EXPECT_EQ(addition->name, e.name);
    EXPECT_DOUBLE_EQ(addition->price, e.price);
    // Compared with the expected price on purpose: price and base price both come from the selling
    // price, even when the default unit has a rate of 12.
    EXPECT_DOUBLE_EQ(addition->basePrice, e.price);
    EXPECT_EQ(addition->stock, e.stock);
    EXPECT_EQ(addition->productUnitId, e.productUnitId);
    EXPECT_DOUBLE_EQ(addition->conversionRate, e.conversionRate);
    EXPECT_EQ(addition->unitName, e.unitName);
    // The record's units are handed on unchanged; a missing or null entry must become an empty
    // array.
    const Json units =
        record.contains("units") && record["units"].is_array() ? record["units"] : Json::array();
    EXPECT_EQ(addition->availableUnits, units);
}

// Builds an expected addition; the defaults are what a record without units gives: no unit id,
// rate 1 and "pcs".
CartAddition expect(qint64 id, const char *name, double price, int stock,
                    std::optional<qint64> unit = std::nullopt, double rate = 1,
                    const char *unitName = "pcs") {
    return {.productId = id,
            .name = QString::fromUtf8(name),
            .price = price,
            .stock = stock,
            .productUnitId = unit,
            .conversionRate = rate,
            .unitName = QString::fromUtf8(unitName),
            .basePrice = price};
}

// Numbers may arrive as text, and stock is cut towards zero: "12.7" gives 12 and "-2.5" gives -2.
// Unreadable prices and stocks become 0 and an unreadable rate becomes 1, while a record without
// an id yields nothing.
const ProductCase productCases[] = {
    {"base unit is the default, price stays the selling price",
     R"({"id": 10, "name": "Teh", "selling_price": "15000.00", "stock_quantity": "12.7",
         "units": [{"id": 1, "conversion_rate": "12.00", "abbreviation": "lsn", "is_base": false},
                   {"id": "2", "conversion_rate": 1, "abbreviation": "btl", "is_base": true}]})",
     expect(10, "Teh", 15000, 12, 2, 1, "btl")},
    {"without a base unit the first unit is the default",
     R"({"id": 11, "name": "Gula", "selling_price": 14000, "stock_quantity": 40,
         "units": [{"id": 5, "conversion_rate": "12", "abbreviation": "lsn", "is_base": false},
                   {"id": 6, "conversion_rate": "1", "abbreviation": "pcs", "is_base": false}]})",
     expect(11, "Gula", 14000, 40, 5, 12, "lsn")},
    {"a unit without a readable rate or abbreviation",
     R"({"id": 12, "name": "Kopi", "selling_price": 2000, "stock_quantity": 3,
         "units": [{"id": 9, "conversion_rate": "banyak", "is_base": true}]})",
     expect(12, "Kopi", 2000, 3, 9, 1, "pcs")},
    {"no units", R"({"id": 13, "name": "Roti", "selling_price": 8000.5, "stock_quantity": 0})",
     expect(13, "Roti", 8000.5, 0)},
    {"missing name, price and stock", R"({"id": 14, "units": null})", expect(14, "Tanpa Nama", 0, 0)},
    {"unreadable price and stock",
     R"({"id": "15", "name": "Susu", "selling_price": "gratis", "stock_quantity": true})",
     expect(15, "Susu", 0, 0)},
    {"negative stock is passed on for the caller to refuse",
     R"({"id": 16, "name": "Es", "selling_price": 3000, "stock_quantity": "-2.5"})",
     expect(16, "Es", 3000, -2)},
    {"no id", R"({"name": "Hantu", "selling_price": 1000, "stock_quantity": 5})", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cart, ProductToLine, ::testing::ValuesIn(productCases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(CartService, AProductRecordLandsInTheCartWithItsDefaultUnit) {
    CartService cart;
    const auto addition = CartAddition::fromProduct(Json::parse(
        R"({"id": 10, "name": "Teh", "selling_price": "2500", "stock_quantity": 30,
            "units": [{"id": 1, "conversion_rate": 12, "abbreviation": "lsn", "is_base": false},
                      {"id": 2, "conversion_rate": 1, "abbreviation": "btl", "is_base": true}]})"));
    ASSERT_TRUE(addition);
    cart.addToCart(*addition);
    // The record started on its base unit, number 2. Switching to unit 1 prices the line at 12 x
    // 2500 = 30000, and both units must stay available on it.
    cart.updateUnit(10, 1, QStringLiteral("lsn"), 12, addition->basePrice);
    ASSERT_EQ(cart.items().size(), 1);
    const CartItem item = cart.items().first();
    EXPECT_EQ(item.unitName, QStringLiteral("lsn"));
    EXPECT_EQ(item.price, 30000);
    EXPECT_EQ(item.availableUnits.size(), 2u);
}

} // namespace
