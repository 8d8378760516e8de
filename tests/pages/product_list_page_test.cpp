/*
 * Drives the catalogue screen's state against a scripted HTTP server and the local database, and
 * checks what the cashier would get: product lists, cart lines, snacks and navigations. The
 * catalogue tests build a state with makeState(), act on it, then read the results from the shared
 * env, whose cart, cache and preferences outlive a single state. Registering a route again
 * replaces its answer, which is how a test changes the server midway. Calls wrapped in run() are
 * finished when it returns; reloads started in the background are awaited with waitUntil(). The
 * last test checks the layout widths alone, without server or state.
 */
#include "pages/product_list_page.h"
#include "pages/session_watch.h"
#include "platform/keyboard_input.h"
#include "services/cart_service.h"
#include "services/preference_keys.h"
#include "services/sync_trigger.h"
#include "support/sync_test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <tuple>

namespace {
using Json = nlohmann::ordered_json;

// One product as the server would send it. The price follows from the id, 1000 times it, so
// product 5 costs 5000, the same as in the best-seller answer.
Json product(int id, const std::string &name, const std::string &sku, const std::string &barcode,
             const Json &category = nullptr, double stock = 10, bool pinned = false, const char *pinnedAt = nullptr) {
    Json p = {{"id", id}, {"name", name}, {"sku", sku}, {"barcode", barcode}, {"selling_price", 1000 * id},
              {"stock_quantity", stock}, {"category", category}, {"is_pinned", pinned}};
    // Both branches are wrapped in Json so that they share a type and a null pointer is sent as
    // JSON null instead of being read as text.
    p["pinned_at"] = pinnedAt ? Json(pinnedAt) : Json(nullptr);
    return p;
}

const Json drinks = {{"name", "Minuman"}, {"icon", "local_cafe"}, {"color", "#8D6E63"}};
const Json food = {{"name", "Makanan"}, {"icon", "fastfood"}, {"color", "#FF7043"}};

// Five products chosen to differ where the tests look: number 2 is out of stock, 3 has a
// lower-case sku, 3 and 4 are pinned a day apart, and 4 has no category.
Json shop() {
    return Json::array({product(1, "Kopi Susu", "KS-01", "8990001", drinks),
                        product(2, "Teh Botol", "TB-02", "8990002", drinks, 0),
                        product(3, "Roti Bakar", "rb-03", "8990003", food, 5, true, "2026-12-01T08:00:00"),
                        product(4, "Kantong Plastik", "KP-04", "8990004", nullptr, 100, true, "2026-12-02T08:00:00"),
                        product(5, "Mie Goreng", "MG-05", "8990005", food, 6)});
}

// A signed-in cashier of store 1 on the catalogue, against a scripted store server.
class CatalogTest : public SyncFixture {
public:
    // Answers for an ordinary day: products, best sellers, a profile and a cash session that is
    // open because closed_at is null. Tests override single routes after this.
    CatalogTest() {
        serveProducts(shop());
        server.on("GET", "/api/products/best-sellers", 200,
                  Json{{"success", true}, {"data", Json::array({{{"id", 5}, {"name", "Mie Goreng"}, {"selling_price", 5000},
                                                                   {"stock_quantity", 6}, {"sold_quantity", 42.7}}})}}
                      .dump());
        server.on("GET", "/api/me", 200, Json{{"success", true}, {"data", {{"name", "Sari"}}}}.dump());
        server.on("GET", "/api/cash-session/summary", 200,
                  Json{{"status", "success"}, {"data", {{"id", 1}, {"closed_at", nullptr}}}}.dump());
    }

    // The pinned count is fixed at 2, which matches the two pins in shop(); it is not counted from
    // the list passed in.
    void serveProducts(const Json &list, int limit = 3) {
        server.on("GET", "/api/products", 200,
                  Json{{"success", true}, {"data", list}, {"pinned_count", 2}, {"pinned_limit", limit}}.dump());
    }

    // Each call gives a new state over the same services. A test that makes several has to clear
    // the cart, cache or snacks itself when they would carry over.
    std::unique_ptr<ProductListPageState> makeState() {
        auto &s = *env.services;
        // The services are matched by position, so this order has to follow that of Deps.
        ProductListPageState::Deps deps{s.api(),  s.localDb(), s.cart(), s.saleDraft(), s.settings(), s.connectivity(),
                                        env.ui,   s.printer(), s.cashSession(), s.sync(),     s.urlLauncher(),
                                        s.lifecycle(), s.keyboard(), QUrl(QStringLiteral("https://dashboard.example/"))};
        return std::make_unique<ProductListPageState>(deps);
    }

