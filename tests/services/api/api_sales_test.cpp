/*
 * Pins down what the sales, QRIS and cash session calls of ApiService send and what they make of
 * the server's answers. Apart from the body builder test, which needs no server, the tests script
 * an answer on the fixture's fake server, run the call to its end and compare the result or the
 * recorded request with a literal text. In the tables one row states one rule: this status and
 * body must give that result. The checkout tests share one sample sale and two expected bodies, so
 * a changed sample value has to be changed in those texts as well.
 */
#include "support/api_fixture.h"

namespace {

class SalesTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // Has to follow the base setup; CheckoutSendsTheOnlineBody expects this token back as
        // "Bearer tok".
        setToken(QStringLiteral("tok"));
    }

    // Two lines: 2 cartons of 12 (unit 31) of product 5, and 1 piece of product 7 that has no units.
    static ApiService::Sale cashSale() {
        ApiService::Sale sale;
        // The values are product, quantity, unit and conversion rate. A line without a unit must
        // still carry the key, written as null, and its rate is 1.0.
        sale.lines = {{5, 2, 31, 12.0}, {7, 1, std::nullopt, 1.0}};
        sale.customerId = 15;
        sale.paymentMethod = QStringLiteral("cash");
        sale.redeemPoints = 20;
        // The amounts agree with each other: 90000 - 5000 + 9350.5 = 94350.5, and 100000 paid
        // leaves the 5649.5 of change that CheckoutTable answers with. All five differ, so two
        // swapped arguments in a checkout call would change the body and fail the comparison.
        sale.amountPaid = 100000;
        sale.discountAmount = 5000;
        sale.subtotal = 90000;
        sale.taxAmount = 9350.5;
        sale.totalAmount = 94350.5;
        return sale;
    }
};

// The adjacent literals join into one text without line breaks. It is compared as text, not as
// JSON, so key order counts, and so does the fraction on whole amounts: 5000.0 and 5000 are
// different here. Quantities, ids and points stay integers.
const char *onlineBody =
    R"({"payment_method":"cash","discount_amount":5000.0,"tax_amount":9350.5,"amount_paid":100000.0,)"
    R"("items":[{"product_id":5,"quantity":2,"product_unit_id":31,"conversion_rate":12.0},)"
    R"({"product_id":7,"quantity":1,"product_unit_id":null,"conversion_rate":1.0}],)"
    R"("subtotal":90000.0,"total_amount":94350.5,"customer_id":15,"redeem_points":20,"offline_customer":null})";

// Differs from onlineBody in more than the leading reference: the items come last, each item has
// its rate before its unit, and there is no offline_customer key.
const char *queuedBody =
    R"({"client_reference_id":"0b7e6f2a-3c1d-4e5f-9a8b-7c6d5e4f3a2b","payment_method":"cash",)"
    R"("discount_amount":5000.0,"tax_amount":9350.5,"amount_paid":100000.0,"subtotal":90000.0,)"
    R"("total_amount":94350.5,"customer_id":15,"redeem_points":20,)"
    R"("items":[{"product_id":5,"quantity":2,"conversion_rate":12.0,"product_unit_id":31},)"
    R"({"product_id":7,"quantity":1,"conversion_rate":1.0,"product_unit_id":null}]})";

// The same value is written inside queuedBody, so the two must change together.
const QString reference = QStringLiteral("0b7e6f2a-3c1d-4e5f-9a8b-7c6d5e4f3a2b");

TEST_F(SalesTest, BodyBuildersWriteTheExactTexts) {
    // The left side is a std::string, so the characters are compared and not the pointers.
    EXPECT_EQ(ApiService::encodeBody(ApiService::checkoutBody(cashSale())).toStdString(), onlineBody);
    EXPECT_EQ(ApiService::encodeBody(ApiService::queuedSaleBody(cashSale(), reference)).toStdString(),
              queuedBody);

    // A sale without a customer keeps both keys in the queued body: the customer becomes null and
    // the points become 0.
    ApiService::Sale noCustomer = cashSale();
    noCustomer.customerId.reset();
    noCustomer.redeemPoints = 0;
    const Json body = ApiService::queuedSaleBody(noCustomer, reference);
    EXPECT_TRUE(body["customer_id"].is_null());
    // Comparing the dumped text also tells the integer 0 from 0.0, which a numeric comparison
    // would take as equal.
    EXPECT_EQ(body["redeem_points"].dump(), "0");
}

