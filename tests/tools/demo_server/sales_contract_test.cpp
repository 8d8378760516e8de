// Checkout, idempotent replays, stock and session rules, points, QRIS, reports and cash sessions.
#include "tools/demo_server/demo_server_process.h"

#include <gtest/gtest.h>

#include <QImage>

#include <ZXing/ReadBarcode.h>

#include <map>
#include <thread>

using namespace demotest;

namespace {
// Runs sales, payments and cash sessions against a real demo server and checks the answers
// together with their traces in stock, points and reports. Each test gets a server of its own with
// the same seeded goods and customers, which is why exact figures can be expected. The fixture
// signs in and keeps the catalogue for looking up ids, and saleBody turns lines into the checkout
// request. A sale needs an open cash session, so most tests call openDrawer first. QRIS sales
// begin as pending and end as paid, cancelled or expired, by a control call, a request or the
// server's timers.
struct Line {
    std::int64_t productId;
    int quantity;
    // Left empty, it is sent as null and the line is sold in the base unit.
    std::optional<std::int64_t> unitId;
    // Base units in one sold unit: 24 for a carton of 24 pieces, 1 for the base unit itself.
    double rate = 1;
};

/// A sale body as the online checkout writes it; with a reference, as a queued sale does.
Json saleBody(const std::string &method, const std::vector<Line> &lines, double total, double paid,
              Json customer = nullptr, int redeem = 0, std::optional<std::string> reference = std::nullopt) {
    // Made an array explicitly, so that a sale without lines sends [] and not null.
    Json items = Json::array();
    for (const Line &l : lines)
        items.push_back({{"product_id", l.productId},
                         {"quantity", l.quantity},
                         {"product_unit_id", l.unitId ? Json(*l.unitId) : Json(nullptr)},
                         {"conversion_rate", l.rate}});
    Json body = Json::object();
    if (reference)
        body["client_reference_id"] = *reference;
    body["payment_method"] = method;
    body["discount_amount"] = 0.0;
    body["tax_amount"] = 0.0;
    body["amount_paid"] = paid;
    body["items"] = items;
    // Subtotal and total get the same amount. A test whose points lower the total has to set the
    // higher subtotal afterwards.
    body["subtotal"] = total;
    body["total_amount"] = total;
    body["customer_id"] = customer;
    body["redeem_points"] = redeem;
    // The two shapes differ here: an online sale carries this key as null, a queued one carries
    // its reference instead.
    if (!reference)
        body["offline_customer"] = nullptr;
    return body;
}

class SalesContract : public ::testing::Test {
protected:
    // The default argument makes this the default constructor that the test framework needs, while
    // derived fixtures pass their own server options.
    explicit SalesContract(std::vector<std::string> options = {}) : server(std::move(options)) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(api.signIn());
        const Answer products = api.get("/api/products");
        // A snapshot from before the test's sales, good for ids and units. Its stock figures go
        // stale, so stockOf asks the server again.
        for (const Json &p : products.body["data"])
            catalogue[p["name"].get<std::string>()] = p;
    }

    // An unknown name makes at() throw, which fails the test instead of sending a wrong id.
    std::int64_t idOf(const std::string &name) { return catalogue.at(name)["id"].get<std::int64_t>(); }

    std::int64_t unitOf(const std::string &name, const std::string &abbreviation) {
        for (const Json &u : catalogue.at(name)["units"])
            if (u["abbreviation"] == abbreviation)
                return u["id"].get<std::int64_t>();
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one. The failure is recorded and the 0 only fills the return.
        ADD_FAILURE() << name << " has no unit " << abbreviation;
        return 0;
    }

    // Reads the current stock, in base units. A missing product gives -1, which cannot be mistaken
    // for a sold-out one at 0.
    std::int64_t stockOf(const std::string &name) {
        const Answer products = api.get("/api/products");
        for (const Json &p : products.body["data"])
            if (p["name"] == name)
                return p["stock_quantity"].get<std::int64_t>();
        return -1;
    }

