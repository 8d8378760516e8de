// The cart's list models: which row signals each cart operation sends, and what the rows read.
#include "services/cart_service.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Builds an addition with a name made from the id. The price also serves as basePrice, whatever
// the rate, so a case with a larger unit passes that unit's price for both. Without a unit id the
// line still carries the unit name "pcs".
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

// Collects what Qt's model checker reports while alive; a consistent model reports nothing.
class ModelCheckerLog {
public:
    // Sets active before installing the handler, because the handler dereferences it on the first
    // matching message. While the log lives, messages of other categories are dropped instead of
    // being passed on to the previous handler.
    ModelCheckerLog() {
        active = this;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &msg) {
            if (QLatin1String(context.category) == QLatin1String("qt.modeltest") && type != QtDebugMsg)
                active->lines.push_back(msg.toStdString());
        });
    }
    // Takes the handler out before clearing the pointer, so no message can arrive while active is
    // null.
    ~ModelCheckerLog() {
        qInstallMessageHandler(previous);
        active = nullptr;
    }
    std::vector<std::string> lines;

private:
    // Qt takes the handler as a plain function pointer, so the lambda can capture nothing and
    // finds its log through this static. It holds one log, so two logs must not live at the same
    // time.
    static inline ModelCheckerLog *active = nullptr;
    QtMessageHandler previous;
};

// The row signals one model sent, written as "first-last" ranges; a changed range lists its role names.
struct RowSignals {
    // The empty defaults let a case name only the signals it expects: {.inserted = {"2-2"}} also
    // demands that nothing was removed or changed.
    std::vector<std::string> inserted{};
    std::vector<std::string> removed{};
    std::vector<std::string> changed{};
    // No case sets resets or moves, so each of them also demands that the model neither resets nor
    // reorders its rows.
    int resets = 0;
    int moves = 0;
    // Compares the lists in order, so the sequence of signals within one kind counts ("3-4" before
    // "0-0"), while the sequence between kinds, such as a removal before an insertion, is not
    // seen.
    friend bool operator==(const RowSignals &, const RowSignals &) = default;
    // GoogleTest prints both sides of a failed comparison through this operator.
    friend std::ostream &operator<<(std::ostream &os, const RowSignals &s) {
        const auto list = [&os](const char *what, const std::vector<std::string> &items) {
            os << what << " {";
            for (const auto &item : items)
                os << " [" << item << "]";
            os << " } ";
        };
        list("inserted", s.inserted);
        list("removed", s.removed);
        list("changed", s.changed);
        return os << "resets " << s.resets << " moves " << s.moves;
    }
};

// Listens from its construction on, so whatever a case arranges beforehand stays out of the
// record. It keeps a plain pointer to the model, which must outlive it because recorded() asks it
// for role names.
class RowSignalSpy {
public:
    explicit RowSignalSpy(QAbstractItemModel *model)
        : model(model), inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved), changed(model, &QAbstractItemModel::dataChanged),
          reset(model, &QAbstractItemModel::modelReset), moved(model, &QAbstractItemModel::rowsMoved),
          layout(model, &QAbstractItemModel::layoutChanged) {}

    // Turns the raw signal arguments into comparable text. Row insertions and removals carry
    // (parent, first, last), hence arguments 1 and 2; a data change carries (top left, bottom
    // right, roles).
    [[nodiscard]] RowSignals recorded() const {
        RowSignals out;
        for (const QList<QVariant> &args : inserted)
            out.inserted.push_back(range(args.at(1).toInt(), args.at(2).toInt()));
        for (const QList<QVariant> &args : removed)
            out.removed.push_back(range(args.at(1).toInt(), args.at(2).toInt()));
        const auto names = model->roleNames();
        for (const QList<QVariant> &args : changed) {
            std::string text = range(args.at(0).toModelIndex().row(), args.at(1).toModelIndex().row());
            const auto roles = args.at(2).value<QList<int>>();
            for (qsizetype i = 0; i < roles.size(); ++i) {
                // A space parts the range from the first role and commas part the rest, as in "1-1
                // quantity,lineTotal". Roles stay in the order the model sent them, so the
                // expected texts fix that order too; a change sent without roles leaves the bare
                // range.
                text += i == 0 ? ' ' : ',';
                text += names.value(roles.at(i)).toStdString();
            }
            out.changed.push_back(text);
        }
        out.resets = int(reset.count());
        // A layout change can reorder rows just as a move can, so both count as moves.
        out.moves = int(moved.count() + layout.count());
        return out;
    }