TEST_F(SalesTest, CheckoutSendsTheOnlineBody) {
    server.on("POST", "/api/checkout", 201, R"({"data":{"invoice_number":"INV-1"}})");
    // checkout takes the fields one by one, and several neighbours are plain amounts, so the
    // compiler would not notice a wrong order. The exact body comparison below does.
    const ApiService::Sale sale = cashSale();
    (void)QCoro::waitFor(api().checkout(sale.lines, sale.customerId, sale.paymentMethod,
                                              sale.redeemPoints, sale.amountPaid, sale.discountAmount,
                                              sale.subtotal, sale.taxAmount, sale.totalAmount));
    const auto request = onlyRequestTo("/api/checkout");
    EXPECT_EQ(request.method, "POST");
    // No reference was passed, so the body must have no client_reference_id.
    EXPECT_EQ(request.body, onlineBody);
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
}

TEST_F(SalesTest, QueuedSaleIsSentUnchangedAfterBeingStoredAsText) {
    // The queue keeps the body as JSON text; what comes back out of it must reach the server byte for byte.
    const std::string stored = ApiService::queuedSaleBody(cashSale(), reference).dump();
    server.on("POST", "/api/checkout", 201, R"({"data":{"invoice_number":"INV-2"}})");
    (void)QCoro::waitFor(api().syncOfflineCheckout(Json::parse(stored)));
    // This holds only if parsing and encoding again keep the key order and the number kinds: 12.0
    // must not come back as 12, nor 20 as 20.0.
    EXPECT_EQ(onlyRequestTo("/api/checkout").body, queuedBody);
}

