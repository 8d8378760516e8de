/*
 * Checks the product, customer and store-info calls of the API client against a scripted HTTP
 * server, first as tables of answers and results, then for what the client does without a
 * connection. Product lists have two readers, and one test feeds both the same bodies and compares
 * the outcome. Customer searches and new customers can fall back to local data kept by store id,
 * so those tests save a store id, fill the cache online where needed, and then point the client at
 * a closed port. Timeouts and unreadable answers must not lead to that fallback.
 */
#include "support/api_fixture.h"

#include "services/local_db_service.h"

#include <QDateTime>

namespace {

class CatalogTest : public ApiTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the token is planted in a fixture that is ready;
        // the tests below then expect Bearer tok on their requests.
        ApiTest::SetUp();
        setToken(QStringLiteral("tok"));
    }
};

// The data must be a list, or even a 200 is an unexpected answer. The pin fields are treated more
// loosely: missing or null gives 0 and 3, while a value that was sent passes through unchanged, so
// "2" stays a text and 4.0 keeps its fraction.
TEST_F(CatalogTest, GetProductsTable) {
    expectTable(
        "GET", "/api/products", [this] { return api().getProducts(); },
        {
            {"list with pin fields", 200,
             R"({"data":[{"id":1,"name":"Kopi"}],"pinned_count":2,"pinned_limit":5})",
             R"({"success":true,"data":[{"id":1,"name":"Kopi"}],"pinned_count":2,"pinned_limit":5})"},
            {"no pin fields", 200, R"({"data":[{"id":1}]})",
             R"({"success":true,"data":[{"id":1}],"pinned_count":0,"pinned_limit":3})"},
            {"pin fields null", 200, R"({"data":[],"pinned_count":null,"pinned_limit":null})",
             R"({"success":true,"data":[],"pinned_count":0,"pinned_limit":3})"},
            {"pin fields passed as sent", 200, R"({"data":[],"pinned_count":"2","pinned_limit":4.0})",
             R"({"success":true,"data":[],"pinned_count":"2","pinned_limit":4.0})"},
            {"bare list", 200, R"([{"id":1}])", unexpected(200)},
            {"no data", 200, R"({"message":"ok"})", unexpected(200)},
            {"data an object", 200, R"({"data":{"id":1}})", unexpected(200)},
            {"data null", 200, R"({"data":null})", unexpected(200)},
            {"500 with message", 500, R"({"message":"Server Error"})",
             R"({"success":false,"message":"Server Error"})"},
            {"500 without message", 500, R"({})", R"({"success":false,"message":"Gagal memuat produk"})"},
            {"401", 401, R"({"message":"Unauthenticated."})",
             R"({"success":false,"message":"Unauthenticated."})"},
            {"HTML", 502, "<html/>", unreadable(502), "text/html"},
        });
    const auto request = server.requestsTo("/api/products").front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
}

