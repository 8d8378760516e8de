// The size of the catalogue: the --products option, POST /control/catalogue, and what a data folder keeps
// when the server starts on it again.
#include "tools/demo_server/catalogue_checks.h"
#include "tools/demo_server/demo_server_process.h"

#include "server_options.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <variant>

using namespace demotest;

namespace {
// Number of products a server started without --products lists. Tests treat higher ids as
// generated products, which must follow stricter naming and unit rules than the first 60.
constexpr std::int64_t smallShopSize = 60;

// Compared for equality with the census of the 500 products, so a generated product that brings in
// a further category fails the test, as does a category left without products.
const std::set<std::string> smallShopCategories{"Makanan", "Minuman", "Sembako", "Kebutuhan Rumah",
                                                "Elektronik"};

/// Signs in and lists the products; fails the test when either does not work.
Json productList(ApiClient &api) {
    // Each client signs in once. Fixtures that already signed in during SetUp keep their token
    // here.
    if (api.currentToken().empty())
        api.signIn();
    const Answer answer = api.get("/api/products");
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns Json.
    EXPECT_EQ(answer.status, 200) << answer.raw.substr(0, 500);
    return answer.body.is_object() ? answer.body : Json::object();
}

// Keyed lookup by product id. With duplicate ids the last one wins and the map is smaller than the
// list, so callers that need a complete list check it with expectPositions or by its size.
std::map<std::int64_t, Json> byId(const Json &products) {
    std::map<std::int64_t, Json> out;
    for (const Json &p : products)
        out[p["id"].get<std::int64_t>()] = p;
    return out;
}

/// The ids of a product list are exactly 1..count.
void expectPositions(const Json &products, std::int64_t count) {
    // A failed ASSERT leaves only this function; callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // so that the test stops too.
    ASSERT_TRUE(products.is_array());
    ASSERT_EQ(static_cast<std::int64_t>(products.size()), count);
    // The order counts as well: the ids must come as 1, 2, 3 and so on, not just be present. For
    // count 0 the loop does not run and an empty array passes.
    std::int64_t expected = 1;
    for (const Json &p : products)
        EXPECT_EQ(p["id"], expected++);
}

// Keeps the order of the list, which for the best sellers is their ranking.
std::vector<std::int64_t> idsOf(const Json &products) {
    std::vector<std::int64_t> out;
    for (const Json &p : products)
        out.push_back(p["id"].get<std::int64_t>());
    return out;
}

// Returns a set, so two answers can be compared whatever order they list the pinned products in.
std::set<std::int64_t> pinnedIds(const Json &products) {
    std::set<std::int64_t> out;
    for (const Json &p : products)
        if (p["is_pinned"] == true)
            out.insert(p["id"].get<std::int64_t>());
    return out;
}

/// What the product keeps of itself across resizes and restarts, compared field by field.
Json identity(const Json &p) {
    // Stock and pins are left out because sales and resizes may change them. Of the picture only
    // its presence counts: the URL starts with the server's address, and the port differs from one
    // server to the next.
    Json units = Json::array();
    // Each unit becomes an array of four values without its id, so units are compared by content
    // and in the order listed.
    for (const Json &u : p["units"])
        units.push_back({u["name"], u["abbreviation"], u["conversion_rate"], u["is_base"]});
    return {
        p["name"], p["sku"], p["barcode"], p["selling_price"], p["category_id"], p["image_url"].is_string(),
        units};
}

// Serves both as a check that the product is sold in this unit and as the lookup of the id that a
// checkout needs. The first unit with the abbreviation is taken.
std::optional<std::int64_t> unitId(const Json &product, const std::string &abbreviation) {
    for (const Json &u : product["units"])
        if (u["abbreviation"] == abbreviation)
            return u["id"].get<std::int64_t>();
    return std::nullopt;
}

/// A cash sale of `quantity` of the product's base unit in the cashier's open session.
Answer sell(ApiClient &api, const Json &product, int quantity) {
    // The same figure is sent as subtotal, total and amount paid, so there is no change to give: a
    // price of 3500 and a quantity of 2 give 7000 for all three.
    const double total = product["selling_price"].get<double>() * quantity;
    // The additional braces around the item make "items" an array holding one object; without them
    // it would be sent as a plain object.
    return api.post("/api/checkout", {{"payment_method", "cash"},
                                      {"amount_paid", total},
                                      {"items", {{{"product_id", product["id"]}, {"quantity", quantity}}}},
                                      {"subtotal", total},
                                      {"total_amount", total}});
}
} // namespace