    // Takes the hit whose name matches exactly, as a search may list others too; null if there is
    // none.
    Json customer(const std::string &name) {
        const Answer found = api.get("/api/customers/search", {{"q", name}});
        for (const Json &c : found.body["data"])
            if (c["name"] == name)
                return c;
        return nullptr;
    }

    Json summary() { return api.get("/api/sales/summary").body["data"]; }

    // A failed assertion leaves only this helper, so the test goes on without a drawer and its
    // checkouts fail as well.
    void openDrawer(double amount = 100000) {
        const Answer answer = api.post("/api/cash-session/open", {{"opening_balance", amount}});
        ASSERT_EQ(answer.status, 201) << answer.raw;
    }

    std::string status(const std::string &invoice) {
        return api.get("/api/sales/status/" + invoice).body["data"]["status"].get<std::string>();
    }

    // Declared before the client, whose initialiser reads the port.
    DemoServerProcess server;
    ApiClient api{server.port()};
    std::map<std::string, Json> catalogue;
};
} // namespace

TEST_F(SalesContract, CheckoutNeedsAnOpenCashSession) {
    // The same body is posted three times: without a session, with one, and by another user. Only
    // the session differs, so it alone decides the outcome.
    const Json body = saleBody("cash", {{idOf("Gula Pasir 1 kg"), 1, std::nullopt}}, 17500, 20000);
    const Answer refused = api.post("/api/checkout", body);
    EXPECT_NE(refused.status, 201);
    ASSERT_TRUE(refused.body["message"].is_string());
    // The exact refusal code is left open, but the message must name the cash session, which rules
    // out a refusal for some other reason.
    EXPECT_NE(refused.body["message"].get<std::string>().find("sesi kasir"), std::string::npos);
    EXPECT_EQ(stockOf("Gula Pasir 1 kg"), 25);
    EXPECT_EQ(summary()["total_transactions"], 0);

    EXPECT_NE(api.post("/api/cash-session/close", {{"closing_balance", 1000.0}}).status, 200)
        << "nothing to close yet";
    openDrawer();
    // A second opening must be refused while the first session is still open.
    const Answer twice = api.post("/api/cash-session/open", {{"opening_balance", 5000.0}});
    EXPECT_NE(twice.status, 201);
    EXPECT_NE(twice.status, 200);
    EXPECT_TRUE(twice.body["message"].is_string());
    EXPECT_EQ(api.post("/api/checkout", body).status, 201);

    // The drawer belongs to the cashier who opened it.
    ApiClient admin(server.port());
    // The password alone brings only a challenge. The challenge and the code together are then
    // exchanged for the token.
    const Answer adminLogin = admin.post(
        "/api/login",
        {{"login", "admin@demo.test"}, {"password", "admin123"}, {"device_name", "Windows-ADMIN-11112222"}});
    ASSERT_EQ(adminLogin.status, 200);
    // The server prints the code to its output, and the regex captures the six digits. The wait is
    // needed because that output comes from another process and may arrive after the answer.
    const auto code = server.waitForOutput(std::regex(R"(2FA code for admin@demo\.test: (\d{6}))"),
                                           std::chrono::seconds(5));
    ASSERT_TRUE(code);
    const Answer verified =
        admin.post("/api/2fa/verify", {{"challenge", adminLogin.body["challenge"]}, {"code", *code}});
    ASSERT_EQ(verified.status, 200);
    admin.setToken(verified.body["data"]["token"].get<std::string>());
    // The cashier's drawer is open at this moment, yet the admin has neither a summary nor the
    // right to sell from it.
    EXPECT_NE(admin.get("/api/cash-session/summary").status, 200);
    EXPECT_NE(admin.post("/api/checkout", body).body["message"].get<std::string>().find("sesi kasir"),
              std::string::npos);
}