// The catalogue reads the list without a JSON tree; whatever the server sends, it must end exactly as the
// tree reader would: the same result and the same products.
TEST_F(CatalogTest, TheProductListReaderAgreesWithTheTreeReader) {
    // One record holding lists nested 200 deep. The readers have to agree on whether the answer is
    // accepted and the record kept.
    std::string deep = R"({"id":4,"name":"Dalam","extra":)";
    for (int i = 0; i < 200; ++i)
        deep += "[";
    for (int i = 0; i < 200; ++i)
        deep += "]";
    deep += "}";
    // There is no expected result here, because the tree reader supplies it. A new body can be
    // added without working out its outcome by hand.
    struct Case {
        const char *name;
        int status;
        std::string body;
        // Cases that leave this out are sent as JSON; only the HTML page sets it.
        std::string contentType = "application/json";
    };
    const Case cases[] = {
        {"plain list", 200,
         R"({"data":[{"id":1,"name":"Kopi Susu","sku":"KS-1","barcode":"899","selling_price":15000,"stock_quantity":12.7,)"
         R"("category":{"name":"Minuman","icon":"local_cafe","color":"#FF8800"},"image_thumb_url":"http://x/t.png",)"
         R"("is_pinned":true,"pinned_at":"2026-12-01T08:00:00.000Z","units":[{"name":"Dus","conversion_rate":12}]}],)"
         R"("pinned_count":2,"pinned_limit":5})"},
        {"defaults and nulls", 200, R"({"data":[{"id":2,"name":null,"category":null}],"pinned_count":null})"},
        {"pin fields as sent", 200, R"({"data":[],"pinned_count":"2","pinned_limit":4.0})"},
        {"entries that are not products", 200, R"({"data":[1,null,"x",[],{"id":3,"name":"Teh"}]})"},
        {"numbers as text and odd ids", 200,
         R"({"data":[{"id":"A7","selling_price":"12.500","stock_quantity":"3"},{"id":18446744073709551615},)"
         R"({"id":1.5,"name":"Pecahan"},{"id":5,"name":7,"category":"Minuman"}]})"},
        {"a stock beyond any integer", 200, R"({"data":[{"id":6,"stock_quantity":1e300}]})"},
        {"text with escapes and letters beyond ASCII", 200,
         R"({"data":[{"id":7,"name":"Kue \"Lapis\" \u00e9\/ Rp\t","sku":"\ud83c\udf70"}]})"},
        {"data given twice: the last one counts", 200, R"({"data":[{"id":1}],"data":[{"id":2}]})"},
        {"a record nested too deep", 200, R"({"data":[)" + deep + "]}"},
        {"bare list", 200, R"([{"id":1}])"},
        {"no data", 200, R"({"message":"ok"})"},
        {"data an object", 200, R"({"data":{"id":1}})"},
        {"not JSON", 200, "{\"data\":["},
        {"invalid UTF-8", 200, "{\"data\":[{\"id\":1,\"name\":\"\xff\"}]}"},
        {"500 with message", 500, R"({"message":"Server Error"})"},
        {"401", 401, R"({"message":"Unauthenticated."})"},
        {"HTML", 502, "<html/>", "text/html"},
    };
    // The two readers may space or write numbers differently: the records are compared as JSON, and the
    // values and texts one by one.
    const auto sameValues = [](const Product &a, const Product &b) {
        if (a.id != b.id || a.price != b.price || a.stock != b.stock || a.pinned != b.pinned ||
            a.pinnedAtMs != b.pinnedAtMs)
            return false;
        // Turns the numbers from 0 to ImageUrl into Text values. This covers all texts only while
        // ImageUrl is the last enumerator and the values have no gaps, so a text added after it
        // needs a new upper limit here.
        for (int i = 0; i <= int(Product::Text::ImageUrl); ++i)
            if (a.text(Product::Text(i)) != b.text(Product::Text(i)))
                return false;
        return true;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in field by field because a case also chooses the content type.
        FakeHttpServer::Answer answer;
        answer.status = c.status;
        answer.body = c.body;
        answer.contentType = c.contentType;
        server.on("GET", "/api/products", answer);
        // The same scripted answer serves both calls. The tree is not const, since its data is
        // moved out of the way below.
        Json tree = QCoro::waitFor(api().getProducts());
        const ApiService::ProductListAnswer list = QCoro::waitFor(api().getProductList());
        std::vector<Product> expected;
        // A refused or unreadable answer has no data, so the expected list stays empty and the
        // list reader must give no products either.
        if (tree.contains("data")) {
            // Entries for which fromJson() yields nothing are dropped. The list reader has to drop
            // the same ones, or the sizes compared below differ.
            for (const Json &record : tree["data"])
                if (auto product = Product::fromJson(record))
                    expected.push_back(std::move(*product));
            // The list reader returns the records apart from the rest of the answer, so data has
            // to go before the remaining fields are compared. The loop above must have read it by
            // then.
            tree.erase("data");
        }
        EXPECT_EQ(list.result.dump(), tree.dump());
        // ASSERT, because the loop below indexes both lists by the same number.
        ASSERT_EQ(list.products.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(sameValues(list.products[i], expected[i])) << "product " << i;
            EXPECT_EQ(list.products[i].record(), expected[i].record()) << "product " << i;
        }
    }
}