TEST(ProductsOption, TakesAWholeNumberInRangeAndRefusesAnythingElse) {
    // In products, nullopt means that the option was not given, which differs from an explicit 0
    // for an empty catalogue.
    struct Row {
        std::vector<std::string> args;
        bool accepted;
        std::optional<std::int64_t> products; // when accepted
    };
    // Both ends of the range, 0 and 200000, are accepted, and -1 and 200001 are the nearest values
    // outside it. 99999999999 does not fit in 32 bits. When the option is repeated the last value
    // counts, so 7 followed by 9 gives 9.
    const std::vector<Row> rows{
        {{}, true, std::nullopt},
        {{"--products", "0"}, true, 0},
        {{"--products", "500"}, true, 500},
        {{"--products=50000"}, true, 50000},
        {{"--products", "200000"}, true, 200000},
        {{"--products", "7", "--products", "9"}, true, 9},
        {{"--products", "-1"}, false, std::nullopt},
        {{"--products", "200001"}, false, std::nullopt},
        {{"--products", "99999999999"}, false, std::nullopt},
        {{"--products", "abc"}, false, std::nullopt},
        {{"--products", "12x"}, false, std::nullopt},
        {{"--products", "1.5"}, false, std::nullopt},
        {{"--products", "+5"}, false, std::nullopt},
        {{"--products", ""}, false, std::nullopt},
        {{"--products="}, false, std::nullopt},
        {{"--products"}, false, std::nullopt},
    };
    for (const Row &row : rows) {
        // The program name fills argv[0], where a real command line has it, so the options start
        // at index 1.
        std::vector<std::string> args{"kasir_demo_server"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        std::string trace;
        for (const auto &a : args)
            trace += " '" + a + "'";
        SCOPED_TRACE(trace);
        // The pointers refer to the strings in args, so args must not change or go away before
        // parseOptions has returned.
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        const demo::ParseResult parsed = demo::parseOptions(static_cast<int>(argv.size()), argv.data());
        if (row.accepted) {
            // The result is a variant of options or an error text. get_if gives null when it holds
            // the other one, so the ASSERT also proves which way the parse went.
            const auto *options = std::get_if<demo::ServerOptions>(&parsed);
            ASSERT_NE(options, nullptr);
            EXPECT_EQ(options->products, row.products);
        } else {
            // The message has to name the option, so that someone who typed several knows which
            // one was refused.
            const auto *error = std::get_if<std::string>(&parsed);
            ASSERT_NE(error, nullptr);
            EXPECT_NE(error->find("--products"), std::string::npos) << *error;
        }
    }
    EXPECT_NE(demo::usageText().find("--products N"), std::string::npos);
}

// gtest builds a new fixture for each test, so each one runs against its own server and data
// folder, and a pin or sale made in one test is not seen by another.
class LargeCatalogue : public ::testing::Test {
protected:
    DemoServerProcess server{{"--products", "500"}};
    // Has to be declared after server: members are initialised in order, and the port is known
    // only once the server has been started.
    ApiClient api{server.port()};
};

TEST_F(LargeCatalogue, ListsExactlyTheAskedNumberOfBelievableProducts) {
    const Json answer = productList(api);
    ASSERT_NO_FATAL_FAILURE(expectPositions(answer["data"], 500));
    const CatalogueCensus census = takeCensus(answer["data"], server.baseUrl());
    EXPECT_EQ(census.names.size(), 500u) << "names are unique";
    EXPECT_EQ(census.categories, smallShopCategories);
    // The lower bounds do not fix the exact mix, only that each of these kinds occurs often enough
    // to be seen in a shop of 500.
    EXPECT_GE(census.uncategorised, 10);
    EXPECT_GE(census.soldOut, 10);
    EXPECT_GE(census.low, 10);
    EXPECT_GE(census.withUnits, 20);
    EXPECT_GE(census.multiUnit, 5);
    EXPECT_GE(census.pictured, 100);
    EXPECT_LE(census.pictured, 450) << "some products have no picture";

    std::set<std::string> words;
    for (const Json &p : answer["data"]) {
        SCOPED_TRACE(p.dump());
        // Tests the JSON type, not just the value: 3500 passes, while 3500.0 is parsed as a
        // floating-point number and fails.
        EXPECT_TRUE(p["selling_price"].is_number_integer()) << "whole Rupiah";
        const std::string name = p["name"].get<std::string>();
        // Two spaces in a row would also put an empty word into the set built below.
        EXPECT_EQ(name.find("  "), std::string::npos);
        if (p["id"].get<std::int64_t>() > smallShopSize) {
            // Brand, kind, variant and size: at least four words.
            EXPECT_GE(std::count(name.begin(), name.end(), ' '), 3);
            // Splits the name at its spaces. For "Kopi Bubuk" the first round takes 0 to 4; in the
            // second no space is found after 5, so end becomes the length 10, and at = 11 ends the
            // loop.
            for (size_t at = 0, end; at < name.size(); at = end + 1) {
                end = std::min(name.find(' ', at), name.size());
                words.insert(name.substr(at, end - at));
            }
        }
        // Generated products may use only these three units; the first 60 may have others.
        for (const Json &u : p["units"])
            EXPECT_TRUE(u["abbreviation"] == "pcs" || u["abbreviation"] == "pak" ||
                        u["abbreviation"] == "dus" || p["id"].get<std::int64_t>() <= smallShopSize);
    }
    EXPECT_GE(words.size(), 100u) << "names are built from word lists, not one pattern";

    // The small shop comes first, exactly as a shop without the option has it.
    DemoServerProcess small;
    // Both servers run at the same time, each with its own port and data folder.
    ApiClient smallApi(small.port());
    const Json smallList = productList(smallApi)["data"];
    ASSERT_EQ(static_cast<std::int64_t>(smallList.size()), smallShopSize);
    const auto large = byId(answer["data"]);
    // The identities must match although the two answers come from different servers, so the size
    // asked for must not influence the first 60 products.
    for (const Json &p : smallList)
        EXPECT_EQ(identity(large.at(p["id"].get<std::int64_t>())), identity(p)) << p["name"];
}

TEST_F(LargeCatalogue, GeneratedPicturesAreServedAsPngAndMissingOnesAre404) {
    const Json list = productList(api)["data"];
    std::optional<Json> pictured, bare;
    for (const Json &p : list) {
        // The first 60 products are skipped, since this test is about the generated ones.
        if (p["id"].get<std::int64_t>() <= smallShopSize)
            continue;
        // Keeps the first match of each kind; later products do not replace it.
        if (!pictured && p["image_url"].is_string())
            pictured = p;
        if (!bare && p["image_url"].is_null())
            bare = p;
    }
    // Both are dereferenced below, so the test stops here if the catalogue lacks one of the two
    // kinds.
    ASSERT_TRUE(pictured && bare);
    struct Row {
        std::string url;
        int side;
    };
    for (const Row &row : {Row{(*pictured)["image_url"].get<std::string>(), 480},
                           Row{(*pictured)["image_thumb_url"].get<std::string>(), 160}}) {
        SCOPED_TRACE(row.url);
        const Answer answer = api.get(row.url.substr(server.baseUrl().size()));
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.contentType, "image/png");
        QImage image;
        // Decoding the bytes shows that they are really an image and not merely labelled as one.
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar *>(answer.raw.data()),
                                       static_cast<int>(answer.raw.size()), "PNG"));
        EXPECT_EQ(image.width(), row.side);
    }
    EXPECT_EQ(
        api.get("/images/products/" + std::to_string((*bare)["id"].get<std::int64_t>()) + ".png").status,
        404);
    // The catalogue ends at 500, so 501 is the first id without a product.
    EXPECT_EQ(api.get("/images/products/501.png").status, 404);
}