TEST_F(SalesContract, CashSaleRecordsInvoiceChangeAndLinesInEveryReport) {
    openDrawer();
    const std::int64_t carton = unitOf("Teh Botol Manis 450 ml", "dus");
    // One carton at 120000 and two bags of sugar at 17500 make 155000; of the 200000 paid, 45000
    // is change.
    const Answer sale = api.post("/api/checkout", saleBody("cash",
                                                           {{idOf("Teh Botol Manis 450 ml"), 1, carton, 24.0},
                                                            {idOf("Gula Pasir 1 kg"), 2, std::nullopt}},
                                                           155000, 200000));
    ASSERT_EQ(sale.status, 201) << sale.raw;
    const Json &data = sale.body["data"];
    ASSERT_TRUE(data["invoice_number"].is_string());
    EXPECT_TRUE(
        std::regex_match(data["invoice_number"].get<std::string>(), std::regex(R"(INV-\d{8}-\d{4})")));
    EXPECT_EQ(data["amount_paid"], 200000);
    EXPECT_EQ(data["change"], 45000);
    // Stock falls by the 24 pieces in the carton, while the sale's own line below keeps the
    // quantity 1 as it was sold.
    EXPECT_EQ(stockOf("Teh Botol Manis 450 ml"), 72 - 24);
    EXPECT_EQ(stockOf("Gula Pasir 1 kg"), 25 - 2);

    // The detail is looked up by the numeric id, the payment status elsewhere by the invoice
    // number.
    const Answer detail = api.get("/api/sales/" + std::to_string(data["id"].get<std::int64_t>()));
    ASSERT_EQ(detail.status, 200) << detail.raw;
    EXPECT_EQ(detail.body["status"], "success");
    const Json &sold = detail.body["data"];
    EXPECT_EQ(sold["invoice_number"], data["invoice_number"]);
    for (const char *key :
         {"subtotal", "discount_amount", "tax_amount", "total_amount", "amount_paid", "change"})
        EXPECT_TRUE(sold[key].is_number()) << key;
    EXPECT_EQ(sold["payment_method"], "cash");
    EXPECT_TRUE(sold["customer"].is_null());
    ASSERT_EQ(sold["items"].size(), 2u);
    EXPECT_EQ(sold["items"][0]["product_name"], "Teh Botol Manis 450 ml");
    EXPECT_EQ(sold["items"][0]["quantity"], 1);
    EXPECT_EQ(sold["items"][0]["selling_price"], 120000) << "a carton costs 24 pieces";
    EXPECT_EQ(sold["items"][0]["subtotal"], 120000);
    EXPECT_EQ(sold["items"][1]["quantity"], 2);
    EXPECT_EQ(sold["items"][1]["subtotal"], 35000);

    const Answer history = api.get("/api/sales");
    ASSERT_EQ(history.status, 200);
    ASSERT_TRUE(history.body["data"].is_array());
    // The newest sale comes first, so the one just made stands before the seeded ones.
    const Json &latest = history.body["data"][0];
    EXPECT_EQ(latest["id"], data["id"]);
    EXPECT_EQ(latest["user"]["name"], "Sari Wulandari");
    EXPECT_TRUE(isIsoDateTime(latest["created_at"]));
    EXPECT_EQ(latest["total_amount"], 155000);
    EXPECT_EQ(latest["items"][1]["product_name"], "Gula Pasir 1 kg");
    EXPECT_GT(history.body["data"].size(), 20u) << "the seeded weeks are listed too";

    // The summary holds just this sale although the history lists more than 20, so seeded sales
    // must not leak into it.
    const Json today = summary();
    EXPECT_EQ(today["total_sales"], 155000);
    EXPECT_EQ(today["total_transactions"], 1);
    ASSERT_EQ(today["recent_sales"].size(), 1u);
    EXPECT_EQ(today["recent_sales"][0]["invoice_number"], data["invoice_number"]);
    EXPECT_TRUE(isIsoDateTime(today["recent_sales"][0]["created_at"]));
    EXPECT_EQ(today["recent_sales"][0]["total_amount"], 155000);

    EXPECT_EQ(api.get("/api/sales/999999").status, 404);
}