    // Reads the names through the model, as a view would, so the filter and the row order are part
    // of what is compared.
    static QStringList names(ProductCatalog &catalog) {
        QStringList out;
        auto *model = catalog.filteredModel();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->data(model->index(row), ProductListModel::NameRole).toString();
        return out;
    }
    static QStringList pinnedNames(ProductCatalog &catalog) {
        QStringList out;
        auto *model = catalog.pinnedModel();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->data(model->index(row), ProductListModel::NameRole).toString();
        return out;
    }
};

// After an online load the products are in the catalogue and also in the local cache, with no
// message to the cashier.
TEST_F(CatalogTest, LoadsOnlineAndKeepsACopyForOfflineUse) {
    auto state = makeState();
    ProductCatalog &catalog = *state->catalog();
    run(catalog.loadProducts());
    EXPECT_FALSE(catalog.isLoading());
    EXPECT_TRUE(catalog.lastLoadWasOnline());
    EXPECT_EQ(catalog.productCount(), 5);
    // The entry for all categories comes first, then the categories as the products bring them:
    // Minuman with product 1, Makanan with product 3, which is not alphabetical. Product 4 has
    // none and adds no entry.
    EXPECT_EQ(catalog.categoriesModel()->names(), (QStringList{"Semua Kategori", "Minuman", "Makanan"}));
    EXPECT_EQ(catalog.pinnedCount(), 2);
    EXPECT_EQ(pinnedNames(catalog), (QStringList{"Kantong Plastik", "Roti Bakar"})); // newest pin first
    ASSERT_EQ(catalog.bestSellerProducts().size(), 1u);
    // Read straight from the database for store 1, since the catalogue's own list would not prove
    // that a copy was kept.
    const auto cached = run(db().getCachedProductValues(1));
    ASSERT_TRUE(cached.ok());
    EXPECT_EQ(cached.value().size(), 5u);
    EXPECT_TRUE(env.ui.snackTexts().isEmpty());
}

// Each row ends in a failed load; whether an earlier load filled the cache decides between the
// offline list and an error.
TEST_F(CatalogTest, FallsBackToTheCacheOrShowsWhyNothingCanBeShown) {
    // With a filled cache no error text is expected. Otherwise expectedError is the beginning of
    // the text shown.
    struct Row {
        const char *name;
        bool cacheFilled;
        std::string failure;
        QString expectedError;
    };
    const std::vector<Row> rows = {
        {"cache", true, R"({"message":"Server sibuk"})", QString()},
        {"nothing, with a message", false, R"({"message":"Server sibuk"})", QStringLiteral("Server sibuk")},
        {"nothing, with an unreadable answer", false, "<html>", QStringLiteral("Error jaringan: ")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one database, so a copy left by the row before would hide the error case.
        ASSERT_TRUE(run(db().clearProductCache(1)).ok());
        env.ui.snacks.clear();
        auto state = makeState();
        ProductCatalog &catalog = *state->catalog();
        if (row.cacheFilled) {
            // The limit 7 differs from the usual 3, so that the check after the failed load shows
            // it was kept and not reset.
            serveProducts(shop(), 7);
            run(catalog.loadProducts());
            ASSERT_EQ(catalog.pinnedLimit(), 7);
        }
        server.on("GET", "/api/products", 500, row.failure);
        run(catalog.loadProducts());
        EXPECT_FALSE(catalog.isLoading());
        EXPECT_FALSE(catalog.lastLoadWasOnline());
        if (row.cacheFilled) {
            EXPECT_EQ(catalog.productCount(), 5);
            EXPECT_EQ(catalog.phase(), ProductCatalog::Phase::Products);
            EXPECT_TRUE(catalog.errorText().isEmpty());
            EXPECT_EQ(catalog.pinnedLimit(), 7);
            EXPECT_EQ(catalog.categoriesModel()->names().size(), 3);
            EXPECT_TRUE(env.ui.snackTexts().contains("Mode Offline: Menampilkan data produk lokal."));
        } else {
            EXPECT_EQ(catalog.productCount(), 0);
            EXPECT_EQ(catalog.phase(), ProductCatalog::Phase::Error);
            // Only the beginning is compared, because for an unreadable answer the details of the
            // failure follow the fixed words. The error is printed when the check fails.
            EXPECT_TRUE(catalog.errorText().startsWith(row.expectedError)) << catalog.errorText().toStdString();
        }
        serveProducts(shop());
    }
}

// An answer of 401 is not handled like the 500 above: although a cached copy exists, the cashier
// is signed out and not shown old data.
TEST_F(CatalogTest, AReloadThatFindsTheSessionEndedSignsOutInsteadOfGoingOffline) {
    auto state = makeState();
    ProductCatalog &catalog = *state->catalog();
    run(catalog.loadProducts());
    ASSERT_EQ(catalog.productCount(), 5);
    server.on("GET", "/api/products", 401, R"({"message":"Unauthenticated."})");
    server.on("POST", "/api/logout", 200, "{}");
    env.ui.snacks.clear();
    catalog.reload();
    // reload() returns before its work is done. Both conditions are awaited because the expiry can
    // be marked as handled before the move to the sign-in screen is recorded.
    ASSERT_TRUE(waitUntil([&] { return state->sessionWatch().isExpiryHandled() && !env.ui.navigations.empty(); }));
    EXPECT_EQ(env.ui.snackTexts(), QStringList{QStringLiteral("Sesi login berakhir. Silakan login ulang.")})
        << "no \"Mode Offline\" while the badge says online";
    ASSERT_EQ(env.ui.navigations.size(), 1u);
    // A "clear" replaces the whole stack, so the back button cannot lead into the catalogue of an
    // ended session.
    EXPECT_EQ(env.ui.navigations[0].operation, "clear");
    EXPECT_EQ(env.ui.navigations[0].target, "/login");
    EXPECT_EQ(server.requestsTo("/api/logout").size(), 1u);
}

// Follows the phase from Loading through Empty to NoResult. A search text turns Empty into
// NoResult even though there is nothing to search.
TEST_F(CatalogTest, ShowsAnEmptyCatalogueApartFromASearchWithoutResult) {
    serveProducts(Json::array());
    auto state = makeState();
    ProductCatalog &catalog = *state->catalog();
    EXPECT_EQ(catalog.phase(), ProductCatalog::Phase::Loading) << "before the first answer";
    run(catalog.loadProducts());
    EXPECT_EQ(catalog.phase(), ProductCatalog::Phase::Empty);
    catalog.setSearchText(QStringLiteral("kopi"));
    EXPECT_EQ(catalog.phase(), ProductCatalog::Phase::NoResult);
}

TEST_F(CatalogTest, FiltersByTextAndCategory) {
    auto state = makeState();
    ProductCatalog &catalog = *state->catalog();
    run(catalog.loadProducts());
    struct Row {
        const char *search;
        const char *category;
        QStringList expected;
    };
    // A text may match inside the name, the sku or the barcode: "RB-0" finds the sku rb-03. "o"
    // also occurs in Roti Bakar and Mie Goreng, but only the two drinks remain within Minuman.
    // "Tanpa Kategori" selects the products whose category is null.
    const std::vector<Row> rows = {
        {"", "Semua Kategori", {"Kopi Susu", "Teh Botol", "Roti Bakar", "Kantong Plastik", "Mie Goreng"}},
        {"RB-0", "Semua Kategori", {"Roti Bakar"}},          // sku in other letter case
        {"kopi s", "Semua Kategori", {"Kopi Susu"}},         // name in mixed case
        {"  TEH  ", "Semua Kategori", {"Teh Botol"}},        // trimmed
        {"8990005", "Semua Kategori", {"Mie Goreng"}},       // barcode
        {"", "Tanpa Kategori", {"Kantong Plastik"}},
        {"o", "Minuman", {"Kopi Susu", "Teh Botol"}},
        {"roti", "Minuman", {}},                             // the search stays inside the category
        {"zzz", "Semua Kategori", {}},
    };
    int phaseChanges = 0;
    QObject::connect(&catalog, &ProductCatalog::phaseChanged, state.get(), [&] { ++phaseChanges; });
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.search) + " / " + row.category);
        // The rows run on one catalogue, so the phase left by the row before is the starting point
        // of this one.
        const ProductCatalog::Phase before = catalog.phase();
        const int changesBefore = phaseChanges;
        // Category and text are set one after the other, so the phase can change twice on the way.
        // From "roti" in Minuman to "zzz" in all categories it passes through Products, as "roti"
        // matches there, and ends at NoResult again.
        catalog.selectCategory(QString::fromUtf8(row.category));
        catalog.setSearchText(QString::fromUtf8(row.search));
        EXPECT_EQ(names(catalog), row.expected);
        // A search that finds nothing is told apart from an empty catalogue, and the view hears of each change.
        const auto expectedPhase = row.expected.isEmpty() ? ProductCatalog::Phase::NoResult : ProductCatalog::Phase::Products;
        EXPECT_EQ(catalog.phase(), expectedPhase);
        if (before != expectedPhase) {
            // At least one signal is asked for, not exactly one, because of those steps in
            // between.
            EXPECT_GT(phaseChanges, changesBefore) << "the view was not told";
        }
    }
    catalog.setSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(catalog.emptySearchMessage(), "Tidak ada hasil untuk \"zzz\". Coba kata kunci lain.");
    catalog.selectCategory(QStringLiteral("Semua Kategori"));
    // The pinned section needs both an empty search and all categories: here the text "zzz" still
    // hides it, and further down the chosen category does.
    EXPECT_FALSE(catalog.isPinnedSectionShown());
    catalog.clearSearch();
    EXPECT_TRUE(catalog.isPinnedSectionShown());
    catalog.selectCategory(QStringLiteral("Makanan"));
    EXPECT_FALSE(catalog.isPinnedSectionShown());
    EXPECT_FALSE(catalog.isBestSellersSectionShown());

    // A keystroke tells the view what it changed, never everything: the sections only as they come or go.
    catalog.selectCategory(QStringLiteral("Semua Kategori"));
    // Both spies start after the category is back to all, so that change is not counted.
    QSignalSpy everything(&catalog, &ProductCatalog::changed);
    QSignalSpy sections(&catalog, &ProductCatalog::sectionsChanged);
    // Each entry holds the text, the running total of sectionsChanged signals and whether the
    // pinned section shows. "k" hides it (1), "ko" and "k" change nothing (1), the empty text
    // brings it back (2) and "t" hides it again (3).
    const std::vector<std::tuple<const char *, int, bool>> keys = {
        {"k", 1, false}, {"ko", 1, false}, {"k", 1, false}, {"", 2, true}, {"t", 3, false}};
    for (const auto &[text, told, shown] : keys) {
        SCOPED_TRACE(text);
        catalog.setSearchText(QString::fromUtf8(text));
        EXPECT_EQ(sections.size(), told);
        EXPECT_EQ(catalog.isPinnedSectionShown(), shown);
    }
    EXPECT_EQ(everything.size(), 0);
}