// More lenient than the product list: missing or null data counts as an empty list, and a missing
// or null period as 30 days. Data of another type, such as an object, is still an unexpected
// answer.
TEST_F(CatalogTest, GetBestSellersTable) {
    expectTable("GET", "/api/products/best-sellers", [this] { return api().getBestSellers(); },
                {
                    {"list", 200, R"({"data":[{"id":3}],"period_days":7})",
                     R"({"success":true,"data":[{"id":3}],"period_days":7})"},
                    {"defaults", 200, R"({})", R"({"success":true,"data":[],"period_days":30})"},
                    {"nulls", 200, R"({"data":null,"period_days":null})",
                     R"({"success":true,"data":[],"period_days":30})"},
                    {"data an object", 200, R"({"data":{"id":3}})", unexpected(200)},
                    {"bare list", 200, R"([])", unexpected(200)},
                    {"500", 500, R"({})", R"({"success":false,"message":"Gagal memuat produk terlaris"})"},
                    {"403 with message", 403, R"({"message":"Tidak diizinkan"})",
                     R"({"success":false,"message":"Tidak diizinkan"})"},
                });
}

// The barcode is passed with spaces around it and must reach the server trimmed. 401 and 404 give
// fixed texts whatever the body says, so the HTML under the 401 is no reading error and the 404's
// own message is not shown. An unreadable body or a bare list names the HTTP status, as in "HTTP
// 200", in place of the texts the other calls use.
TEST_F(CatalogTest, FindProductByBarcodeTable) {
    const std::string httpText = "Periksa koneksi atau hubungi admin.";
    expectTable(
        "GET", "/api/products/find-by-barcode",
        [this] { return api().findProductByBarcode(QStringLiteral("  8991234567890 ")); },
        {
            {"found", 200, R"({"data":{"id":9,"barcode":"8991234567890"}})",
             R"({"success":true,"data":{"id":9,"barcode":"8991234567890"}})"},
            {"found without data", 200, R"({"message":"ok"})", R"({"success":true,"data":null})"},
            {"401 body not read", 401, "<html/>",
             R"({"success":false,"message":"Sesi login berakhir. Silakan login ulang.","error_code":"SessionEnded"})"},
            {"404 body not read", 404, R"({"message":"Produk tidak ada"})",
             R"({"success":false,"message":"Barcode tidak terdaftar. Periksa barcode atau tambahkan produk terlebih dahulu.","error_code":"NotFound"})"},
            {"500 HTML", 500, "<html><body>Whoops</body></html>",
             R"({"success":false,"message":"Server mengembalikan HTTP 500. Periksa koneksi atau hubungi admin."})",
             "text/html"},
            {"200 bare list", 200, R"([{"id":9}])",
             R"({"success":false,"message":"Server mengembalikan HTTP 200. Periksa koneksi atau hubungi admin."})"},
            {"200 empty body", 200, "",
             R"({"success":false,"message":"Server mengembalikan HTTP 200. Periksa koneksi atau hubungi admin."})"},
            {"422 without message", 422, R"({"errors":{"barcode":["x"]}})",
             R"({"success":false,"message":"Produk tidak ditemukan"})"},
            {"422 with message", 422, R"({"message":"Barcode kosong"})",
             R"({"success":false,"message":"Barcode kosong"})"},
        });
    for (const auto &request : server.requestsTo("/api/products/find-by-barcode"))
        EXPECT_EQ(request.param("barcode"), "8991234567890");
}