TEST_F(SalesContract, StockIsCheckedInBaseUnitsAndARefusalRecordsNothing) {
    openDrawer();
    const std::int64_t water = idOf("Air Mineral 600 ml");
    const std::int64_t carton = unitOf("Air Mineral 600 ml", "dus");
    struct Row {
        std::string what;
        std::vector<Line> lines;
    };
    // The sums behind the rows: 4 against 3, 11 x 24 = 264 against 240, and 10 x 24 + 1 = 241
    // against 240. In the third row each line would fit alone, so the server has to add up the
    // lines of a product before comparing.
    const std::vector<Row> refused{
        {"four of a product with three", {{idOf("Keripik Singkong Balado 140 g"), 4, std::nullopt}}},
        {"eleven cartons of 24 from 240 pieces", {{water, 11, carton, 24.0}}},
        {"two lines that together exceed the stock", {{water, 10, carton, 24.0}, {water, 1, std::nullopt}}},
        {"a sold-out product", {{idOf("Kornet Sapi 198 g"), 1, std::nullopt}}},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.what);
        const Answer answer = api.post("/api/checkout", saleBody("cash", row.lines, 1000000, 1000000));
        EXPECT_NE(answer.status, 201);
        ASSERT_TRUE(answer.body["message"].is_string());
        // Lower case makes the search independent of how the message is capitalised.
        const QString message = QString::fromStdString(answer.body["message"].get<std::string>()).toLower();
        EXPECT_TRUE(message.contains("stok")) << answer.raw;
    }
    // The stock is read after all four refusals, so a partial deduction by any of them would show
    // here.
    EXPECT_EQ(stockOf("Keripik Singkong Balado 140 g"), 3);
    EXPECT_EQ(stockOf("Air Mineral 600 ml"), 240);
    EXPECT_EQ(summary()["total_transactions"], 0);

    // The boundary case: 10 x 24 = 240 takes the last piece and must still be accepted.
    const Answer exact =
        api.post("/api/checkout", saleBody("cash", {{water, 10, carton, 24.0}}, 840000, 840000));
    EXPECT_EQ(exact.status, 201) << exact.raw;
    EXPECT_EQ(stockOf("Air Mineral 600 ml"), 0);
}

TEST_F(SalesContract, ReplayedClientReferenceReturnsTheFirstResultAndRecordsOnce) {
    openDrawer();
    // The reference marks the sale as queued. It is how the server can recognise a repeat of a
    // sale that it has already recorded.
    const Json queued =
        saleBody("cash", {{idOf("Mi Instan Goreng 85 g"), 3, unitOf("Mi Instan Goreng 85 g", "pcs")}}, 10500,
                 20000, nullptr, 0, "7d1f2c9a-4b7e-4f0e-9d1a-2f6a8c3b5e71");
    const Answer first = api.post("/api/checkout", queued);
    ASSERT_EQ(first.status, 201) << first.raw;
    const Answer replay = api.post("/api/checkout", queued);
    // Either success code will do, but the body must equal the first one completely, invoice
    // number included.
    EXPECT_TRUE(replay.status == 200 || replay.status == 201) << replay.raw;
    EXPECT_EQ(replay.body, first.body);
    // Three pieces are gone, not six: the replay took nothing from stock.
    EXPECT_EQ(stockOf("Mi Instan Goreng 85 g"), 120 - 3);
    EXPECT_EQ(summary()["total_transactions"], 1);

    // A late repeat, after the drawer was closed, still gets the same answer.
    ASSERT_EQ(api.post("/api/cash-session/close", {{"closing_balance", 110500.0}}).status, 200);
    // No session is open now, so the known reference has to be recognised before the session rule
    // is applied. Otherwise a sale already recorded would be refused on its repeat.
    const Answer late = api.post("/api/checkout", queued);
    EXPECT_TRUE(late.status == 200 || late.status == 201) << late.raw;
    EXPECT_EQ(late.body["data"]["invoice_number"], first.body["data"]["invoice_number"]);
    EXPECT_EQ(summary()["total_transactions"], 1);

    // Another reference is another sale.
    openDrawer();
    // Only the reference changes. Equal goods and amounts must not be enough to make a sale count
    // as a repeat.
    Json other = queued;
    other["client_reference_id"] = "0c4b2f8e-3a71-4d5e-8b9c-1e2f3a4b5c6d";
    const Answer second = api.post("/api/checkout", other);
    ASSERT_EQ(second.status, 201);
    EXPECT_NE(second.body["data"]["invoice_number"], first.body["data"]["invoice_number"]);
    EXPECT_EQ(stockOf("Mi Instan Goreng 85 g"), 120 - 6);
}