TEST_F(LargeCatalogue, TheTwoBestSellersArePinnedFromTheStart) {
    const Json list = productList(api);
    EXPECT_EQ(list["pinned_count"], 2);
    const auto pinned = pinnedIds(list["data"]);
    const Answer best = api.get("/api/products/best-sellers");
    ASSERT_EQ(best.status, 200);
    // The first two entries are indexed below, so fewer than two must stop the test.
    ASSERT_GE(best.body["data"].size(), 2u);
    const std::vector<std::int64_t> ranked = idsOf(best.body["data"]);
    EXPECT_EQ(pinned, (std::set<std::int64_t>{ranked[0], ranked[1]}));
    for (std::int64_t id : ranked)
        EXPECT_LE(id, 500);
    // One of the three pins is left for the cashier.
    std::int64_t free = 1;
    // Finds the lowest id that is not pinned. With 1 and 2 pinned it stops at 3, and with two pins
    // it cannot go further, so the id is within the catalogue.
    while (pinned.count(free))
        ++free;
    EXPECT_EQ(api.post("/api/products/" + std::to_string(free) + "/pin").status, 200);
}

TEST_F(LargeCatalogue, AGeneratedProductIsFoundByBarcodeAndSoldByTheCarton) {
    const Json list = productList(api)["data"];
    std::optional<Json> boxed;
    // Looks for a generated product sold by "dus" with at least 24 base units in stock, because
    // the sale below takes a whole carton.
    for (const Json &p : list)
        if (p["id"].get<std::int64_t>() > smallShopSize && unitId(p, "dus") && p["stock_quantity"] >= 24) {
            boxed = p;
            break;
        }
    ASSERT_TRUE(boxed);
    const Json &product = *boxed;
    const Answer found = api.get("/api/products/find-by-barcode", {{"barcode", product["barcode"]}});
    ASSERT_EQ(found.status, 200) << found.raw;
    EXPECT_EQ(found.body["data"]["id"], product["id"]);
    EXPECT_EQ(found.body["data"]["units"], product["units"]);

    ASSERT_EQ(api.post("/api/cash-session/open", {{"opening_balance", 100000.0}}).status, 201);
    // The selling price is for one base unit and a carton holds 24 of them: at 3000 each, the
    // carton costs 72000.
    const double carton = product["selling_price"].get<double>() * 24;
    const Answer sale = api.post("/api/checkout", {{"payment_method", "cash"},
                                                   {"amount_paid", carton},
                                                   {"items",
                                                    {{{"product_id", product["id"]},
                                                      {"quantity", 1},
                                                      {"product_unit_id", *unitId(product, "dus")},
                                                      {"conversion_rate", 24.0}}}},
                                                   {"subtotal", carton},
                                                   {"total_amount", carton}});
    ASSERT_EQ(sale.status, 201) << sale.raw;
    // Stock is counted in base units, so selling one carton lowers it by 24, for example from 50
    // to 26.
    EXPECT_EQ(byId(productList(api)["data"]).at(product["id"].get<std::int64_t>())["stock_quantity"],
              product["stock_quantity"].get<std::int64_t>() - 24);
}

