// Products, pictures, pins, best sellers, barcode lookup, customers, store details and the success sound.
#include "tools/demo_server/catalogue_checks.h"
#include "tools/demo_server/demo_server_process.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace demotest;

namespace {
// Every test starts its own server and signs in before its body runs, so pins, sales and customers
// added by one test are unknown to the others.
class CatalogueContract : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so a failed sign-in shows up
    // once and not as a string of 401s.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(api.signIn()); }

    // Returns the whole answer and not just the list, because pinned_count and pinned_limit stand
    // beside data.
    Json products() {
        const Answer answer = api.get("/api/products");
        EXPECT_EQ(answer.status, 200) << answer.raw;
        return answer.body;
    }

    // Fetches the list anew on each call and wants the exact name. Like customerNamed, it returns
    // a value and so can't use ASSERT: a missing product is recorded as a failure and null is
    // returned.
    Json productNamed(const std::string &name) {
        const Json list = products();
        for (const Json &p : list["data"])
            if (p["name"] == name)
                return p;
        ADD_FAILURE() << "no product " << name;
        return nullptr;
    }

    // The search also finds partial names, so the results are narrowed down to the exact one here.
    Json customerNamed(const std::string &name) {
        const Answer answer = api.get("/api/customers/search", {{"q", name}});
        for (const Json &c : answer.body["data"])
            if (c["name"] == name)
                return c;
        ADD_FAILURE() << "no customer " << name;
        return nullptr;
    }

    // Declared before the client, whose initialiser needs the port. Members are initialised in the
    // order of declaration.
    DemoServerProcess server;
    ApiClient api{server.port()};
};
} // namespace

TEST_F(CatalogueContract, ProductsCarryEveryKeyTheCatalogueReadsWithTheirTypes) {
    const Json answer = products();
    // A new shop starts without pins. The census below must come to the same number from the
    // products themselves.
    EXPECT_EQ(answer["pinned_count"], 0);
    EXPECT_EQ(answer["pinned_limit"], 3);
    ASSERT_TRUE(answer["data"].is_array());
    const CatalogueCensus census = takeCensus(answer["data"], server.baseUrl());
    // The limits are ranges, so the demo goods can change a little without touching this test,
    // while each special case the application has to show (sold out, low, several units, no
    // category, pictures) stays present.
    EXPECT_GE(census.products, 55u);
    EXPECT_LE(census.products, 65u);
    EXPECT_EQ(census.pinned, 0);
    EXPECT_GE(census.categories.size(), 4u);
    EXPECT_GE(census.soldOut, 2);
    EXPECT_GE(census.low, 3);
    EXPECT_GE(census.multiUnit, 3);
    EXPECT_GE(census.uncategorised, 1);
    EXPECT_GE(census.pictured, 40);
}

TEST_F(CatalogueContract, ProductPicturesAreServedAsPng) {
    const Json product = productNamed("Air Mineral 600 ml");
    struct Row {
        std::string url;
        int side;
    };
    // The full picture is expected at 480 by 480 pixels and the thumbnail at 160 by 160.
    for (const Row &row : {Row{product["image_url"].get<std::string>(), 480},
                           Row{product["image_thumb_url"].get<std::string>(), 160}}) {
        SCOPED_TRACE(row.url);
        // The product carries absolute addresses but the client is given paths, so the server's
        // base is cut off the front. This relies on the address starting with that base, which
        // takeCensus checks for every picture.
        const Answer answer = api.get(row.url.substr(server.baseUrl().size()));
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.contentType, "image/png");
        QImage image;
        // Naming the format makes Qt decode the bytes as PNG, so the content is checked
        // independently of the content type header.
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar *>(answer.raw.data()),
                                       static_cast<int>(answer.raw.size()), "PNG"));
        EXPECT_EQ(image.width(), row.side);
        EXPECT_EQ(image.height(), row.side);
    }
    // Two ways to have no picture, a product that exists without one and an id that doesn't exist,
    // and both must give 404.
    const Json bare = productNamed("Kantong Plastik Besar");
    EXPECT_EQ(api.get("/images/products/" + std::to_string(bare["id"].get<int>()) + ".png").status, 404);
    EXPECT_EQ(api.get("/images/products/99999.png").status, 404);
}