private:
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about chained std::string sums.
    static std::string range(int first, int last) {
        std::string text = std::to_string(first);
        text += '-';
        text += std::to_string(last);
        return text;
    }

    QAbstractItemModel *model;
    QSignalSpy inserted, removed, changed, reset, moved, layout;
};

// One cart operation with the signals expected from each of the two models. An expectation left as
// {} means that model must stay silent.
struct ModelCase {
    const char *name;
    std::function<void(CartService &)> arrange; // after the common start, before the spies listen
    std::function<void(CartService &)> act;
    RowSignals lines;
    RowSignals held;
};

// GoogleTest finds this by argument-dependent lookup and shows the case by its name.
void PrintTo(const ModelCase &c, std::ostream *os) {
    *os << c.name;
}

// Every case starts from a cart with product 1 (quantity 2, stock 10) and product 2 (quantity 1), and one
// held cart "Meja 1" with a single line of product 5.
void startingCart(CartService &cart) {
    // Product 5 goes in first because holding takes the whole cart; the lines added afterwards
    // then start again at row 0.
    cart.addToCart(product(5, 4000, 5));
    cart.holdCart(QStringLiteral("Meja 1"));
    cart.addToCart(product(1, 1000, 10));
    // The second addition of the same product raises the quantity of row 0 to 2 instead of adding
    // a row.
    cart.addToCart(product(1, 1000, 10));
    cart.addToCart(product(2, 2500, 3));
}

class CartModels : public ::testing::TestWithParam<ModelCase> {};