// Without a reference only 201 means a recorded sale; a 200 is a failure even when it carries
// data. A successful result keeps just the data, which is null when the answer has none. A 422
// ignores the server's message and prints errors as unquoted text in the server's order, so z
// stays before a, and absent errors print as null. Lists and HTML do not count as checkout
// answers, whatever the status.
TEST_F(SalesTest, CheckoutTable) {
    const ApiService::Sale sale = cashSale();
    expectTable(
        "POST", "/api/checkout",
        [this, &sale] {
            // The lambda is not a coroutine itself, it only hands on the task, and the table runs
            // inside this test, so capturing the local sale by reference is enough.
            return api().checkout(sale.lines, sale.customerId, sale.paymentMethod, sale.redeemPoints,
                                        sale.amountPaid, sale.discountAmount, sale.subtotal, sale.taxAmount,
                                        sale.totalAmount);
        },
        {
            {"cash sale", 201,
             R"({"message":"ok","data":{"invoice_number":"INV-1","amount_paid":100000,"change":5649.5}})",
             R"({"success":true,"data":{"invoice_number":"INV-1","amount_paid":100000,"change":5649.5}})"},
            {"qris sale", 201, R"({"data":{"invoice_number":"INV-2","qr_url":"https://x/qr.png"}})",
             R"({"success":true,"data":{"invoice_number":"INV-2","qr_url":"https://x/qr.png"}})"},
            {"201 without data", 201, R"({})", R"({"success":true,"data":null})"},
            {"200 is a failure", 200, R"({"message":"Transaksi sudah diproses","data":{}})",
             R"({"success":false,"message":"Transaksi sudah diproses"})"},
            {"200 without message", 200, R"({"data":{}})", R"({"success":false,"message":"Checkout gagal"})"},
            {"422 one field", 422,
             R"({"message":"x","errors":{"items.0.quantity":["Stok tidak mencukupi"]}})",
             R"({"success":false,"message":"Validasi gagal: {items.0.quantity: [Stok tidak mencukupi]}"})"},
            {"422 mixed values in the server's order", 422,
             R"({"errors":{"z":[1,2.5,true,null],"a":{"b":"c"}}})",
             R"({"success":false,"message":"Validasi gagal: {z: [1, 2.5, true, null], a: {b: c}}"})"},
            {"422 without errors", 422, R"({"message":"x"})",
             R"({"success":false,"message":"Validasi gagal: null"})"},
            {"400 cash session closed", 400, R"({"message":"Sesi kasir belum dibuka"})",
             R"({"success":false,"message":"Sesi kasir belum dibuka"})"},
            {"201 bare list", 201, R"([])", unexpected(201)},
            {"HTML", 500, "<html/>", unreadable(500), "text/html"},
        });
}

// With a reference, a repeated request may be answered with 200 and the sale recorded the first
// time, and that is a success. The status alone does not decide it: a 200 whose data is empty
// stays a failure, as it is without a reference.
TEST_F(SalesTest, ACheckoutSentUnderAReferenceTakesTheRepeatAnswerAsTheRecordedSale) {
    const ApiService::Sale sale = cashSale();
    const QString ref = QStringLiteral("5b0c7e1a-9d2f-4c1b-8a3e-2f6d7c8b9a01");
    expectTable(
        "POST", "/api/checkout",
        [this, &sale, &ref] {
            // The reference is the last argument and may be left out, as CheckoutTable does.
            return api().checkout(sale.lines, sale.customerId, sale.paymentMethod, sale.redeemPoints,
                                  sale.amountPaid, sale.discountAmount, sale.subtotal, sale.taxAmount,
                                  sale.totalAmount, ref);
        },
        {
            {"first time", 201, R"({"data":{"invoice_number":"INV-1"}})",
             R"({"success":true,"data":{"invoice_number":"INV-1"}})"},
            {"again: the first sale", 200, R"({"success":true,"data":{"invoice_number":"INV-1","change":0}})",
             R"({"success":true,"data":{"invoice_number":"INV-1","change":0}})"},
            {"200 without a sale is still a failure", 200, R"({"message":"Transaksi sudah diproses","data":{}})",
             R"({"success":false,"message":"Transaksi sudah diproses"})"},
        });
    // The rows send the same sale under the same reference, so the first request can stand for
    // them all.
    const Json body = Json::parse(server.requestsTo("/api/checkout").front().body);
    // The reference is written as the first key, as in queuedBody.
    EXPECT_EQ(body.begin().key(), "client_reference_id");
    EXPECT_EQ(body["client_reference_id"], ref.toStdString());
}

// Unlike checkout, this call takes 200 and 201 alike as sent and puts the whole answer under data.
// That is why an answer which has a data key of its own comes back as data inside data.
TEST_F(SalesTest, SyncOfflineCheckoutTable) {
    // One payload serves all the rows; syncOfflineCheckout gets it ready made and does not build
    // it from a sale.
    const Json payload = ApiService::queuedSaleBody(cashSale(), reference);
    expectTable("POST", "/api/checkout", [this, &payload] { return api().syncOfflineCheckout(payload); },
                {
                    {"201", 201, R"({"data":{"invoice_number":"INV-9"}})",
                     R"({"success":true,"data":{"data":{"invoice_number":"INV-9"}}})"},
                    {"200 counts as sent", 200, R"({"message":"Sudah tercatat"})",
                     R"({"success":true,"data":{"message":"Sudah tercatat"}})"},
                    // Only an object is a recorded sale: a list or a bare value leaves the sale queued.
                    {"201 list", 201, R"([])", unexpected(201)},
                    {"200 text", 200, R"("ok")", unexpected(200)},
                    {"201 null", 201, R"(null)", unexpected(201)},
                    {"422 stock", 422, R"({"message":"Stok Kopi tidak mencukupi"})",
                     R"({"success":false,"message":"Stok Kopi tidak mencukupi"})"},
                    {"500", 500, R"({})", R"({"success":false,"message":"Gagal sinkronisasi"})"},
                    {"500 list", 500, R"([])", unexpected(500)},
                    {"201 HTML", 201, "<html/>", unreadable(201), "text/html"},
                });
}

// The sale is taken from data if that holds something, otherwise the whole answer is the sale. A
// null counts as absent, so the "data null" row returns the outer object, with its null data still
// in it.
TEST_F(SalesTest, CheckSaleStatusTable) {
    expectTable(
        "GET", "/api/sales/status/INV-7", [this] { return api().checkSaleStatus(QStringLiteral("INV-7")); },
        {
            {"data", 200, R"({"data":{"status":"paid"}})", R"({"success":true,"data":{"status":"paid"}})"},
            {"whole answer without data", 200, R"({"status":"pending"})",
             R"({"success":true,"data":{"status":"pending"}})"},
            {"data null", 200, R"({"status":"expired","data":null})",
             R"({"success":true,"data":{"status":"expired","data":null}})"},
            {"404", 404, R"({"message":"Invoice tidak ditemukan"})",
             R"({"success":false,"message":"Invoice tidak ditemukan"})"},
            {"500", 500, R"({})", R"({"success":false,"message":"Gagal cek status"})"},
            {"bare list", 200, R"([])", unexpected(200)},
        });
}

// success and cancelled answer different questions. success needs both a 200 and the status
// "success", while cancelled repeats the server's flag and is false when the flag is absent. A
// payment that had already ended therefore gives success true with cancelled false.
TEST_F(SalesTest, CancelQrisTable) {
    expectTable(
        "POST", "/api/payment/qris/cancel", [this] { return api().cancelQris(QStringLiteral("INV-7")); },
        {
            {"cancelled", 200, R"({"status":"success","cancelled":true})",
             R"({"success":true,"cancelled":true})"},
            {"already ended", 200, R"({"status":"success","cancelled":false})",
             R"({"success":true,"cancelled":false})"},
            {"cancelled absent", 200, R"({"status":"success"})", R"({"success":true,"cancelled":false})"},
            {"status not success", 200, R"({"status":"failed","message":"Sudah dibayar"})",
             R"({"success":false,"message":"Sudah dibayar"})"},
            {"no status", 200, R"({})", R"({"success":false,"message":"Gagal membatalkan QRIS."})"},
            {"500 with success status", 500, R"({"status":"success"})",
             R"({"success":false,"message":"Gagal membatalkan QRIS."})"},
        });
    // The invoice number travels in the JSON body here, while checkSaleStatus puts it in the path.
    EXPECT_EQ(server.requestsTo("/api/payment/qris/cancel").front().body, R"({"invoice_number":"INV-7"})");
}

// The list may come under data or as the bare answer, and both give the same result. A 200 in
// another shape is reported as unexpected, so it cannot be mistaken for an empty history.
TEST_F(SalesTest, GetSalesHistoryTable) {
    expectTable("GET", "/api/sales", [this] { return api().getSalesHistory(); },
                {
                    {"data list", 200, R"({"data":[{"id":1}]})", R"({"success":true,"data":[{"id":1}]})"},
                    {"bare list", 200, R"([{"id":2}])", R"({"success":true,"data":[{"id":2}]})"},
                    {"no data", 200, R"({})", unexpected(200)},
                    {"data not a list", 200, R"({"data":{"id":1}})", unexpected(200)},
                    {"text", 200, R"("x")", unexpected(200)},
                    {"500 with message", 500, R"({"message":"Server Error"})",
                     R"({"success":false,"message":"Server Error"})"},
                    {"500", 500, R"({})", R"({"success":false,"message":"Gagal memuat riwayat"})"},
                    {"500 list", 500, R"([])", unexpected(500)},
                });
    // Called without arguments, the history must not add query parameters.
    EXPECT_TRUE(server.requestsTo("/api/sales").front().query.empty());
}

// A 200 is not enough, the answer must also say status "success". The fallback message names the
// HTTP status, and a message that is not text is turned into text, so 404 becomes "404". The raw
// strings with the j delimiter need it because their text contains a closing bracket followed by a
// quote, which would end a plain raw string early.
TEST_F(SalesTest, GetSaleDetailTable) {
    expectTable(
        "GET", "/api/sales/15", [this] { return api().getSaleDetail(15); },
        {
            {"detail", 200, R"({"status":"success","data":{"id":15,"items":[]}})",
             R"({"success":true,"data":{"id":15,"items":[]}})"},
            {"no status", 200, R"({"data":{"id":15}})",
             R"j({"success":false,"message":"Gagal memuat detail (HTTP 200)"})j"},
            {"404 with message", 404, R"({"message":"Transaksi tidak ditemukan"})",
             R"({"success":false,"message":"Transaksi tidak ditemukan"})"},
            {"message of another type", 404, R"({"message":404})", R"({"success":false,"message":"404"})"},
            {"500 empty list", 500, R"([])",
             R"j({"success":false,"message":"Gagal memuat detail (HTTP 500)"})j"},
            {"500 message null", 500, R"({"message":null})",
             R"j({"success":false,"message":"Gagal memuat detail (HTTP 500)"})j"},
            {"200 a text", 200, R"("ok")",
             R"j({"success":false,"message":"Gagal memuat detail (HTTP 200)"})j"},
            {"HTML", 500, "<html/>", unreadable(500), "text/html"},
        });
}

// On success the result carries just the contents of data. A failure shows the server's message,
// or the fixed text if it sent none.
TEST_F(SalesTest, GetSalesSummaryTable) {
    expectTable(
        "GET", "/api/sales/summary", [this] { return api().getSalesSummary(); },
        {
            {"summary", 200, R"({"data":{"total_sales":150000,"transactions":12}})",
             R"({"success":true,"data":{"total_sales":150000,"transactions":12}})"},
            {"403", 403, R"({"message":"Khusus admin"})", R"({"success":false,"message":"Khusus admin"})"},
            {"500", 500, R"({})", R"({"success":false,"message":"Gagal memuat laporan"})"},
        });
}

TEST_F(SalesTest, CashSessionChangesTable) {
    // Each entry holds the path, the call, the message expected when the server gives none, and
    // the exact request body. The whole balance 250000 must go out as 250000.0.
    const std::vector<std::tuple<std::string, std::function<QCoro::Task<Json>()>, const char *, std::string>>
        ops = {
            {"/api/cash-session/open", [this] { return api().openCashSession(250000); }, "Gagal buka sesi",
             R"({"opening_balance":250000.0})"},
            {"/api/cash-session/close", [this] { return api().closeCashSession(1234567.5); },
             "Gagal tutup sesi", R"({"closing_balance":1234567.5})"},
        };
    // Opening and closing follow the same rules for answers, so both run through one table; the
    // trace names the path of a failing one.
    for (const auto &[path, call, fallback, body] : ops) {
        SCOPED_TRACE(path);
        // Both 200 and 201 succeed, and the whole answer goes under data, status included.
        expectTable("POST", path, call,
                    {
                        {"201", 201, R"({"status":"success","data":{"id":3}})",
                         R"({"success":true,"data":{"status":"success","data":{"id":3}}})"},
                        {"200", 200, R"({"data":{"id":3}})", R"({"success":true,"data":{"data":{"id":3}}})"},
                        {"refused", 422, R"({"message":"Sesi kasir sudah dibuka"})",
                         R"({"success":false,"message":"Sesi kasir sudah dibuka"})"},
                        {"default", 500, R"({})", Json{{"success", false}, {"message", fallback}}.dump()},
                    });
        // The balance is the same in all rows of a call, so its first request is enough.
        EXPECT_EQ(server.requestsTo(path).front().body, body);
    }
}

// As with the sale detail, a 200 without status "success" is a failure, even if it has a data
// object. An open session keeps its null closed_at in the result.
TEST_F(SalesTest, GetCashSessionSummaryTable) {
    expectTable(
        "GET", "/api/cash-session/summary", [this] { return api().getCashSessionSummary(); },
        {
            {"open session", 200, R"({"status":"success","data":{"id":3,"closed_at":null}})",
             R"({"success":true,"data":{"id":3,"closed_at":null}})"},
            {"status not success", 200, R"({"status":"error","message":"Belum ada sesi"})",
             R"({"success":false,"message":"Belum ada sesi"})"},
            {"no status", 200, R"({"data":{}})", R"({"success":false,"message":"Gagal memuat Z-report"})"},
            {"404", 404, R"({"message":"Belum ada sesi kasir"})",
             R"({"success":false,"message":"Belum ada sesi kasir"})"},
        });
}

} // namespace