// Pinning and unpinning use one path and differ in the method, so they share the rows on counts,
// defaults and refusals. Only the default failure text belongs to a single call.
TEST_F(CatalogTest, PinAndUnpinTables) {
    const std::vector<Row> common = {
        {"counts", 200, R"({"pinned_count":2,"pinned_limit":3})",
         R"({"success":true,"pinned_count":2,"pinned_limit":3})"},
        {"defaults", 200, R"({"message":"ok"})", R"({"success":true,"pinned_count":0,"pinned_limit":3})"},
        {"refused with message", 422, R"({"message":"Maksimal 3 produk pinned"})",
         R"({"success":false,"message":"Maksimal 3 produk pinned"})"},
        {"bare list", 200, "[]", unexpected(200)},
    };
    // A copy, so that the row added for pinning does not end up in the unpin table.
    auto pinRows = common;
    pinRows.push_back(
        {"default text", 500, R"({})", R"({"success":false,"message":"Gagal menyimpan pinned"})"});
    expectTable(
        "POST", "/api/products/42/pin", [this] { return api().pinProduct(42); }, pinRows);
    auto unpinRows = common;
    unpinRows.push_back(
        {"default text", 500, R"({})", R"({"success":false,"message":"Gagal melepas pinned"})"});
    expectTable(
        "DELETE", "/api/products/42/pin", [this] { return api().unpinProduct(42); }, unpinRows);

    // Selected by path alone, so POST and DELETE are held to the same rule: no body, but a token.
    for (const auto &request : server.requestsTo("/api/products/42/pin")) {
        EXPECT_TRUE(request.body.empty());
        EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    }
}

// An empty list is a success with nobody found, while missing data is an unexpected answer, so a
// caller can tell the two apart. No store id is saved first, so the online answer must not depend
// on one.
TEST_F(CatalogTest, SearchCustomersTable) {
    expectTable("GET", "/api/customers/search",
                [this] { return api().searchCustomers(QStringLiteral("ani")); },
                {
                    {"found", 200, R"({"data":[{"id":15,"name":"Ani","phone":"0812"}]})",
                     R"({"success":true,"data":[{"id":15,"name":"Ani","phone":"0812"}]})"},
                    {"none found", 200, R"({"data":[]})", R"({"success":true,"data":[]})"},
                    {"data not a list", 200, R"({"data":{"id":15}})", unexpected(200)},
                    {"no data", 200, R"({})", unexpected(200)},
                    {"500", 500, R"({})", R"({"success":false,"message":"Gagal mencari pelanggan"})"},
                    {"422 with message", 422, R"({"message":"Kata kunci terlalu pendek"})",
                     R"({"success":false,"message":"Kata kunci terlalu pendek"})"},
                });
}

// Only 201 counts as created; a 200 with a customer in it still gives the default failure text.
// For a 422 the first message of the first field wins, in the order the server sent them: phone
// stands before name, so the answer is "Nomor sudah dipakai.". Reading the fields in alphabetical
// order would give "y".
TEST_F(CatalogTest, CreateCustomerTable) {
    expectTable(
        "POST", "/api/customers",
        [this] {
            return api().createCustomer(QStringLiteral("Ani"), QStringLiteral("0812"), std::nullopt,
                                              std::nullopt);
        },
        {
            {"created", 201, R"({"data":{"id":16,"name":"Ani"}})",
             R"({"success":true,"data":{"id":16,"name":"Ani"}})"},
            {"200 is not created", 200, R"({"data":{"id":16}})",
             R"({"success":false,"message":"Gagal menambah pelanggan."})"},
            {"422 first message of the first field", 422,
             R"({"message":"Data tidak valid","errors":{"phone":["Nomor sudah dipakai.","x"],"name":["y"]}})",
             R"({"success":false,"message":"Nomor sudah dipakai."})"},
            {"422 errors null", 422, R"({"message":"Data tidak valid","errors":null})",
             R"({"success":false,"message":"Data tidak valid"})"},
            {"422 errors empty", 422, R"({"errors":{}})", unexpected(422)},
            {"500", 500, R"({})", R"({"success":false,"message":"Gagal menambah pelanggan."})"},
        });
    const auto request = server.requestsTo("/api/customers").front();
    // The two values passed as nullopt are sent as null and not left out.
    EXPECT_EQ(request.body, R"({"name":"Ani","phone":"0812","email":null,"address":null})");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
}

