/*
 * Checks a product list and counts what is in it in a single pass. Each product first has to show
 * the basic keys with the right types; one that doesn't is reported and skipped, and the others go
 * on through the checks of stock, pin, category, picture and units, which also feed the counts.
 * Problems become non-fatal test failures, so one run reports them all and the census still comes
 * back for the caller to compare with its own limits.
 */
#include "tools/demo_server/catalogue_checks.h"

#include <gtest/gtest.h>

namespace demotest {

bool validEan13(const std::string &code) {
    if (code.size() != 13 || code.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // The first twelve digits are weighted 1, 3, 1, 3 and so on, and the last one fills the sum up
    // to a multiple of ten. For 8990000000006 the sum is 8 + 27 + 9 = 44, so the check digit is 6.
    // The outer remainder turns 10 into 0 when the sum already ends in 0.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (code[static_cast<size_t>(i)] - '0') * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10 == code[12] - '0';
}

CatalogueCensus takeCensus(const Json &products, const std::string &baseUrl) {
    static const std::set<std::string> knownIcons{"fastfood", "local_cafe", "shopping_basket", "devices",
                                                  "home"};
    static const std::regex colour("^#[0-9A-Fa-f]{6}$");
    CatalogueCensus census;
    std::set<std::int64_t> ids;
    std::set<std::string> skus, barcodes;
    EXPECT_TRUE(products.is_array());
    for (const Json &p : products) {
        SCOPED_TRACE(p.dump());
        // Counted before the checks, so a malformed product is in this total but in none of the
        // others.
        ++census.products;
        if (!p["id"].is_number_integer() || !p["name"].is_string() || !p["sku"].is_string() ||
            !p["barcode"].is_string() || !p["units"].is_array()) {
            ADD_FAILURE() << "a product without id, name, sku, barcode or units";
            continue;
        }
        // insert reports false in second when the value was there already, which is how duplicates
        // show up here and for skus and barcodes.
        EXPECT_TRUE(ids.insert(p["id"].get<std::int64_t>()).second);
        census.names.insert(p["name"].get<std::string>());
        EXPECT_TRUE(skus.insert(p["sku"].get<std::string>()).second);
        EXPECT_TRUE(validEan13(p["barcode"].get<std::string>()));
        EXPECT_TRUE(barcodes.insert(p["barcode"].get<std::string>()).second);
        EXPECT_TRUE(p["selling_price"].is_number() && p["selling_price"].get<double>() > 0);
        EXPECT_TRUE(p["stock_quantity"].is_number_integer());
        // A stock that isn't a number becomes -1, which fails the next check and counts as neither
        // sold out nor low.
        const auto stock = p["stock_quantity"].is_number() ? p["stock_quantity"].get<std::int64_t>() : -1;
        EXPECT_GE(stock, 0);
        census.soldOut += stock == 0;
        census.low += stock >= 1 && stock <= 5;

        EXPECT_TRUE(p["is_pinned"].is_boolean());
        const bool pinned = p["is_pinned"] == true;
        census.pinned += pinned;
        // Together these two lines allow just two states: pinned with a valid time, or not pinned
        // with null.
        EXPECT_EQ(isIsoDateTime(p["pinned_at"]), pinned);
        EXPECT_EQ(p["pinned_at"].is_null(), !pinned);

        if (p["category"].is_null()) {
            ++census.uncategorised;
            EXPECT_TRUE(p["category_id"].is_null());
        } else if (p["category"]["name"].is_string() && p["category"]["icon"].is_string() &&
                   p["category"]["color"].is_string()) {
            census.categories.insert(p["category"]["name"].get<std::string>());
            EXPECT_EQ(p["category_id"], p["category"]["id"]);
            EXPECT_TRUE(knownIcons.count(p["category"]["icon"].get<std::string>()));
            EXPECT_TRUE(std::regex_match(p["category"]["color"].get<std::string>(), colour));
        } else {
            ADD_FAILURE() << "a category without name, icon or colour";
        }

        if (p["image_url"].is_string()) {
            ++census.pictured;
            // rfind with position 0 looks only at the start, so this is a prefix test.
            EXPECT_EQ(p["image_url"].get<std::string>().rfind(baseUrl + "/", 0), 0u);
            EXPECT_TRUE(p["image_thumb_url"].is_string());
        } else {
            EXPECT_TRUE(p["image_url"].is_null());
            EXPECT_TRUE(p["image_thumb_url"].is_null());
        }

        int bases = 0;
        for (const Json &u : p["units"]) {
            EXPECT_TRUE(u["id"].is_number_integer());
            EXPECT_TRUE(u["name"].is_string());
            EXPECT_TRUE(u["abbreviation"].is_string());
            if (!u["conversion_rate"].is_number() || !u["is_base"].is_boolean()) {
                ADD_FAILURE() << "a unit without rate or base flag";
                continue;
            }
            EXPECT_GE(u["conversion_rate"].get<double>(), 1);
            if (u["is_base"].get<bool>()) {
                ++bases;
                EXPECT_EQ(u["conversion_rate"].get<double>(), 1);
                EXPECT_EQ(p["unit"], u["abbreviation"]);
            }
        }
        // A product may have no units at all. Once it has some, exactly one must be the base.
        if (!p["units"].empty()) {
            EXPECT_EQ(bases, 1);
            ++census.withUnits;
        }
        census.multiUnit += p["units"].size() >= 3;
    }
    return census;
}

} // namespace demotest