// A submitted code has to match a whole sku or barcode, unlike the search text, which may match a
// part.
TEST_F(CatalogTest, ACodeAddsTheProductItNames) {
    // The server does not know any code here, so a product that is added can only come from the
    // loaded list.
    server.on("GET", "/api/products/find-by-barcode", 404, R"({"message":"Tidak ada"})");
    struct Row {
        const char *code;
        std::optional<qint64> added;
        const char *lastSnack;
        bool askedServer;
    };
    // "899000" begins the barcode of each product in shop() but equals none, so the server is
    // asked. "8990002" is found locally without stock and is refused without a request.
    const std::vector<Row> rows = {
        {"kS-01", 1, "Kopi Susu ditambahkan", false},          // sku in other case
        {"  8990003 ", 3, "Roti Bakar ditambahkan", false},    // trimmed barcode
        {"   ", std::nullopt, nullptr, false},                 // spaces only: nothing at all
        {"899000", std::nullopt, "Produk dengan barcode 899000 tidak ditemukan.", true},
        {"8990002", std::nullopt, "Stok \"Teh Botol\" habis", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        auto state = makeState();
        ProductCatalog &catalog = *state->catalog();
        run(catalog.loadProducts());
        // The cart belongs to the shared services and survives the new state, so it is emptied for
        // each row. Requests and snacks are cleared after loading, so only those of the code are
        // counted.
        env.services->cart().clear();
        env.ui.snacks.clear();
        server.clearRequests();
        // The code is put in the search field as if typed, which lets the row check whether it is
        // cleared after a hit or kept after a miss.
        catalog.setSearchText(QString::fromUtf8(row.code));
        run(catalog.handleBarcodeSubmit(QString::fromUtf8(row.code)));
        const auto lines = env.services->cart().items();
        if (row.added) {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines.first().productId, *row.added);
            EXPECT_TRUE(catalog.searchText().isEmpty());
        } else {
            EXPECT_TRUE(lines.isEmpty());
        }
        if (row.lastSnack) {
            // value() returns an empty string when the list is empty, so a missing snack gives a
            // failed comparison and not an access out of range.
            EXPECT_EQ(env.ui.snackTexts().value(env.ui.snackTexts().size() - 1), QString::fromUtf8(row.lastSnack));
        } else {
            EXPECT_TRUE(env.ui.snackTexts().isEmpty());
        }
        EXPECT_EQ(server.requestsTo("/api/products/find-by-barcode").size(), row.askedServer ? 1u : 0u);
        if (row.askedServer) {
            EXPECT_EQ(catalog.searchText(), QString::fromUtf8(row.code)); // left in place to be corrected
        }
    }
}