// Missing data is a success that holds null, while a bare list is an unexpected answer.
TEST_F(CatalogTest, GetStoreInfoTable) {
    // Taken before and after the whole table, so the time each request carries in t must lie
    // between the two. Both clocks are in milliseconds and run on the same machine, so no
    // tolerance is needed.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    expectTable("GET", "/api/store-info", [this] { return api().getStoreInfo(); },
                {
                    {"details", 200, R"({"data":{"store_name":"Toko Maju","point_value":100}})",
                     R"({"success":true,"data":{"store_name":"Toko Maju","point_value":100}})"},
                    {"no data", 200, R"({})", R"({"success":true,"data":null})"},
                    {"500 with message", 500, R"({"message":"Toko tidak ditemukan"})",
                     R"({"success":false,"message":"Toko tidak ditemukan"})"},
                    {"500", 500, R"({})", R"({"success":false,"message":"Gagal memuat info toko"})"},
                    {"bare list", 200, R"([])", unexpected(200)},
                });
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    for (const auto &request : server.requestsTo("/api/store-info")) {
        // A request without t counts as 0 and fails the lower bound, which reads better than an
        // exception from an empty optional.
        const qint64 t = std::stoll(request.param("t").value_or("0"));
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
    }
}

// Follows one remembered answer through a refusal, a lost connection, a change of store and a
// sign-out; each step builds on the state before it. The memory is used only when the server gives
// no answer. The 500 is passed on as it is, yet does not wipe what was remembered.
TEST_F(CatalogTest, StoreDetailsLastHeardAnswerWhenTheServerCannotBeReached) {
    api().saveStoreId(7);
    server.on("GET", "/api/store-info", 200, R"({"data":{"store_name":"Toko Maju","point_value":250}})");
    // This success is what the client remembers, so the test cannot go on without it.
    ASSERT_TRUE(JsonRead::isTrue(QCoro::waitFor(api().getStoreInfo()), "success"));

    // The server answers, but refuses: that answer stands.
    server.on("GET", "/api/store-info", 500, R"({})");
    EXPECT_EQ(QCoro::waitFor(api().getStoreInfo()).dump(),
              R"({"success":false,"message":"Gagal memuat info toko","error_code":"Http"})");

    // The kept flag marks an answer from memory, so that a caller can tell it from a fresh one.
    const std::string kept = R"({"success":true,"data":{"store_name":"Toko Maju","point_value":250},"kept":true})";
    api().setBaseUrl(QString::fromStdString(closedPortUrl()));
    EXPECT_EQ(QCoro::waitFor(api().getStoreInfo()).dump(), kept);

    // Another store's details are not this store's, and a sign-out forgets them.
    api().saveStoreId(8);
    // Nothing is remembered for store 8, so the network failure itself comes through.
    EXPECT_EQ(ApiService::errorCode(QCoro::waitFor(api().getStoreInfo())), ErrorCode::Network);
    api().saveStoreId(7);
    // Going back to store 7 finds the details again: changing the store hides them but does not
    // delete them.
    EXPECT_EQ(QCoro::waitFor(api().getStoreInfo()).dump(), kept);
    QCoro::waitFor(api().logout());
    // The logout removed the store id, so it is saved again. Otherwise the failure below could
    // come from the missing id and would not prove that the details were forgotten.
    api().saveStoreId(7);
    EXPECT_EQ(ApiService::errorCode(QCoro::waitFor(api().getStoreInfo())), ErrorCode::Network);
}

// --- offline fallbacks of the customer operations ---

class CustomerFallbackTest : public CatalogTest {
protected:
    // Nothing listens on the closed port, so the connection is refused, which the client treats as
    // being offline. A server that is merely slow is a separate case, made by stallServer().
    void goOffline() { api().setBaseUrl(QString::fromStdString(closedPortUrl())); }
    // The body would be a valid empty list, but it comes after 2 s while the client waits 200 ms,
    // so only the delay can make the call fail. The short limit is not set back here and also
    // holds for later calls in the same test.
    void stallServer(const std::string &method, const std::string &path) {
        FakeHttpServer::Answer stall;
        stall.body = R"({"data":[]})";
        stall.delay = 2s;
        server.on(method, path, stall);
        api().setRequestTimeout(200ms);
    }
    Json search(const QString &query) { return QCoro::waitFor(api().searchCustomers(query)); }
};