TEST(SmallCatalogues, KeepTheFirstProductsOfTheShopAndSellOnlyThose) {
    // Stands for an empty shop, one with fewer products than the two usual pins, and one with
    // more.
    for (const std::int64_t size : {std::int64_t{0}, std::int64_t{1}, std::int64_t{10}}) {
        SCOPED_TRACE(size);
        DemoServerProcess server({"--products", std::to_string(size)});
        ApiClient api(server.port());
        const Json list = productList(api);
        ASSERT_NO_FATAL_FAILURE(expectPositions(list["data"], size));
        // Gives 0, 1 and 2 pins for the sizes 0, 1 and 10.
        EXPECT_EQ(list["pinned_count"], std::min<std::int64_t>(size, 2));

        const Answer best = api.get("/api/products/best-sellers");
        ASSERT_EQ(best.status, 200);
        EXPECT_EQ(best.body["data"].empty(), size == 0);
        for (std::int64_t id : idsOf(best.body["data"]))
            EXPECT_LE(id, size);
        const Answer sales = api.get("/api/sales");
        ASSERT_EQ(sales.status, 200);
        EXPECT_EQ(sales.body["data"].empty(), size == 0);
        // The sales history must not name a product that the smaller catalogue does not have.
        for (const Json &sale : sales.body["data"])
            for (const Json &item : sale["items"])
                EXPECT_LE(item["product_id"].get<std::int64_t>(), size);
        // Customers are there whatever the catalogue.
        EXPECT_FALSE(api.get("/api/customers/search", {{"q", "Budi"}}).body["data"].empty());
    }
}