// A product absent from the loaded list goes into the cart straight from the server's answer, and
// the cashier sees that a search is under way before the result.
TEST_F(CatalogTest, ACodeUnknownHereIsLookedUpOnTheServer) {
    server.on("GET", "/api/products/find-by-barcode", 200,
              Json{{"success", true}, {"data", product(77, "Gula 1kg", "GL-77", "777", food, 4)}}.dump());
    auto state = makeState();
    run(state->catalog()->loadProducts());
    run(state->catalog()->handleBarcodeSubmit(QStringLiteral("777")));
    ASSERT_EQ(env.services->cart().items().size(), 1);
    EXPECT_EQ(env.services->cart().items().first().productId, 77);
    EXPECT_EQ(env.ui.snackTexts(), (QStringList{"Mencari barcode di server...", "Gula 1kg ditambahkan"}));
}

TEST_F(CatalogTest, AddsInTheBaseUnitOrTheFirst) {
    // The base unit is listed second, so getting "btl" proves that is_base counts more than the
    // order.
    Json withBase = product(20, "Air Mineral", "AM", "20");
    withBase["units"] = Json::array({{{"id", 201}, {"abbreviation", "dus"}, {"conversion_rate", 24}, {"is_base", false}},
                                     {{"id", 200}, {"abbreviation", "btl"}, {"conversion_rate", 1}, {"is_base", true}}});
    // With no base unit the first one is taken. Its conversion rate arrives as the text "30" and
    // has to become the number 30.
    Json noBase = product(21, "Telur", "TL", "21");
    noBase["units"] = Json::array({{{"id", 211}, {"abbreviation", "rak"}, {"conversion_rate", "30"}, {"is_base", false}},
                                   {{"id", 212}, {"abbreviation", "btr"}, {"conversion_rate", 1}, {"is_base", false}}});
    // A stock that is not a number counts as none: the product is refused as sold out.
    Json textStock = product(22, "Sabun", "SB", "22");
    textStock["stock_quantity"] = "banyak";
    serveProducts(Json::array({withBase, noBase, textStock}));
    auto state = makeState();
    ProductCatalog &catalog = *state->catalog();
    run(catalog.loadProducts());
    // The index is a row in the list on show. Without search or category that is the order the
    // server sent.
    catalog.addProductAt(0);
    catalog.addProductAt(1);
    EXPECT_FALSE(catalog.addToCart(catalog.allProducts()[2]));
    const auto lines = env.services->cart().items();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].unitName, "btl");
    EXPECT_EQ(lines[0].productUnitId, 200);
    EXPECT_EQ(lines[1].unitName, "rak");
    EXPECT_EQ(lines[1].conversionRate, 30);
    EXPECT_EQ(env.ui.snackTexts().last(), "Stok \"Sabun\" habis");
}