// Online, all 12 customers come back. Offline, the same customers come from the cache, cut to 10,
// and the search ignores case, so "ANI" finds "Ani 1".
TEST_F(CustomerFallbackTest, OnlineSearchFillsTheCacheThatAnswersOffline) {
    // Has to come before the online search, because the answer is cached under the current store
    // id.
    api().saveStoreId(4);
    Json customers = Json::array();
    for (int i = 1; i <= 12; ++i)
        customers.push_back(
            Json{{"id", i}, {"name", "Ani " + std::to_string(i)}, {"phone", "0812" + std::to_string(i)}});
    server.on("GET", "/api/customers/search", 200, Json{{"data", customers}}.dump());
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(search(QStringLiteral("ani")), (Json{{"success", true}, {"data", customers}}));

    goOffline();
    const Json offline = search(QStringLiteral("ANI"));
    EXPECT_EQ(offline["success"], true) << offline.dump();
    // ASSERT, because the next check reads the first entry.
    ASSERT_EQ(offline["data"].size(), 10u); // at most 10 from the cache
    EXPECT_EQ(offline["data"][0]["name"], "Ani 1");
    // The phones run from 08121 to 081212, so "08125" fits customer 5 alone, found at index 4. The
    // inner braces make a list with one entry.
    EXPECT_EQ(search(QStringLiteral("08125")).dump(),
              (Json{{"success", true}, {"data", {customers[4]}}}).dump());

    // Another store sees nothing of it.
    api().saveStoreId(5);
    EXPECT_EQ(search(QStringLiteral("ani")).dump(), R"({"success":true,"data":[]})");
}

// A host name that cannot be resolved is treated like a refused connection. The search turns to
// the cache, which holds nothing for store 4, and so succeeds with an empty list instead of
// reporting a network failure.
TEST_F(CustomerFallbackTest, UnknownHostCountsAsOffline) {
    api().saveStoreId(4);
    api().setBaseUrl(QString::fromStdString("http://" + unresolvableHost()));
    EXPECT_EQ(search(QStringLiteral("x")).dump(), R"({"success":true,"data":[]})");
}

// Local customers are kept by store, so without a store id the fallback cannot know whose data to
// read or where to save. Both calls then refuse with the session text and do not report the lost
// connection.
TEST_F(CustomerFallbackTest, WithoutStoreIdTheOfflineAnswerIsInvalidSession) {
    goOffline();
    EXPECT_EQ(withoutKind(search(QStringLiteral("ani"))).dump(),
              R"({"success":false,"message":"Sesi toko tidak valid."})");
    EXPECT_EQ(withoutKind(QCoro::waitFor(
                  api().createCustomer(QStringLiteral("Ani"), std::nullopt, std::nullopt, std::nullopt)))
                  .dump(),
              R"({"success":false,"message":"Sesi toko tidak valid."})");
}

// The fallback is only for a server that cannot be reached. After a timeout the server may still
// have handled the request, so saving the customer locally as well could create the same person
// twice.
TEST_F(CustomerFallbackTest, TimeOutsAndBrokenAnswersNeverFallBack) {
    api().saveStoreId(4);
    // HTML under a 200 shows that the server was reached, so the reading error is reported and the
    // cache is not asked.
    server.on("GET", "/api/customers/search", 200, "<html/>");
    EXPECT_EQ(withoutKind(search(QStringLiteral("ani"))).dump(), unreadable(200));

    stallServer("GET", "/api/customers/search");
    const Json searched = search(QStringLiteral("ani"));
    // The limit of 200 ms appears in seconds, as 0.2, followed by the host that was called.
    EXPECT_EQ(withoutKind(searched).dump(), catchAll("Waktu tunggu habis setelah 0.2 detik (127.0.0.1)"));
    EXPECT_EQ(ApiService::errorCode(searched), ErrorCode::Timeout);

    // Creation goes through a POST on another path, so it needs a stall of its own.
    stallServer("POST", "/api/customers");
    const Json created = QCoro::waitFor(api().createCustomer(
        QStringLiteral("Budi"), QStringLiteral("0813"), std::nullopt, std::nullopt));
    EXPECT_EQ(withoutKind(created).dump(), catchAll("Waktu tunggu habis setelah 0.2 detik (127.0.0.1)"));

    // Nothing was saved locally on the way.
    goOffline();
    EXPECT_EQ(search(QStringLiteral("budi")).dump(), R"({"success":true,"data":[]})");
}