TEST_F(SalesContract, MalformedSalesGetFieldErrors) {
    openDrawer();
    const std::int64_t sugar = idOf("Gula Pasir 1 kg");
    struct Row {
        std::string field;
        Json body;
    };
    // Each row names the field that must be blamed, with lines counted from 0. The less obvious
    // ones: a unit that belongs to another product, 10000 paid for 17500, points without a
    // customer to take them from, and a customer id that does not exist.
    const std::vector<Row> rows{
        {"items", saleBody("cash", {}, 0, 0)},
        {"items.0.product_id", saleBody("cash", {{99999, 1, std::nullopt}}, 1000, 1000)},
        {"items.0.quantity", saleBody("cash", {{sugar, 0, std::nullopt}}, 1000, 1000)},
        {"items.0.product_unit_id",
         saleBody("cash", {{sugar, 1, unitOf("Air Mineral 600 ml", "dus"), 24}}, 1000, 1000)},
        {"amount_paid", saleBody("cash", {{sugar, 1, std::nullopt}}, 17500, 10000)},
        {"payment_method", saleBody("transfer", {{sugar, 1, std::nullopt}}, 17500, 17500)},
        {"redeem_points", saleBody("cash", {{sugar, 1, std::nullopt}}, 17500, 17500, nullptr, 5)},
        {"customer_id", saleBody("cash", {{sugar, 1, std::nullopt}}, 17500, 17500, 99999)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.field);
        const Answer answer = api.post("/api/checkout", row.body);
        // An assertion in the test body ends the whole test, so the rows after a wrong status are
        // not tried.
        ASSERT_EQ(answer.status, 422) << answer.raw;
        EXPECT_TRUE(answer.body["errors"][row.field].is_array()) << answer.raw;
    }
    EXPECT_EQ(stockOf("Gula Pasir 1 kg"), 25);
    // Text that cannot be parsed has no fields to blame and gets 400 instead of 422. It is sent
    // raw because a Json value cannot hold it.
    EXPECT_EQ(api.postRaw("/api/checkout", "{not json").status, 400);
}

TEST_F(SalesContract, PointsAreEarnedPerSaleAndSpentWithRedeemPoints) {
    openDrawer();
    const Json budi = customer("Budi Hartono");
    ASSERT_EQ(budi["points"], 120);
    // 20 points at Rp 100 take Rp 2.000 off a Rp 35.000 sale: Rp 33.000 due, 3 points earned.
    Json body = saleBody("cash", {{idOf("Gula Pasir 1 kg"), 2, std::nullopt}}, 33000, 50000, budi["id"], 20);
    // saleBody wrote the reduced 33000 here too; the subtotal has to be the price before the
    // points are taken off.
    body["subtotal"] = 35000.0;
    const Answer sale = api.post("/api/checkout", body);
    ASSERT_EQ(sale.status, 201) << sale.raw;
    EXPECT_EQ(sale.body["data"]["points_earned"], 3);
    EXPECT_EQ(customer("Budi Hartono")["points"], 120 - 20 + 3);

    // 103 points are left, so 500 cannot be spent, and the refusal must leave the balance
    // untouched.
    const Answer tooMany =
        api.post("/api/checkout",
                 saleBody("cash", {{idOf("Gula Pasir 1 kg"), 1, std::nullopt}}, 0, 0, budi["id"], 500));
    ASSERT_EQ(tooMany.status, 422);
    EXPECT_TRUE(tooMany.body["errors"]["redeem_points"].is_array());
    EXPECT_EQ(customer("Budi Hartono")["points"], 103);
}