// With a stock of 2, two pieces go in and the third is refused, whichever of the ways of adding is
// used. The message differs from the one for a product with no stock at all.
TEST_F(CatalogTest, AUnitTheStockCannotCoverIsRefusedWithAStockMessageWhereverItIsAdded) {
    serveProducts(Json::array({product(30, "Gula Aren", "GA-1", "8993000", nullptr, 2)}));
    auto state = makeState();
    ProductCatalog &catalog = *state->catalog();
    run(catalog.loadProducts());
    EXPECT_TRUE(catalog.addToCart(catalog.allProducts()[0]));
    catalog.addProductAt(0);
    ASSERT_EQ(env.ui.snackTexts(), (QStringList{"Gula Aren ditambahkan", "Gula Aren ditambahkan"}));
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Normal);

    // The stock is in the cart now: the card, and a code typed or scanned, are both refused.
    catalog.addProductAt(0);
    // The lower-case code matches the sku GA-1, so the refusal comes from the stock and not from
    // an unknown code.
    run(catalog.handleBarcodeSubmit(QStringLiteral("ga-1")));
    // Skips the two successful additions and compares only the two refusals.
    EXPECT_EQ(env.ui.snackTexts().mid(2),
              (QStringList{"Stok \"Gula Aren\" tidak mencukupi", "Stok \"Gula Aren\" tidak mencukupi"}));
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Error);
    ASSERT_EQ(env.services->cart().items().size(), 1);
    // Repeated additions of one product raise the quantity of a single line, and a refused one
    // leaves it at 2.
    EXPECT_EQ(env.services->cart().items()[0].quantity, 2);
}

TEST_F(CatalogTest, KeysReachTheCatalogueWhileItIsOnTop) {
    auto state = makeState();
    ProductCatalog &catalog = *state->catalog();
    run(catalog.loadProducts());
    // Puts the catalogue on top of the stack, the condition for its keys to reach it.
    env.ui.stack = {Screen::Products};
    KeyboardInput &keyboard = env.services->keyboard();
    // A made-up clock in milliseconds, moved on by each press, so the gaps between keys do not
    // depend on how fast the test runs.
    quint64 clock = 5000;
    // Returns whether the key was taken. The last argument is the gap to the previous key: 4 for a
    // scanner's burst, 500 for a single key pressed by hand.
    const auto press = [&](int key, const QString &text, quint64 after) {
        clock += after;
        return keyboard.takeKeyPress(nullptr, KeyStroke{key, Qt::NoModifier, text, clock, false});
    };

    // A hand scanner's burst: the product's barcode, then Enter.
    for (const QChar c : QStringLiteral("8990001"))
        press(c.unicode(), QString(c), 4);
    // Enter closes the burst and the code is handled before this call returns, so the cart can be
    // checked without waiting.
    press(Qt::Key_Return, QStringLiteral("\r"), 4);
    ASSERT_EQ(env.services->cart().items().size(), 1);
    EXPECT_EQ(env.services->cart().items()[0].name, "Kopi Susu");

    int focusRequests = 0;
    QObject::connect(state.get(), &ProductListPageState::focusSearchRequested, state.get(), [&] { ++focusRequests; });
    EXPECT_TRUE(press(Qt::Key_F1, {}, 500));
    EXPECT_EQ(focusRequests, 1);
    // Forgets the requests of the first load, so the wait below can only be met by the reload that
    // F5 starts.
    server.clearRequests();
    int bestSellerResets = 0;
    // A reset of the best-seller model serves as the sign that the reload has reached its end. It
    // is connected before the key is pressed so as not to miss it.
    QObject::connect(catalog.bestSellersModel(), &QAbstractItemModel::modelReset, state.get(), [&] { ++bestSellerResets; });
    EXPECT_TRUE(press(Qt::Key_F5, {}, 500));
    EXPECT_TRUE(waitUntil([&] { return !server.requestsTo("/api/products").empty(); }));
    // The reload ends with the best sellers; no request outlives the test.
    EXPECT_TRUE(waitUntil([&] { return bestSellerResets > 0; }));
    EXPECT_FALSE(press(Qt::Key_F2, {}, 500)); // not a catalogue key

    // The screen is gone: its keys are no one's.
    state.reset();
    // The keyboard service lives on after the state, so a false answer shows that the destroyed
    // state no longer receives keys.
    EXPECT_FALSE(press(Qt::Key_F5, {}, 500));
}