// The new customer goes into the local data that the offline search reads, so it can be found
// straight away by part of the name or of the phone number.
TEST_F(CustomerFallbackTest, CustomerCreatedOfflineIsFoundOffline) {
    api().saveStoreId(4);
    goOffline();
    const Json created =
        QCoro::waitFor(api().createCustomer(QStringLiteral("Budi Santoso"), QStringLiteral("081299"),
                                                  std::nullopt, QStringLiteral("Jl. Mawar 1")));
    ASSERT_EQ(created["success"], true) << created.dump();
    // Tells the caller that the customer was saved locally and did not come from the server.
    EXPECT_EQ(created["offline"], true);
    const Json customer = created["data"];
    // The client makes up this id, so the test cannot know it in advance. Only the prefix is
    // checked, and the id found is then put into the expected record below.
    const std::string id = customer["id"].get<std::string>();
    EXPECT_EQ(id.rfind("local-", 0), 0u) << id;
    // Both id and local_id hold the same text, where customers from the server have a number as
    // id. The missing email stays in the record as null, and points start at 0.
    EXPECT_EQ(customer.dump(), Json({{"id", id},
                                     {"local_id", id},
                                     {"name", "Budi Santoso"},
                                     {"phone", "081299"},
                                     {"email", nullptr},
                                     {"address", "Jl. Mawar 1"},
                                     {"points", 0},
                                     {"offline", true}})
                                   .dump());
    // The search has to return the record just as createCustomer() gave it, including the offline
    // mark.
    EXPECT_EQ(search(QStringLiteral("santoso")), (Json{{"success", true}, {"data", {customer}}}));
    EXPECT_EQ(search(QStringLiteral("1299")), (Json{{"success", true}, {"data", {customer}}}));
}

// Products are cached for two stores while only store 12 is signed in. The logout must empty that
// store's products, leave the two of store 13 alone and also keep store 12's customers.
TEST_F(CustomerFallbackTest, LogoutClearsOnlyTheSignedInStoresProductCache) {
    LocalDbService &db = env.services->localDb();
    const Json products = Json::parse(R"([{"id":1,"name":"Kopi"},{"id":2,"name":"Teh"}])");
    // Saved straight to the database with the store id as an argument, since no store is signed in
    // yet. Both stores get the same two products, so only the id tells them apart.
    ASSERT_TRUE(QCoro::waitFor(db.saveProductsToCache(products, 12)));
    ASSERT_TRUE(QCoro::waitFor(db.saveProductsToCache(products, 13)));
    Json customers = Json::parse(R"([{"id":5,"name":"Ani"}])");
    ASSERT_TRUE(QCoro::waitFor(db.saveCustomersToCache(customers, 12)));
    // Chooses the store whose products the logout clears, so it has to be set before the call.
    api().saveStoreId(12);
    server.on("POST", "/api/logout", 200, "{}");

    EXPECT_TRUE(QCoro::waitFor(api().logout()));
    ASSERT_EQ(server.requestsTo("/api/logout").size(), 1u);
    EXPECT_EQ(QCoro::waitFor(db.getCachedProducts(12)).value().size(), 0u);
    EXPECT_EQ(QCoro::waitFor(db.getCachedProducts(13)).value().size(), 2u);
    // With an empty search text the one cached customer must still come back, which shows that the
    // logout did not touch the customers.
    EXPECT_EQ(QCoro::waitFor(db.searchCachedCustomers(QString(), 12)).value().size(), 1u);
}

} // namespace
