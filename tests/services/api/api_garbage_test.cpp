/*
 * Feeds broken, oddly typed and badly encoded answers to the api object and checks that a usable
 * result map still comes out. A list of operations is crossed with a list of bodies, and that grid
 * runs once per status code. Extreme nesting is tested apart on a few operations, where the exact
 * refusal is compared. The last test pins how a message that is no string becomes text.
 */
#include "support/api_fixture.h"

namespace {

using GarbageTest = ApiTest;

// The method and path must match what call really requests, since the garbage is registered under
// them; with a wrong path the operation would never receive it.
struct Operation {
    const char *method;
    std::string path;
    std::function<QCoro::Task<Json>()> call;
};

// Every endpoint returning a result map, with the one address it talks to.
std::vector<Operation> operations(ApiService &api) {
    // The functions hold a reference to api, so the list must not outlive that object.
    return {
        {"POST", "/api/login",
         [&api] {
             return api.login(QStringLiteral("a"), QStringLiteral("b"));
         }},
        {"POST", "/api/2fa/verify",
         [&api] {
             return api.verifyTwoFactor(QStringLiteral("c"), QStringLiteral("1"));
         }},
        {"GET", "/api/me",
         [&api] {
             return api.getCurrentUser();
         }},
        {"GET", "/api/products",
         [&api] {
             return api.getProducts();
         }},
        {"GET", "/api/products/best-sellers",
         [&api] {
             return api.getBestSellers();
         }},
        {"GET", "/api/products/find-by-barcode",
         [&api] {
             return api.findProductByBarcode(QStringLiteral("1"));
         }},
        {"POST", "/api/products/1/pin",
         [&api] {
             return api.pinProduct(1);
         }},
        {"DELETE", "/api/products/1/pin",
         [&api] {
             return api.unpinProduct(1);
         }},
        {"GET", "/api/customers/search",
         [&api] {
             return api.searchCustomers(QStringLiteral("a"));
         }},
        {"POST", "/api/customers",
         [&api] {
             return api.createCustomer(QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt);
         }},
        {"GET", "/api/store-info",
         [&api] {
             return api.getStoreInfo();
         }},
        {"POST", "/api/checkout",
         [&api] {
             return api.checkout({{1, 1, std::nullopt, 1.0}}, std::nullopt, "cash", 0, 1, 0, 1, 0, 1);
         }},
        {"POST", "/api/checkout",
         [&api] {
             return api.syncOfflineCheckout(Json::object());
         }},
        {"GET", "/api/sales/status/INV-1",
         [&api] {
             return api.checkSaleStatus(QStringLiteral("INV-1"));
         }},
        {"POST", "/api/payment/qris/cancel",
         [&api] {
             return api.cancelQris(QStringLiteral("INV-1"));
         }},
        {"GET", "/api/sales",
         [&api] {
             return api.getSalesHistory();
         }},
        {"GET", "/api/sales/1",
         [&api] {
             return api.getSaleDetail(1);
         }},
        {"GET", "/api/sales/summary",
         [&api] {
             return api.getSalesSummary();
         }},
        {"POST", "/api/cash-session/open",
         [&api] {
             return api.openCashSession(1);
         }},
        {"POST", "/api/cash-session/close",
         [&api] {
             return api.closeCashSession(1);
         }},
        {"GET", "/api/cash-session/summary",
         [&api] {
             return api.getCashSessionSummary();
         }},
    };
}

// Gives as many closing brackets as opening ones, so nested(2) is "[[]]". For a depth above 0 the
// text is valid JSON, and only its depth can be a reason to refuse it.
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Wrong types in every field any operation reads, lists where objects belong, nulls, texts, numbers.
std::vector<std::string> garbageBodies() {
    // The store ids 1e308, -1e308 and 18446744073709551615 do not fit a signed 64-bit integer,
    // whose maximum is 9223372036854775807, so they cannot simply be converted. The last two
    // bodies are not valid UTF-8: 0xff never occurs in it, and 0xc3 needs a continuation byte,
    // which 0x28 is not.
    return {
        "",
        "null",
        "[]",
        "[{\"data\":{\"token\":\"t\"}}]",
        "\"teks\"",
        "42",
        "{}",
        R"({"data":null,"message":null,"errors":null,"status":null,"code":null})",
        R"({"data":"x","message":5,"errors":"x","status":true,"code":1,"challenge":[],"pinned_count":{},"cancelled":"ya"})",
        R"({"data":[1,"a",null],"message":{"a":[1,{"b":null}]},"errors":[["x"]],"status":"success","code":"already_logged_in"})",
        R"({"data":{"token":{"a":1},"user":[],"device_name":[1],"last_seen_at":{}},"status":"two_factor_required"})",
        R"({"data":{"token":"t","user":{"store_id":"lima"}},"status":"success","errors":{"f":[]}})",
        R"({"data":{"token":"t","user":{"store_id":1e308}},"status":"success"})",
        R"({"data":{"token":"t","user":{"store_id":-1e308}},"status":"success"})",
        R"({"data":{"token":"t","user":{"store_id":18446744073709551615}},"status":"success"})",
        R"({"errors":{"f":[null]},"message":"\u0000\ud83d\ude00"})",
        "{\"data\":" + nested(100) + ",\"status\":\"success\"}",
        "\xff\xfe{}",
        "{\"message\":\"\xc3\x28\"}",
    };
}

// The order matters, as get<bool> throws on another type and so comes after the type check. The
// closing dump throws if a string holds invalid UTF-8, which catches raw bytes copied from an
// answer into the message. A failed ASSERT leaves only this helper; the calling loop goes on.
void expectWellFormed(const Json &result) {
    ASSERT_TRUE(result.is_object()) << result.dump();
    ASSERT_TRUE(result.contains("success")) << result.dump();
    ASSERT_TRUE(result["success"].is_boolean()) << result.dump();
    if (!result["success"].get<bool>()) {
        ASSERT_TRUE(result.contains("message")) << result.dump();
        EXPECT_TRUE(result["message"].is_string()) << result.dump();
    }
    (void)result.dump(); // what the callers may do with it
}

// One case per status, so that the success, refusal, validation and session branches of every
// operation each meet every kind of garbage.
class GarbageByStatusTest : public ApiTest, public ::testing::WithParamInterface<int> {};

TEST_P(GarbageByStatusTest, EveryOperationTurnsGarbageIntoAResultMap) {
    setToken(QStringLiteral("tok"));
    const int status = GetParam();
    for (const std::string &body : garbageBodies()) {
        for (const auto &operation : operations(api())) {
            SCOPED_TRACE(operation.path + " <- " + body.substr(0, 80));
            // Registered right before each call, because two operations share "/api/checkout" and
            // the status and body belong to this pass.
            server.on(operation.method, operation.path, status, body);
            expectWellFormed(QCoro::waitFor(operation.call()));
        }
        // The three calls below return no result map, so the test asks only that they finish
        // without throwing. Each path gets the garbage for GET and POST, whichever of the two the
        // call uses.
        for (const char *path : {"/api/me", "/api/session/heartbeat", "/api/logout"}) {
            server.on("GET", path, status, body);
            server.on("POST", path, status, body);
        }
        (void)QCoro::waitFor(api().checkSession());
        (void)QCoro::waitFor(api().heartbeat());
        (void)QCoro::waitFor(api().isTokenValid());
    }
    // A sign-in that went through with a garbage store id stored nothing unusable.
    const auto storeId = api().getStoreId();
    // No id at all is fine, but zero or a negative one would mean that an out-of-range number such
    // as -1e308 had been converted and kept.
    EXPECT_TRUE(!storeId || *storeId > 0);
}

// Each status becomes a test of its own with a fresh fixture, so a store id left by one status
// cannot affect the check of another.
INSTANTIATE_TEST_SUITE_P(Statuses, GarbageByStatusTest, ::testing::Values(200, 201, 409, 422, 500));

TEST_F(GarbageTest, HugeNestingIsRefusedWithoutCrashing) {
    setToken(QStringLiteral("tok"));
    // With 200000 levels, code that calls itself once per level could exhaust the stack, while
    // parsing or while destroying the value. The 100 levels in garbageBodies are too few to show
    // that.
    const std::string deep = nested(200000);
    for (const int status : {200, 500}) {
        // The second body hides the same depth under "data" beside a success status, so the
        // refusal must not depend on the nesting starting at the top.
        for (const std::string &body : {deep, "{\"data\":" + deep + ",\"status\":\"success\"}"}) {
            for (const auto &operation : operations(api())) {
                if (operation.path != "/api/login" && operation.path != "/api/products" &&
                    operation.path != "/api/sales" && operation.path != "/api/sales/1")
                    continue;
                SCOPED_TRACE(std::to_string(status) + " " + operation.path);
                server.on(operation.method, operation.path, status, body);
                // Compares the whole text, so the refusal has to be the same for the four
                // operations and may vary only with the status.
                EXPECT_EQ(withoutKind(QCoro::waitFor(operation.call())).dump(), unreadable(status));
            }
        }
    }
}

// The object is written without quotes around its keys, with a blank after each colon and comma.
// "b" stays before "a" as the server sent them, so sorting the keys would break this test.
TEST_F(GarbageTest, MessagesOfAnyTypeAreTurnedIntoText) {
    server.on("GET", "/api/sales/summary", 500, R"({"message":{"b":[1,2],"a":null}})");
    EXPECT_EQ(withoutKind(QCoro::waitFor(api().getSalesSummary())).dump(),
              R"({"success":false,"message":"{b: [1, 2], a: null}"})");
}

} // namespace