TEST_F(CatalogTest, PinsChangeOnlyOnlineAndAreKeptInTheCache) {
    // The count and limit differ from the 2 and 3 of the first load, so "3/5" can only come from
    // this answer.
    server.on("POST", "/api/products/1/pin", 200, R"({"success":true,"pinned_count":3,"pinned_limit":5})");
    auto state = makeState();
    ProductCatalog &catalog = *state->catalog();
    run(catalog.loadProducts());

    // Offline, the toggle sends no request and leaves the pin as it was; the cashier only gets a
    // message.
    catalog.setOnline(false);
    run(catalog.togglePin(0));
    EXPECT_TRUE(server.requestsTo("/api/products/1/pin").empty());
    EXPECT_EQ(env.ui.snackTexts().last(), "Pin hanya bisa diubah saat online.");
    EXPECT_FALSE(catalog.allProducts()[0].pinned);

    catalog.setOnline(true);
    run(catalog.togglePin(0));
    EXPECT_EQ(server.requestsTo("/api/products/1/pin").size(), 1u);
    EXPECT_TRUE(catalog.allProducts()[0].pinned);
    EXPECT_EQ(catalog.pinnedCountText(), "3/5");
    EXPECT_EQ(pinnedNames(catalog).first(), "Kopi Susu");
    EXPECT_EQ(env.ui.snackTexts().last(), "Produk ditambahkan ke Pinned Saya.");
    // Reads the cached copy again after the toggle: it must hold the pin and a time for it, or the
    // pin would be missing at the next offline start.
    const auto cached = run(db().getCachedProductValues(1)).value();
    const auto kopi = std::find_if(cached.begin(), cached.end(), [](const Product &p) { return p.id == 1; });
    ASSERT_NE(kopi, cached.end());
    EXPECT_TRUE(kopi->pinned);
    EXPECT_GT(kopi->pinnedAtMs, 0);

    // The product is pinned now, so the same call asks the server to remove the pin. The server
    // refuses, so its message is shown and the pin stays.
    server.on("DELETE", "/api/products/1/pin", 422, R"({"message":"Tidak bisa"})");
    run(catalog.togglePin(0));
    EXPECT_EQ(env.ui.snackTexts().last(), "Tidak bisa");
    EXPECT_TRUE(catalog.allProducts()[0].pinned);
}

// The server reports 9 pins with a limit of 3, and the text shows 3/3 instead of 9/3.
TEST_F(CatalogTest, APinnedCountAboveTheLimitShowsTheLimit) {
    auto state = makeState();
    server.on("GET", "/api/products", 200,
              Json{{"success", true}, {"data", shop()}, {"pinned_count", 9}, {"pinned_limit", 3}}.dump());
    run(state->catalog()->loadProducts());
    EXPECT_EQ(state->catalog()->pinnedCountText(), "3/3");
}

// No answer says nothing about the session, so the cashier stays signed in; a 401 ends it. However
// many checks see the 401, there is one logout, one message and one navigation.
TEST_F(CatalogTest, AHeartbeatWithoutAnswerKeepsTheSessionAnd401SignsOutOnce) {
    auto state = makeState();
    // The answer takes 600 ms and the client waits 200 ms, so this heartbeat ends in a timeout.
    FakeHttpServer::Answer late;
    late.body = "{}";
    late.delay = std::chrono::milliseconds(600);
    env.api().setRequestTimeout(std::chrono::milliseconds(200));
    server.on("POST", "/api/session/heartbeat", late);
    run(state->sessionWatch().sendHeartbeat());
    EXPECT_FALSE(state->sessionWatch().isExpiryHandled());
    EXPECT_TRUE(env.ui.navigations.empty());

    // The long limit is set again so that the 401 answers arrive and are not lost to a timeout.
    env.api().setRequestTimeout(std::chrono::milliseconds(15000));
    server.on("POST", "/api/session/heartbeat", 401, R"({"message":"Unauthenticated."})");
    server.on("GET", "/api/me", 401, R"({"message":"Unauthenticated."})");
    server.on("POST", "/api/logout", 200, "{}");
    // The heartbeat and the check on return both see 401 at the same moment.
    auto heartbeat = state->sessionWatch().sendHeartbeat();
    // Started before the heartbeat is awaited, so both are under way together and the expiry has
    // to be handled by just one of them.
    auto resume = state->sessionWatch().checkSessionOnResume();
    run(std::move(heartbeat));
    run(std::move(resume));
    EXPECT_TRUE(state->sessionWatch().isExpiryHandled());
    EXPECT_FALSE(state->sessionWatch().isHeartbeatRunning());
    EXPECT_EQ(server.requestsTo("/api/logout").size(), 1u);
    ASSERT_EQ(env.ui.navigations.size(), 1u);
    EXPECT_EQ(env.ui.navigations[0].operation, "clear");
    EXPECT_EQ(env.ui.navigations[0].target, "/login");
    EXPECT_EQ(env.ui.snackTexts(), QStringList{QStringLiteral("Sesi login berakhir. Silakan login ulang.")})
        << "the cashier is told why the sign-in card is back, once";
    // Once handled, neither check acts again.
    run(state->sessionWatch().sendHeartbeat());
    run(state->sessionWatch().checkSessionOnResume());
    // Two in total: the one that timed out and the one answered with 401. The call after the
    // expiry sends nothing.
    EXPECT_EQ(server.requestsTo("/api/session/heartbeat").size(), 2u);
}

// Coming back to the foreground checks the session and reloads the products. A 503 from the
// session check neither signs out nor holds up the reload.
TEST_F(CatalogTest, ReturningToTheForegroundReloadsEvenWithoutASessionAnswer) {
    auto state = makeState();
    state->start();
    // The first load and its profile request have to be through before the requests are cleared,
    // or they could be taken for those of the return.
    ASSERT_TRUE(waitUntil([&] { return !state->catalog()->isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("/api/me").empty(); }));
    server.clearRequests();
    server.on("GET", "/api/me", 503, "{}");
    int bestSellerResets = 0;
    QObject::connect(state->catalog()->bestSellersModel(), &QAbstractItemModel::modelReset, state.get(),
                     [&] { ++bestSellerResets; });
    env.services->lifecycle().notifyResumed();
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("/api/products").empty(); }));
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("/api/me").empty(); }));
    EXPECT_FALSE(state->sessionWatch().isExpiryHandled());
    // The reload ends with the best sellers; waiting for them keeps any request from outliving the test.
    EXPECT_TRUE(waitUntil([&] { return bestSellerResets > 0; }));
}