class CatalogueControl : public ::testing::Test {
protected:
    // When signing in fails, the fatal failure in SetUp makes gtest skip the test body, so no test
    // goes on without a token.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(api.signIn()); }

    DemoServerProcess server;
    ApiClient api{server.port()};
};

TEST_F(CatalogueControl, GrowsAndShrinksTheCatalogueAndKeepsSalesSessionsAndCustomers) {
    // Taken before the sale, so its stock figures are the starting point for the checks after each
    // resize.
    const auto original = byId(productList(api)["data"]);
    ASSERT_EQ(static_cast<std::int64_t>(original.size()), smallShopSize);
    ASSERT_EQ(api.post("/api/cash-session/open", {{"opening_balance", 100000.0}}).status, 201);
    ASSERT_EQ(sell(api, original.at(1), 2).status, 201);
    ASSERT_EQ(api.post("/api/customers", {{"name", "Rina Pengujian"}, {"phone", "081377788899"}}).status,
              201);
    const auto salesBefore = api.get("/api/sales").body["data"].size();
    // With the list cut off at 100, an unchanged count would no longer prove that the sales were
    // kept.
    ASSERT_LT(salesBefore, 100u) << "the sales list (at most 100) shows every sale";

    std::map<std::int64_t, Json> seenAt; // position -> identity, from every size the catalogue had
    std::set<std::int64_t> pins;         // the small shop starts without pins
    // Turns false once product 1 has been removed and stays false, even after the product is back.
    bool soldOneStayed = true;
    for (const auto &[id, p] : original)
        seenAt[id] = identity(p);
    // Grows past the small shop, shrinks below it, grows again, empties the catalogue and refills
    // it. The 0 in the middle removes the sold product and the pins, so 70 shows what a fresh
    // start looks like.
    for (const std::int64_t size :
         {std::int64_t{300}, std::int64_t{20}, std::int64_t{100}, std::int64_t{0}, std::int64_t{70}}) {
        SCOPED_TRACE(size);
        const Answer resized = api.post("/control/catalogue", {{"products", size}});
        ASSERT_EQ(resized.status, 200) << resized.raw;
        EXPECT_EQ(resized.body["data"]["products"], size);

        const Json list = productList(api);
        ASSERT_NO_FATAL_FAILURE(expectPositions(list["data"], size));
        EXPECT_EQ(resized.body["data"]["pinned_count"], list["pinned_count"]);
        // Pins of products that stay are kept; a catalogue left without any gets two.
        std::set<std::int64_t> kept;
        // With pins on 5 and 40, for example, a resize to 20 keeps only 5, and no second pin is
        // added to make up for the other.
        for (std::int64_t id : pins)
            if (id <= size)
                kept.insert(id);
        const auto pinnedNow = pinnedIds(list["data"]);
        // Holds for 300, as the shop had no pins before, for 0, where nothing can be pinned, and
        // for 70 after the empty catalogue.
        if (kept.empty()) {
            EXPECT_EQ(static_cast<std::int64_t>(pinnedNow.size()), std::min<std::int64_t>(size, 2));
        } else {
            EXPECT_EQ(pinnedNow, kept);
        }
        pins = pinnedNow;
        // A position always holds the same product, whatever sizes came before.
        for (const Json &p : list["data"]) {
            const auto id = p["id"].get<std::int64_t>();
            // seenAt keeps entries of products that have been removed, so one that comes back at
            // 100 or 70 is compared with what it was at 300.
            if (seenAt.count(id)) {
                EXPECT_EQ(identity(p), seenAt[id]) << id;
            }
            seenAt[id] = identity(p);
        }
        // A product that stays keeps its stock; one removed and added again starts as a new one.
        soldOneStayed = soldOneStayed && size >= 1;
        if (size >= 1) {
            // If product 1 started with 40, the sizes 300, 20 and 100 must show 38, and 70 must
            // show 40 again because size 0 came before it.
            EXPECT_EQ(byId(list["data"]).at(1)["stock_quantity"],
                      original.at(1)["stock_quantity"].get<int>() - (soldOneStayed ? 2 : 0));
        }
        // Best sellers rank the products that still exist: as many as were sold, up to ten.
        const Json sales = api.get("/api/sales").body["data"];
        // Past sales stay in the list even when the products they name are gone.
        EXPECT_EQ(sales.size(), salesBefore);
        // Worked out from the sales list itself, so the expected ranking does not depend on how
        // the demo sales were made up. At size 0 it is empty, and so must the best sellers be.
        std::set<std::int64_t> soldAndThere;
        for (const Json &sale : sales)
            for (const Json &item : sale["items"])
                if (item["product_id"].get<std::int64_t>() <= size)
                    soldAndThere.insert(item["product_id"].get<std::int64_t>());
        const auto best = idsOf(api.get("/api/products/best-sellers").body["data"]);
        EXPECT_EQ(best.size(), std::min<size_t>(10, soldAndThere.size()));
        for (std::int64_t id : best)
            EXPECT_TRUE(soldAndThere.count(id)) << id;

        EXPECT_EQ(api.get("/api/cash-session/summary").body["data"]["status"], "open");
        EXPECT_FALSE(api.get("/api/customers/search", {{"q", "Rina Pengujian"}}).body["data"].empty());
    }
}