TEST_F(CatalogueContract, PinsStopAtTheLimitAndShowInTheProductList) {
    auto pin = [&](int id) {
        return api.post("/api/products/" + std::to_string(id) + "/pin");
    };
    // The shop starts with no pins and the ids run from 1, so after each step the count equals the
    // id just pinned.
    for (int id = 1; id <= 3; ++id) {
        const Answer answer = pin(id);
        ASSERT_EQ(answer.status, 200) << answer.raw;
        EXPECT_EQ(answer.body["pinned_count"], id);
        EXPECT_EQ(answer.body["pinned_limit"], 3);
    }
    const Answer again = pin(2);
    EXPECT_EQ(again.status, 200) << "pinning a pinned product changes nothing";
    EXPECT_EQ(again.body["pinned_count"], 3);

    const Answer refused = pin(4);
    // Leaves the exact status of the refusal open. What counts is that it isn't a success,
    // explains itself and keeps the count at 3.
    EXPECT_NE(refused.status, 200);
    EXPECT_TRUE(refused.body["message"].is_string());
    EXPECT_EQ(refused.body["pinned_count"], 3);

    const Json list = products();
    EXPECT_EQ(list["pinned_count"], 3);
    for (const Json &p : list["data"]) {
        // Products 1 to 3 were pinned above and number 4 was refused, so the list must show
        // exactly these three, each with its time.
        const bool pinned = p["id"].get<int>() <= 3;
        EXPECT_EQ(p["is_pinned"], pinned);
        EXPECT_EQ(isIsoDateTime(p["pinned_at"]), pinned);
    }

    const Answer unpinned = api.del("/api/products/2/pin");
    ASSERT_EQ(unpinned.status, 200);
    EXPECT_EQ(unpinned.body["pinned_count"], 2);
    EXPECT_EQ(unpinned.body["pinned_limit"], 3);
    // Removing product 2 made room for one more, so the product refused before is now accepted.
    EXPECT_EQ(pin(4).status, 200);
    // With 1, 3 and 4 pinned the limit is reached again, yet an unknown product must still be
    // answered with 404.
    EXPECT_EQ(api.post("/api/products/99999/pin").status, 404);
}

TEST_F(CatalogueContract, BestSellersRankTheLastThirtyDaysAndCountNewSales) {
    const Answer before = api.get("/api/products/best-sellers");
    ASSERT_EQ(before.status, 200);
    EXPECT_EQ(before.body["period_days"], 30);
    ASSERT_TRUE(before.body["data"].is_array());
    ASSERT_FALSE(before.body["data"].empty()) << "a new shop has four weeks of sales";
    // Starts above any real quantity so that the first product passes. From then on each may sell
    // as much as the one before it, but not more.
    double previous = 1e18;
    for (const Json &p : before.body["data"]) {
        ASSERT_TRUE(p["sold_quantity"].is_number());
        EXPECT_LE(p["sold_quantity"].get<double>(), previous);
        previous = p["sold_quantity"].get<double>();
        EXPECT_TRUE(p["id"].is_number_integer());
        EXPECT_TRUE(p["selling_price"].is_number());
    }

    // Three cartons of 24 of the drink make it the clear first, counted in pieces.
    const Json water = productNamed("Air Mineral 600 ml");
    // Unit ids are given out by the server, so the carton is looked up by its abbreviation.
    std::int64_t carton = 0;
    for (const Json &u : water["units"])
        if (u["abbreviation"] == "dus")
            carton = u["id"].get<std::int64_t>();
    // Stays 0 when the drink isn't among the best sellers yet, so the sum at the end holds in both
    // cases.
    double soldBefore = 0;
    for (const Json &p : before.body["data"])
        if (p["id"] == water["id"])
            soldBefore = p["sold_quantity"].get<double>();
    // Opens the cash session ahead of the cash sale, and stops the test if that fails.
    ASSERT_EQ(api.post("/api/cash-session/open", {{"opening_balance", 100000.0}}).status, 201);
    // The amounts have to agree with each other: 3 cartons of 24 are 72 pieces, and 252000 over 72
    // is 3500 a piece. Discount and tax are zero, so subtotal, total and the amount paid are the
    // same.
    const Answer sale = api.post("/api/checkout", {{"payment_method", "cash"},
                                                   {"discount_amount", 0.0},
                                                   {"tax_amount", 0.0},
                                                   {"amount_paid", 252000.0},
                                                   {"items",
                                                    {{{"product_id", water["id"]},
                                                      {"quantity", 3},
                                                      {"product_unit_id", carton},
                                                      {"conversion_rate", 24.0}}}},
                                                   {"subtotal", 252000.0},
                                                   {"total_amount", 252000.0},
                                                   {"customer_id", nullptr},
                                                   {"redeem_points", 0},
                                                   {"offline_customer", nullptr}});
    ASSERT_EQ(sale.status, 201) << sale.raw;
    const Answer after = api.get("/api/products/best-sellers");
    ASSERT_FALSE(after.body["data"].empty());
    EXPECT_EQ(after.body["data"][0]["id"], water["id"]);
    // The quantity sold was 3, but the ranking must grow by 3 × 24 = 72. Comparing with the
    // earlier figure keeps the test independent of how much the demo history holds.
    EXPECT_DOUBLE_EQ(after.body["data"][0]["sold_quantity"].get<double>(), soldBefore + 72);
}