TEST_F(SalesContract, QrisSaleWaitsForPaymentThenReportsPaid) {
    openDrawer();
    const Answer sale = api.post(
        "/api/checkout", saleBody("qris", {{idOf("Roti Isi Cokelat"), 2, std::nullopt}}, 12000, 12000));
    ASSERT_EQ(sale.status, 201) << sale.raw;
    const std::string invoice = sale.body["data"]["invoice_number"].get<std::string>();
    ASSERT_TRUE(sale.body["data"]["qr_url"].is_string());
    const std::string qrUrl = sale.body["data"]["qr_url"].get<std::string>();
    // The address must be absolute and on this server. The slash in the prefix keeps a longer port
    // number from matching by chance.
    ASSERT_EQ(qrUrl.rfind(server.baseUrl() + "/", 0), 0u) << qrUrl;

    // The client takes a path, so the base address is cut off.
    const Answer picture = api.get(qrUrl.substr(server.baseUrl().size()));
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(picture.contentType, "image/png");
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar *>(picture.raw.data()),
                                   static_cast<int>(picture.raw.size()), "PNG"));
    // The reader is told to expect Lum, one grey byte for each pixel, so the picture has to be
    // brought into that layout first.
    image = image.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads its rows to a multiple of 4 bytes, so the real row length is passed along: at a
    // width of 101 a row takes 104 bytes, and without it each row would be read shifted.
    const auto decoded = ZXing::ReadBarcode({image.constBits(), image.width(), image.height(),
                                             ZXing::ImageFormat::Lum, int(image.bytesPerLine())});
    ASSERT_TRUE(decoded.isValid());
    EXPECT_NE(decoded.text().find(invoice), std::string::npos);
    // In the payment code's format this is tag 58 for the country, length 02 and the value ID.
    EXPECT_NE(decoded.text().find("5802ID"), std::string::npos) << "an Indonesian QRIS payload";

    const Answer pending = api.get("/api/sales/status/" + invoice);
    ASSERT_EQ(pending.status, 200);
    EXPECT_EQ(pending.body["data"]["status"], "pending");
    EXPECT_EQ(summary()["total_transactions"], 0) << "an unpaid QRIS sale is not turnover yet";

    ApiClient control(server.port());
    // Plays the customer's part by marking the invoice as paid; no real payment service is
    // involved.
    ASSERT_EQ(control.post("/control/qris/pay", {{"invoice_number", invoice}}).status, 200);
    EXPECT_EQ(status(invoice), "paid");
    EXPECT_EQ(summary()["non_cash_sales"], 12000);

    // Cancelling too late is no error: the request succeeds, but "cancelled" is false and the sale
    // stays paid. A caller must read that flag and not the status code.
    const Answer cancel = api.post("/api/payment/qris/cancel", {{"invoice_number", invoice}});
    ASSERT_EQ(cancel.status, 200);
    EXPECT_EQ(cancel.body["status"], "success");
    EXPECT_EQ(cancel.body["cancelled"], false);
    EXPECT_EQ(status(invoice), "paid");
}