TEST_F(CatalogueControl, RefusesAnythingButAWholeNumberInRange) {
    // Covers a number on either side of the range, a fraction, a text that looks like a number,
    // null, an object without the field, and a body that is not an object.
    for (const Json &body :
         {Json{{"products", -1}}, Json{{"products", 200001}}, Json{{"products", 1.5}},
          Json{{"products", "300"}}, Json{{"products", nullptr}}, Json::object(), Json::array({300})}) {
        SCOPED_TRACE(body.dump());
        const Answer answer = api.post("/control/catalogue", body);
        EXPECT_EQ(answer.status, 422) << answer.raw;
        EXPECT_TRUE(answer.body["message"].is_string());
    }
    // None of the refused requests may have changed the catalogue.
    EXPECT_EQ(productList(api)["data"].size(), static_cast<size_t>(smallShopSize));
    const Answer unknown = api.post("/control/nothing-here");
    EXPECT_EQ(unknown.status, 404);
    // The answer to an unknown control path has to name the endpoint that does exist.
    EXPECT_NE(unknown.raw.find("POST /control/catalogue"), std::string::npos) << unknown.raw;
}

TEST(CatalogueControlOff, IsNotThereWithoutTheControlOption) {
    // The second argument leaves out --control. Ordinary endpoints still work, which the product
    // list below relies on.
    DemoServerProcess server({}, false);
    ApiClient api(server.port());
    EXPECT_EQ(api.post("/control/catalogue", {{"products", 300}}).status, 404);
    EXPECT_EQ(productList(api)["data"].size(), static_cast<size_t>(smallShopSize));
}