TEST_F(CatalogTest, TheChecklistHidesItselfOnceEverythingIsDoneUnlessAskedFor) {
    // These two preferences cover the first sale and the printer. The products and the open
    // session come from the server, so all the steps are done.
    env.prefs().setBool(PrefKeys::hasFirstTransaction, true);
    env.prefs().setString(PrefKeys::printerHost, QStringLiteral("192.168.1.50"));
    {
        // This state ends with the block, so the one created after it can know the choice only
        // from the stored preference.
        auto state = makeState();
        run(state->initPage());
        EXPECT_FALSE(state->isChecklistShown());
        EXPECT_EQ(env.prefs().getBool(PrefKeys::showSetupChecklist), false);
        EXPECT_TRUE(state->isCashSessionOpen());
        EXPECT_TRUE(env.services->cashSession().isOpen());
        EXPECT_EQ(state->cashierName(), "Sari");

        // Asking for the guide shows it although it is complete, and loading the setup state again
        // must not hide it: an explicit request wins over hiding by itself.
        state->showSetupGuide();
        ASSERT_TRUE(waitUntil([&] { return state->checklist()->isComplete(); }));
        run(state->loadSetupState());
        EXPECT_TRUE(state->isChecklistShown());
        EXPECT_EQ(env.prefs().getBool(PrefKeys::showSetupChecklist), true);
        state->closeChecklist();
        EXPECT_FALSE(state->isChecklistShown());
    }
    // The next opening keeps it hidden.
    auto again = makeState();
    run(again->initPage());
    EXPECT_FALSE(again->isChecklistShown());
}

// The session summary fails with 500, which is no answer about the session, so the mark stored on
// this device decides.
TEST_F(CatalogTest, TheChecklistCountsWhatIsDoneAndAFailedSummaryUsesTheLocalFlag) {
    server.on("GET", "/api/cash-session/summary", 500, "{}");
    env.services->cashSession().markOpen(50000);
    server.on("GET", "/api/me", 200, Json{{"success", true}, {"data", {{"name", ""}}}}.dump());
    env.prefs().setString(PrefKeys::cashierName, QStringLiteral("Budi"));
    auto state = makeState();
    run(state->initPage());
    EXPECT_TRUE(state->isChecklistShown());
    EXPECT_TRUE(state->isCashSessionOpen());
    // The printer and the first sale are still open, since neither preference is set in this test.
    EXPECT_EQ(state->checklist()->doneCount(), 2); // session (local flag) and products
    EXPECT_EQ(state->cashierName(), "Budi");       // an empty profile name keeps the stored one
    EXPECT_EQ(state->cashierTitle(), "Budi");
}

// The server first answers 404 for the summary, which means no open session, and the checklist
// starts without a first sale.
TEST_F(CatalogTest, ASaleOnTheCartScreenShowsOnTheCatalogueWhenItComesBack) {
    server.on("GET", "/api/cash-session/summary", 404, R"({"message":"Belum ada sesi kasir."})");
    auto state = makeState();
    run(state->initPage());
    ASSERT_FALSE(state->isCashSessionOpen());
    ASSERT_FALSE(state->checklist()->isDone(SetupChecklistModel::FirstSale));
    // The checkout on the cart screen opens the session on the server and records the first sale.
    env.ui.pushResult = [this](Screen, const QVariantMap &) -> std::optional<QVariant> {
        // This runs while the cart screen is on top. The catalogue has already read the old
        // answers by then and has to read them again on return.
        server.on("GET", "/api/cash-session/summary", 200,
                  Json{{"status", "success"}, {"data", {{"id", 2}, {"closed_at", nullptr}}}}.dump());
        env.services->cashSession().markOpen(500000);
        env.prefs().setBool(PrefKeys::hasFirstTransaction, true);
        return std::nullopt;
    };
    // The call does not wait for the refresh that follows the cart's closing, hence the
    // waitUntil() after it.
    state->openCart(false);
    EXPECT_TRUE(waitUntil([&] { return state->isCashSessionOpen(); })) << "the till button still offers to open";
    EXPECT_TRUE(state->checklist()->isDone(SetupChecklistModel::OpenCashSession));
    EXPECT_TRUE(state->checklist()->isDone(SetupChecklistModel::FirstSale));
}

TEST_F(CatalogTest, TheDashboardOpensOnItsProductsPageOrSaysWhyNot) {
    auto state = makeState();
    // The step for adding products opens the dashboard address given in makeState() with
    // "products" appended. That address ends in a slash, so there is exactly one between the two.
    state->runChecklistStep(SetupChecklistModel::AddProducts);
    ASSERT_EQ(env.launcher().opened.size(), 1u);
    EXPECT_EQ(env.launcher().opened[0].toString(), "https://dashboard.example/products");
    // Makes the launcher report failure; the cashier then gets an ordinary message, not one marked
    // as an error.
    env.launcher().opens = false;
    state->openDashboard(false);
    ASSERT_FALSE(env.ui.snacks.empty());
    EXPECT_EQ(env.ui.snacks.back().text, "Tidak bisa membuka dashboard.");
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Normal);
}