TEST_P(CartModels, SendTheRowSignalsOfTheChange) {
    const ModelCase &c = GetParam();
    CartService cart;
    startingCart(cart);
    // A case without preparation leaves this function empty, and calling an empty std::function
    // throws.
    if (c.arrange)
        c.arrange(cart);

    // The log stands before the checkers so that it catches what they report from their
    // construction on, and, being destroyed after them, until they are gone. Warning mode makes
    // them write to the qt.modeltest category the log filters on.
    ModelCheckerLog checkerLog;
    QAbstractItemModelTester linesChecker(cart.linesModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester heldChecker(cart.heldModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // Created after the arranging and right before the act, so only the signals of the operation
    // under test are recorded.
    const RowSignalSpy lineSignals(cart.linesModel());
    const RowSignalSpy heldSignals(cart.heldModel());

    c.act(cart);

    EXPECT_EQ(lineSignals.recorded(), c.lines);
    EXPECT_EQ(heldSignals.recorded(), c.held);
    EXPECT_EQ(checkerLog.lines, std::vector<std::string>{});

    // Whatever the signals, the rows read as the cart now is.
    const QList<CartItem> items = cart.items();
    CartLinesModel &rows = *cart.linesModel();
    // Stops the test on a mismatch, since the loop below indexes items by the model's row number.
    ASSERT_EQ(rows.rowCount(), items.size());
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex at = rows.index(row);
        EXPECT_EQ(rows.data(at, CartLinesModel::ProductIdRole).toDouble(), double(items[row].productId)) << row;
        EXPECT_EQ(rows.data(at, CartLinesModel::QuantityRole).toInt(), items[row].quantity) << row;
        EXPECT_EQ(rows.data(at, CartLinesModel::LineTotalRole).toDouble(), items[row].lineTotal()) << row;
    }
    ASSERT_EQ(cart.heldModel()->rowCount(), cart.heldCarts().size());
    for (int row = 0; row < cart.heldModel()->rowCount(); ++row)
        EXPECT_EQ(cart.heldModel()->data(cart.heldModel()->index(row), HeldCartsModel::LabelRole).toString(),
                  cart.heldCarts().at(row).label);
}

// Ranges count rows at the moment of each signal; at the start row 0 is product 1 and row 1 is
// product 2. The two unit changes turn on stock 10 and quantity 2: at rate 5 the line needs 2 × 5
// = 10 and fits, so the quantity stays out of the roles; at rate 12 it would need 24, so the
// quantity changes as well.
const ModelCase modelCases[] = {
    {"adding a new product inserts a row at the end", {},
     [](CartService &c) { c.addToCart(product(3, 500, 4)); },
     {.inserted = {"2-2"}},
     {}},
    {"adding a product again changes its quantity only", {},
     [](CartService &c) { c.addToCart(product(2, 2500, 3)); },
     {.changed = {"1-1 quantity,lineTotal,lineTotalText,canIncrease,canDecrease"}},
     {}},
    {"adding beyond stock sends nothing", {},
     [](CartService &c) { c.addToCart(product(1, 1000, 2)); },
     {},
     {}},
    {"adding without stock sends nothing", {},
     [](CartService &c) { c.addToCart(product(9, 1000, 0)); },
     {},
     {}},
    {"decreasing a quantity above 1 changes that row", {},
     [](CartService &c) { c.decreaseQuantity(1); },
     {.changed = {"0-0 quantity,lineTotal,lineTotalText,canIncrease,canDecrease"}},
     {}},
    {"decreasing a quantity of 1 removes the row", {},
     [](CartService &c) { c.decreaseQuantity(2); },
     {.removed = {"1-1"}},
     {}},
    {"decreasing an unknown product sends nothing", {},
     [](CartService &c) { c.decreaseQuantity(9); },
     {},
     {}},
    {"removing a product removes its row", {},
     [](CartService &c) { c.removeItem(1); },
     {.removed = {"0-0"}},
     {}},
    {"removing a product in units far apart removes each run from the back",
     [](CartService &c) {
         c.addToCart(product(3, 500, 4));
         // Unit ids 8 and 9 differ from the first line's missing unit, so the same product takes
         // rows of its own. Rows 3 and 4 form one run and row 0 another; removing the back run
         // first leaves the number of row 0 valid.
         c.addToCart(product(1, 12000, 10, 8, 12, QStringLiteral("lsn")));
         c.addToCart(product(1, 6000, 10, 9, 6, QStringLiteral("pak"))); // lines 1, 2, 3, 1, 1
     },
     [](CartService &c) { c.removeItem(1); },
     {.removed = {"3-4", "0-0"}},
     {}},
    {"changing the unit within stock keeps the quantity", {},
     [](CartService &c) { c.updateUnit(1, 8, QStringLiteral("pak"), 5, 1000); },
     {.changed = {"0-0 productUnitId,conversionRate,unitName,price,lineTotal,priceText,lineTotalText,unitIndex"}},
     {}},
    {"changing the unit beyond stock also changes the quantity", {},
     [](CartService &c) { c.updateUnit(1, 8, QStringLiteral("lsn"), 12, 1000); },
     {.changed = {"0-0 productUnitId,conversionRate,unitName,price,lineTotal,quantity,lineTotalText,canIncrease,canDecrease,priceText,unitIndex"}},
     {}},
    {"clearing removes every row at once", {},
     [](CartService &c) { c.clear(); },
     {.removed = {"0-1"}},
     {}},
    {"clearing an empty cart sends nothing",
     [](CartService &c) { c.clear(); },
     [](CartService &c) { c.clear(); },
     {},
     {}},
    {"discount and tax change no row", {},
     [](CartService &c) {
         // Both act on the cart's total and not on a line, so neither model has anything to
         // announce.
         c.setDiscount(500);
         c.setTaxPercentage(11);
     },
     {},
     {}},
    {"holding moves the lines into a new held row", {},
     [](CartService &c) { c.holdCart(QStringLiteral("Meja 2")); },
     {.removed = {"0-1"}},
     {.inserted = {"1-1"}}},
    {"holding an empty cart sends nothing",
     [](CartService &c) { c.clear(); },
     [](CartService &c) { c.holdCart(QString()); },
     {},
     {}},
    {"restoring inserts its lines and removes its held row",
     [](CartService &c) { c.clear(); },
     [](CartService &c) { ASSERT_TRUE(c.restoreHeldCart(0)); },
     {.inserted = {"0-0"}},
     {.removed = {"0-0"}}},
    {"a refused restore sends nothing", {},
     [](CartService &c) { ASSERT_FALSE(c.restoreHeldCart(0)); },
     {},
     {}},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique:
// two cases whose names differ only in punctuation would collide. The cast is needed because
// std::isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Cart, CartModels, ::testing::ValuesIn(modelCases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// Finds the role by name, the way QML delegates address it. An unknown name is recorded as a
// failure, but the read still goes on with role -1.
QVariant roleValue(const QAbstractItemModel &model, int row, const char *roleName) {
    const int role = model.roleNames().key(roleName, -1);
    EXPECT_NE(role, -1) << "no role " << roleName;
    return model.data(model.index(row, 0), role);
}

TEST(CartModels, ALineReadsThroughItsRoleNames) {
    CartService cart;
    // Unit id 2 at rate 1 matches the base entry "btl" in the list of units below.
    CartAddition teh = product(10, 2500, 30, 2, 1, QStringLiteral("btl"));
    teh.name = QStringLiteral("Teh Botol");
    teh.availableUnits = nlohmann::ordered_json::parse(
        R"([{"id": 1, "abbreviation": "lsn", "conversion_rate": 12, "is_base": false},
            {"id": 2, "abbreviation": "btl", "conversion_rate": 1, "is_base": true}])");
    cart.addToCart(teh);
    // Adding it twice gives one row with quantity 2, hence the expected lineTotal of 2 × 2500 =
    // 5000.
    cart.addToCart(teh);
    cart.addToCart(product(11, 800.5, 4)); // no unit

    const QVariantList units{
        QVariantMap{{"id", 1}, {"abbreviation", "lsn"}, {"conversion_rate", 12}, {"is_base", false}},
        QVariantMap{{"id", 2}, {"abbreviation", "btl"}, {"conversion_rate", 1}, {"is_base", true}}};
    struct Row {
        int row;
        const char *role;
        QVariant expected;
    };
    // Row 1 covers the line without a unit: its productUnitId is an invalid variant and its
    // availableUnits an empty list, while unitName is still the helper's "pcs".
    const Row rows[] = {
        {0, "productId", 10.0},       {0, "name", "Teh Botol"},     {0, "unitName", "btl"},
        {0, "quantity", 2},           {0, "price", 2500.0},         {0, "lineTotal", 5000.0},
        {0, "stock", 30},             {0, "productUnitId", 2.0},    {0, "conversionRate", 1.0},
        {0, "basePrice", 2500.0},     {0, "availableUnits", units}, {1, "productUnitId", QVariant()},
        {1, "lineTotal", 800.5},      {1, "unitName", "pcs"},       {1, "availableUnits", QVariantList()},
    };
    const CartLinesModel &model = *cart.linesModel();
    for (const Row &r : rows) {
        const QVariant value = roleValue(model, r.row, r.role);
        EXPECT_EQ(value, r.expected) << "row " << r.row << " " << r.role << ": "
                                     << value.toString().toStdString();
        // Checks separately that a missing value reads as an invalid variant and not as a zero or
        // an empty text.
        EXPECT_EQ(value.isValid(), r.expected.isValid()) << r.role;
    }
}

TEST(CartModels, AHeldCartReadsThroughItsRoleNames) {
    CartService cart;
    // A fixed clock makes the time and the default label predictable; the seconds appear in the
    // timestamp but not in "09:07".
    cart.setClock([] { return QDateTime(QDate(2025, 3, 7), QTime(9, 7, 30)); });
    cart.addToCart(product(1, 50000, 5));
    cart.addToCart(product(1, 50000, 5));
    cart.addToCart(product(2, 1000, 5));
    cart.setDiscount(11000);
    cart.setTaxPercentage(10);
    // An empty name makes the cart label itself from the time, "Pesanan 09:07".
    cart.holdCart(QString());

    struct Row {
        const char *role;
        QVariant expected;
    };
    // itemCount adds up quantities, 2 + 1 = 3, though there are two lines. The subtotal is 2 × 50
    // 000 + 1 000 = 101 000, and the tax is taken after the discount: 90 000 + 9 000 = 99 000.
    const Row rows[] = {
        {"label", "Pesanan 09:07"},
        {"time", "09:07"},
        {"timestamp", QDateTime(QDate(2025, 3, 7), QTime(9, 7, 30))},
        {"itemCount", 3},
        {"subtotal", 101000.0},
        {"total", 99000.0}, // (101 000 − 11 000) + 10 %
    };
    for (const Row &r : rows)
        EXPECT_EQ(roleValue(*cart.heldModel(), 0, r.role), r.expected) << r.role;
}

// Views and spies hold on to the model pointers, so adding, holding and clearing must change the
// rows inside the models and never replace the models themselves.
TEST(CartModels, TheModelsStayTheSameObjectsForTheCartsLife) {
    CartService cart;
    QAbstractItemModel *lines = cart.linesModel();
    QAbstractItemModel *held = cart.heldModel();
    cart.addToCart(product(1, 1000, 5));
    cart.holdCart(QString());
    cart.clear();
    EXPECT_EQ(cart.linesModel(), lines);
    EXPECT_EQ(cart.heldModel(), held);
    // The properties that QML reads must hand out the same objects as the C++ accessors.
    EXPECT_EQ(cart.property("lines").value<QObject *>(), lines);
    EXPECT_EQ(cart.property("held").value<QObject *>(), held);
}

} // namespace