TEST(CatalogueOnExistingData, EachStartAppliesItsSizeAndKeepsEverythingElse) {
    // Declared outside the loop so that it outlives each server. Passing its path makes a server
    // leave the folder behind for the next one.
    ScratchFolder data;
    // products is the size expected after the start, whether this start set it or an earlier one
    // did.
    struct Start {
        std::vector<std::string> options;
        std::int64_t products;
    };
    // A shop made without the option, then sizes applied at later starts; a start without the option
    // leaves the last size as it is.
    const std::vector<Start> starts{
        {{}, 60},
        {{"--products", "500"}, 500},
        {{}, 500},
        {{"--products", "80"}, 80},
        {{"--products", "1000"}, 1000},
    };
    std::optional<Json> firstProduct;
    std::set<std::int64_t> pins;
    size_t sales = 0;
    std::map<std::int64_t, Json> seenAt;
    for (size_t i = 0; i < starts.size(); ++i) {
        const Start &start = starts[i];
        SCOPED_TRACE("start " + std::to_string(i + 1));
        // Lives for one round only: its destructor waits for the process to end, so two servers
        // never use the folder at the same time.
        DemoServerProcess server(start.options, true, data.path());
        ApiClient api(server.port());
        const Json list = productList(api);
        ASSERT_NO_FATAL_FAILURE(expectPositions(list["data"], start.products));
        const auto products = byId(list["data"]);
        for (const auto &[id, p] : products) {
            // Ids missing at size 80 keep their entry, so at 1000 the products 81 to 500 are
            // compared with those of the 500 start.
            if (seenAt.count(id)) {
                EXPECT_EQ(identity(p), seenAt[id]) << id;
            }
            seenAt[id] = identity(p);
        }
        if (i == 0) {
            EXPECT_TRUE(pinnedIds(list["data"]).empty()) << "the small shop starts without pins";
            ASSERT_EQ(api.post("/api/cash-session/open", {{"opening_balance", 100000.0}}).status, 201);
            ASSERT_EQ(sell(api, products.at(1), 2).status, 201);
            ASSERT_EQ(
                api.post("/api/customers", {{"name", "Rina Pengujian"}, {"phone", "081377788899"}}).status,
                201);
            // Comes from the list fetched before the sale, so its stock is 2 higher than what
            // later starts must show.
            firstProduct = products.at(1);
            // Counted after the test's own sale, so later starts must have that sale as well.
            sales = api.get("/api/sales").body["data"].size();
            // The checks below compare with what this first start recorded, so they begin with the
            // second.
            continue;
        }
        if (i == 1) {
            pins = pinnedIds(list["data"]);
            EXPECT_EQ(pins.size(), 2u) << "applying a size to a shop without pins pins two products";
        } else {
            // This covers the shrink to 80 too, so both pinned products must be among the first
            // 80.
            EXPECT_EQ(pinnedIds(list["data"]), pins) << "pins stay as they are";
        }
        // Product 1 is part of every size used here, so it is never removed and its lowered stock
        // has to survive each restart.
        EXPECT_EQ(products.at(1)["stock_quantity"], (*firstProduct)["stock_quantity"].get<int>() - 2);
        EXPECT_EQ(api.get("/api/sales").body["data"].size(), sales);
        EXPECT_EQ(api.get("/api/cash-session/summary").body["data"]["status"], "open");
        EXPECT_FALSE(api.get("/api/customers/search", {{"q", "Rina Pengujian"}}).body["data"].empty());
    }
}