TEST_F(CatalogTest, ThePinnedStripFoldsWhileScrollingDown) {
    auto state = makeState();
    ProductCatalog &catalog = *state->catalog();
    // The steps build on each other, so their order matters. A move of 10 switches the strip while
    // 5 or 6 does not, which keeps small jitters from making it flicker. The offsets 4 and 3 show
    // it again near the top.
    const std::vector<std::pair<qreal, bool>> steps = {
        {10, false}, {20, false}, {30, false}, // down by 10: hidden
        {25, false},                          // up by 5: too small to change
        {15, true},                           // up by 10: shown
        {21, true},                           // down by 6: too small
        {40, false}, {4, true},               // back at the top: always shown
        {100, false}, {3, true},
    };
    for (const auto &[offset, visible] : steps) {
        SCOPED_TRACE(offset);
        state->handleProductScroll(offset);
        EXPECT_EQ(catalog.isPinnedStripVisible(), visible);
    }
    // Hides the strip once more, so that the search text below has something to bring back.
    state->handleProductScroll(50);
    ASSERT_FALSE(catalog.isPinnedStripVisible());
    catalog.setSearchText(QStringLiteral("kopi")); // every filtering shows it again
    EXPECT_TRUE(catalog.isPinnedStripVisible());
}

// Opening the catalogue and a network change both ask for the queued sales to be sent. One run has
// to do, or a sale could reach the server twice.
TEST_F(CatalogTest, QueuedSalesGoOutOnceWhenTheCatalogueOpensOnline) {
    queue("ref-a");
    queue("ref-b");
    serverAcceptsExcept({}, 200, "");
    SyncTrigger trigger(env.connectivity(), env.services->sync());
    auto state = makeState();
    state->start();
    // A change of network at the same moment asks for a run too.
    env.connectivity().set({Connectivity::Kind::Wifi});
    ASSERT_TRUE(waitUntil([&] { return pendingRefs().empty(); }));
    // Waits to see whether a second run turns up, since an empty queue alone would not rule one
    // out.
    EXPECT_FALSE(aRunShowsWithin1s(2));
    // Each sale appears once and in the order it was queued.
    EXPECT_EQ(sentRefs(), (std::vector<std::string>{"ref-a", "ref-b"}));
}

TEST_F(CatalogTest, TheExitQuestionEndsTheApplicationOnlyOnKeluar) {
    for (const bool leave : {false, true}) {
        auto state = makeState();
        int quits = 0;
        // Replaces the real exit, which would end the test program, with a counter.
        state->quitApplication = [&] { ++quits; };
        env.ui.answer = [&](const DialogRequest &) { return std::optional<QVariant>(leave); };
        state->requestExit();
        ASSERT_TRUE(waitUntil([&] { return !env.ui.questions.empty(); }));
        // The result is ignored on purpose. After a yes it returns once the exit is counted; after
        // a no it uses up the 200 ms, giving a wrong exit time to show before the count is
        // checked.
        waitUntil([&] { return quits > 0; }, 200);
        EXPECT_EQ(quits, leave ? 1 : 0);
        EXPECT_EQ(env.ui.questions.back().arguments.value("title").toString(), "Keluar Aplikasi?");
        // Cleared so that the wait in the next turn is met by a new question and not by this one.
        env.ui.questions.clear();
    }
}

// Checks the widths on both sides of each limit, since an error of one there would change the
// whole layout.
TEST(CatalogLayoutTest, WidthsChooseThePanelTheColumnsAndTheRatio) {
    struct Row {
        qreal window;
        bool wide;
        qreal catalogue;
        int columns;
        qreal ratio;
    };
    // From 900 on, a side panel takes 360 off the window: 1300 leaves 940 for the catalogue, while
    // 899 keeps its full width. The ratio goes by the window, not by what is left: the window of
    // 900 has only 540 for products but uses 0.85, whereas a window of 600 uses 0.68.
    const std::vector<Row> rows = {
        {899, false, 899, 4, 0.85}, {900, true, 540, 2, 0.85},  {1000, true, 640, 3, 0.85},
        {1300, true, 940, 4, 0.9},  {1600, true, 1240, 5, 0.9}, {400, false, 400, 2, 0.68},
        {600, false, 600, 3, 0.68}, {601, false, 601, 3, 0.85},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.window);
        const CatalogLayout layout = CatalogLayout::forWindow(row.window);
        EXPECT_EQ(layout.wide, row.wide);
        EXPECT_DOUBLE_EQ(layout.catalogueWidth, row.catalogue);
        EXPECT_EQ(layout.columns, row.columns);
        EXPECT_DOUBLE_EQ(layout.aspectRatio, row.ratio);
    }
    // The loading skeleton has its own rule: at 1300 it shows 5 columns at 0.85, where the loaded
    // catalogue has 4 at 0.9.
    const CatalogLayout skeleton = CatalogLayout::skeletonFor(1300);
    EXPECT_EQ(skeleton.columns, 5);
    EXPECT_DOUBLE_EQ(skeleton.aspectRatio, 0.85);
}

} // namespace