TEST_F(SalesContract, CancellingAPendingQrisPaymentGivesBackGoodsAndPoints) {
    openDrawer();
    const Json dewi = customer("Dewi Lestari");
    const Answer sale =
        api.post("/api/checkout", saleBody("qris", {{idOf("Beras Premium 5 kg"), 2, std::nullopt}}, 140000,
                                           140000, dewi["id"], 40));
    ASSERT_EQ(sale.status, 201) << sale.raw;
    const std::string invoice = sale.body["data"]["invoice_number"].get<std::string>();
    // Goods and points are taken at checkout, while the payment is still pending, so nobody else
    // can be sold the same stock. That is why a cancellation has to give both back.
    EXPECT_EQ(stockOf("Beras Premium 5 kg"), 16);
    EXPECT_EQ(customer("Dewi Lestari")["points"], 480 - 40);

    const Answer cancel = api.post("/api/payment/qris/cancel", {{"invoice_number", invoice}});
    ASSERT_EQ(cancel.status, 200) << cancel.raw;
    EXPECT_EQ(cancel.body["status"], "success");
    EXPECT_EQ(cancel.body["cancelled"], true);
    EXPECT_EQ(status(invoice), "cancelled");
    EXPECT_EQ(stockOf("Beras Premium 5 kg"), 18);
    EXPECT_EQ(customer("Dewi Lestari")["points"], 480);

    // A repeated cancellation finds nothing pending and answers false; an invoice that was never
    // issued gets 404.
    EXPECT_EQ(api.post("/api/payment/qris/cancel", {{"invoice_number", invoice}}).body["cancelled"], false);
    EXPECT_EQ(api.post("/api/payment/qris/cancel", {{"invoice_number", "INV-00000000-0000"}}).status, 404);
    EXPECT_EQ(summary()["total_transactions"], 0);
}

TEST_F(SalesContract, CashSessionSummaryAddsUpTheDrawer) {
    openDrawer(100000);
    // The customer hands over 50000 for 35000. Only the 35000 stays in the drawer, and the
    // expected cash below counts on that.
    ASSERT_EQ(api.post("/api/checkout",
                       saleBody("cash", {{idOf("Gula Pasir 1 kg"), 2, std::nullopt}}, 35000, 50000))
                  .status,
              201);
    const Answer qris = api.post("/api/checkout",
                                 saleBody("qris", {{idOf("Jus Jambu 250 ml"), 2, std::nullopt}}, 9000, 9000));
    ASSERT_EQ(qris.status, 201);
    const std::string invoice = qris.body["data"]["invoice_number"].get<std::string>();

    // A pending QRIS payment blocks the closing, and the message names its invoice so that the
    // cashier can settle it.
    const Answer blocked = api.post("/api/cash-session/close", {{"closing_balance", 130000.0}});
    EXPECT_NE(blocked.status, 200) << "a payment is still waiting";
    EXPECT_NE(blocked.body["message"].get<std::string>().find(invoice), std::string::npos);
    ApiClient control(server.port());
    ASSERT_EQ(control.post("/control/qris/pay", {{"invoice_number", invoice}}).status, 200);

    const Answer open = api.get("/api/cash-session/summary");
    ASSERT_EQ(open.status, 200);
    EXPECT_EQ(open.body["status"], "success");
    // Expected cash is 100000 + 35000 = 135000; the 9000 paid by QRIS counts as a transaction but
    // not as cash. The closing fields are present as null while the session is open.
    const Json expectedOpen{{"opening_balance", 100000}, {"cash_sales", 35000},
                            {"non_cash_sales", 9000},    {"transaction_count", 2},
                            {"expected_cash", 135000},   {"closing_balance", nullptr},
                            {"difference", nullptr},     {"closed_at", nullptr}};
    // Compared key by key, so the answer may hold further fields, such as the opening time checked
    // next.
    for (const auto &[key, value] : expectedOpen.items())
        EXPECT_EQ(open.body["data"][key], value) << key;
    EXPECT_TRUE(isIsoDateTime(open.body["data"]["opened_at"]));

    // The counted 130000 is 5000 short of the expected 135000. The difference is counted minus
    // expected, so a shortage is negative.
    const Answer close = api.post("/api/cash-session/close", {{"closing_balance", 130000.0}});
    ASSERT_EQ(close.status, 200) << close.raw;
    // After closing, the summary still shows the closed session, until the next opening replaces
    // it with a fresh one.
    const Answer closed = api.get("/api/cash-session/summary");
    ASSERT_EQ(closed.status, 200);
    EXPECT_TRUE(isIsoDateTime(closed.body["data"]["closed_at"]));
    EXPECT_EQ(closed.body["data"]["closing_balance"], 130000);
    EXPECT_EQ(closed.body["data"]["expected_cash"], 135000);
    EXPECT_EQ(closed.body["data"]["difference"], -5000);

    const Answer reopened = api.post("/api/cash-session/open", {{"opening_balance", 50000.0}});
    ASSERT_EQ(reopened.status, 201);
    const Json fresh = api.get("/api/cash-session/summary").body["data"];
    EXPECT_TRUE(fresh["closed_at"].is_null());
    EXPECT_EQ(fresh["transaction_count"], 0);
}