TEST_F(CatalogueContract, FindByBarcodeMatchesBarcodesAndSkusAndSays404ForUnknownCodes) {
    const Json sugar = productNamed("Gula Pasir 1 kg");
    struct Row {
        std::string code;
        int status;
    };
    // Padded by append: GCC 12 at -O3 warns falsely (-Wrestrict) about " " + std::string.
    std::string padded(1, ' ');
    padded += sugar["barcode"].get<std::string>();
    padded += ' ';
    // Blanks around a barcode and small letters in a sku must not matter. The code answered with
    // 404 can't belong to a product with a valid barcode: its digits sum to 44, which calls for a
    // final 6, not 1. An empty code is a faulty request, hence 422 and not 404.
    const std::vector<Row> rows{
        {sugar["barcode"].get<std::string>(), 200},
        {padded, 200},
        {QString::fromStdString(sugar["sku"].get<std::string>()).toLower().toStdString(), 200},
        {"8990000000001", 404},
        {"", 422},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("'" + row.code + "'");
        const Answer answer = api.get("/api/products/find-by-barcode", {{"barcode", row.code}});
        EXPECT_EQ(answer.status, row.status) << answer.raw;
        ASSERT_TRUE(answer.body.is_object());
        // All three good spellings must lead to the same product, while a refusal has to bring a
        // message.
        if (row.status == 200)
            EXPECT_EQ(answer.body["data"]["id"], sugar["id"]);
        else
            EXPECT_TRUE(answer.body["message"].is_string());
    }
}

TEST_F(CatalogueContract, CustomerSearchMatchesNameOrPhone) {
    struct Row {
        std::string query;
        std::string expected; // a name that must be among the results; empty: no results
    };
    // Names match in part and in any case. Phone numbers match by their digits: the hyphen in
    // 0878-1234 is ignored, and +62, the country code of Indonesia, stands for the leading 0, so
    // +62812345 finds the same customer as 0812345.
    const std::vector<Row> rows{
        {"budi", "Budi Hartono"},      {"HARTONO", "Budi Hartono"},   {"0812345", "Budi Hartono"},
        {"+62812345", "Budi Hartono"}, {"0878-1234", "Dewi Lestari"}, {"zzzz", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.query);
        const Answer answer = api.get("/api/customers/search", {{"q", row.query}});
        // A search without a hit is still a 200 with an empty list, unlike the barcode lookup,
        // which answers 404.
        ASSERT_EQ(answer.status, 200) << answer.raw;
        ASSERT_TRUE(answer.body["data"].is_array());
        if (row.expected.empty()) {
            EXPECT_TRUE(answer.body["data"].empty());
            continue;
        }
        bool found = false;
        for (const Json &c : answer.body["data"]) {
            EXPECT_TRUE(c["id"].is_number_integer());
            EXPECT_TRUE(c["name"].is_string());
            EXPECT_TRUE(c["points"].is_number_integer());
            EXPECT_TRUE(c.contains("phone") && c.contains("email") && c.contains("address"));
            // Other customers may match as well, so the expected one only has to be somewhere in
            // the list. The remaining results are still checked for their types.
            found = found || c["name"] == row.expected;
        }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(customerNamed("Budi Hartono")["points"], 120);
}

TEST_F(CatalogueContract, CustomerCreationValidatesAndReturnsTheNewCustomer) {
    struct Row {
        Json body;
        std::string field;
    };
    // Each row names the field that must be reported: a name of blanks only, letters in a phone
    // number, an e-mail without an at sign, and a phone number that is refused although the other
    // fields are acceptable.
    const std::vector<Row> rows{
        {{{"name", "  "}, {"phone", "081200000001"}, {"email", nullptr}, {"address", nullptr}}, "name"},
        {{{"name", "Tono"}, {"phone", "12ab"}, {"email", nullptr}, {"address", nullptr}}, "phone"},
        {{{"name", "Tono"}, {"phone", ""}, {"email", "tono-at-mail"}, {"address", ""}}, "email"},
        {{{"name", "Tono"}, {"phone", "0812-3456-7801"}, {"email", ""}, {"address", ""}}, "phone"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body.dump());
        const Answer answer = api.post("/api/customers", row.body);
        ASSERT_EQ(answer.status, 422) << answer.raw;
        // Looks only for the named field, so further errors in the same answer would not fail the
        // row.
        EXPECT_TRUE(answer.body["errors"][row.field].is_array());
        EXPECT_TRUE(answer.body["message"].is_string());
    }

    const Answer created = api.post("/api/customers", {{"name", "Tono Sugiarto"},
                                                       {"phone", "0813 9000 1234"},
                                                       {"email", ""},
                                                       {"address", "Jl. Kenanga 4"}});
    ASSERT_EQ(created.status, 201) << created.raw;
    EXPECT_TRUE(created.body["data"]["id"].is_number_integer());
    EXPECT_EQ(created.body["data"]["name"], "Tono Sugiarto");
    // Stored without the blanks it was typed with: 0813 9000 1234 becomes 081390001234.
    EXPECT_EQ(created.body["data"]["phone"], "081390001234");
    EXPECT_EQ(created.body["data"]["points"], 0);
    // Finds the customer again through the search, which proves that it was kept and not merely
    // echoed in the answer.
    EXPECT_EQ(customerNamed("Tono Sugiarto")["id"], created.body["data"]["id"]);
}

TEST_F(CatalogueContract, StoreInfoCarriesTheReceiptHeaderAndPointValue) {
    const Answer answer = api.get("/api/store-info", {{"t", "1741140000000"}});
    ASSERT_EQ(answer.status, 200);
    const Json &data = answer.body["data"];
    // The key is added to each failure message, since the line number is the same for all three.
    for (const char *key : {"store_name", "store_address", "store_phone"}) {
        ASSERT_TRUE(data[key].is_string()) << key;
        EXPECT_FALSE(data[key].get<std::string>().empty()) << key;
    }
    ASSERT_TRUE(data["point_value"].is_number());
    EXPECT_GT(data["point_value"].get<double>(), 0);
}

TEST_F(CatalogueContract, SuccessSoundIsAShortAudibleMp3) {
    const Answer answer = api.get("/sounds/success.mp3");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "audio/mpeg");

    // Decodes the file with LAME's own decoder, so the test judges the actual sound and not just
    // the header of the answer.
    hip_t decoder = hip_decode_init();
    ASSERT_NE(decoder, nullptr);
    std::vector<unsigned char> mp3(answer.raw.begin(), answer.raw.end());
    // Room for ten seconds: far more than a chime needs.
    std::vector<short> left(44100 * 10), right(44100 * 10);
    // Zeroed at the start, so the sample rate stays 0 unless the decoder recognises a frame
    // header. The check after the loop relies on that.
    mp3data_struct info{};
    // The decoder takes the stream in pieces and gives out whole frames; each piece is drained before the
    // next.
    int samples = 0;
    for (size_t offset = 0; offset < mp3.size(); offset += 512) {
        const size_t piece = std::min<size_t>(512, mp3.size() - offset);
        // The result is the number of samples per channel: above zero for a decoded frame, 0 when
        // more input is needed, and negative for a broken stream.
        int rc = hip_decode1_headers(decoder, mp3.data() + offset, piece, left.data() + samples,
                                     right.data() + samples, &info);
        // Calling again with a length of 0 feeds nothing new and fetches the next frame that is
        // already complete. The extra 1152 is the largest number of samples an MP3 frame has per
        // channel, so there is room for one more frame before the decoder writes it.
        while (rc > 0 && samples + rc + 1152 < static_cast<int>(left.size())) {
            samples += rc;
            rc = hip_decode1_headers(decoder, mp3.data(), 0, left.data() + samples, right.data() + samples,
                                     &info);
        }
        ASSERT_GE(rc, 0);
    }
    hip_decode_exit(decoder);
    ASSERT_GT(info.samplerate, 0);
    ASSERT_GT(samples, 0);
    int peak = 0;
    // Takes the loudest sample of the left channel, which the decoder fills for mono and stereo
    // alike.
    for (int i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(left[static_cast<size_t>(i)])));
    // Samples are counted per channel, so dividing by the rate gives the playing time: 22050
    // samples at 44100 Hz are half a second.
    const double seconds = static_cast<double>(samples) / info.samplerate;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 2.0);
    // Samples have 16 bits and reach 32767 at most, so the loudest one must exceed about nine
    // percent of full scale. A silent file of the right length would fail here.
    EXPECT_GT(peak, 3000) << "the chime must be audible";
}