TEST_F(SalesContract, CashSessionAmountsAreValidated) {
    // The three cases are a missing amount, one that is text and one below zero. None may open a
    // session.
    for (const Json &body :
         {Json::object(), Json{{"opening_balance", "lima"}}, Json{{"opening_balance", -1.0}}}) {
        SCOPED_TRACE(body.dump());
        const Answer answer = api.post("/api/cash-session/open", body);
        ASSERT_EQ(answer.status, 422);
        EXPECT_TRUE(answer.body["errors"]["opening_balance"].is_array());
    }
}

namespace {
// Payments are settled by the server after one second. The expiry of 30 seconds lies far behind
// that, so it cannot come first.
class TimedQris : public SalesContract {
protected:
    TimedQris() : SalesContract({"--qris-paid-after", "1", "--qris-expires-after", "30"}) {}
};

// Payments expire after one second, and no automatic payment is configured that could come before.
class ExpiringQris : public SalesContract {
protected:
    ExpiringQris() : SalesContract({"--qris-expires-after", "1"}) {}
};

// Asks every 200 ms for up to 15 seconds and returns false if the wanted status has not appeared.
// It suits only a status that lasts, as one that comes and goes between two reads would be missed.
bool waitForStatus(const std::function<std::string()> &read, const std::string &wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        if (read() == wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}
} // namespace

TEST_F(TimedQris, PendingPaymentBecomesPaidAfterTheConfiguredTimeAndEarnsPoints) {
    openDrawer();
    const Json rina = customer("Rina Kusuma");
    const Answer sale =
        api.post("/api/checkout",
                 saleBody("qris", {{idOf("Minyak Goreng 2 L"), 1, std::nullopt}}, 36000, 36000, rina["id"]));
    ASSERT_EQ(sale.status, 201) << sale.raw;
    const std::string invoice = sale.body["data"]["invoice_number"].get<std::string>();
    // Nobody calls the control endpoint here; the change has to come from the server's own timer.
    EXPECT_TRUE(waitForStatus([&] { return status(invoice); }, "paid"));
    // Payment by timer must credit the points as well: 12 before and 3 for this sale.
    EXPECT_EQ(customer("Rina Kusuma")["points"], 12 + 3);
}

TEST_F(ExpiringQris, UnpaidPaymentExpiresAndGivesBackTheGoods) {
    openDrawer();
    const Answer sale = api.post(
        "/api/checkout", saleBody("qris", {{idOf("Kecap Manis 520 ml"), 5, std::nullopt}}, 112500, 112500));
    ASSERT_EQ(sale.status, 201) << sale.raw;
    const std::string invoice = sale.body["data"]["invoice_number"].get<std::string>();
    // The sale takes all five bottles, so the return to 5 after expiry can come only from the
    // goods given back.
    EXPECT_EQ(stockOf("Kecap Manis 520 ml"), 0);
    EXPECT_TRUE(waitForStatus([&] { return status(invoice); }, "expired"));
    EXPECT_EQ(stockOf("Kecap Manis 520 ml"), 5);
    // An expired payment is no longer pending, so there is nothing left to cancel.
    EXPECT_EQ(api.post("/api/payment/qris/cancel", {{"invoice_number", invoice}}).body["cancelled"], false);
}
