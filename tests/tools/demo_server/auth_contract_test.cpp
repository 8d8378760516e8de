// Sign-in, second factor, one device per account, heartbeat, logout and the profile, as the application
// relies on them.
#include "tools/demo_server/demo_server_process.h"

#include <gtest/gtest.h>

#include <thread>

using namespace demotest;

namespace {
// Two made-up tills that sign in with the same account. The session rules turn on this name: the
// same name replaces its own session, a different one is refused.
const std::string deviceA = "Windows-KASIR01-1a2b3c4d";
const std::string deviceB = "Windows-KASIR02-9f8e7d6c";

// Builds a valid cashier sign-in, so the device and the takeover flag are the only things that
// vary between tests. The force key is left out unless asked for, which makes the plain call the
// one that can be refused with 409.
Json credentials(const std::string &device, bool force = false) {
    Json body{{"login", "kasir@demo.test"}, {"password", "kasir123"}, {"device_name", device}};
    if (force)
        body["force"] = true;
    return body;
}

// Each test gets its own fixture object and with it a freshly started server, so sessions and
// challenges from one test can't reach the next.
class AuthContract : public ::testing::Test {
protected:
    // Must stay declared before the client: members are initialised in declaration order, and the
    // client's initialiser asks the server for its port.
    DemoServerProcess server;
    ApiClient api{server.port()};

    // Signs the cashier in and hands back the token without putting it into the shared client. It
    // returns a value, so it can't use the ASSERT macros. A failed sign-in is recorded and the
    // test runs on with an empty token, which is why callers that depend on the token check it
    // with ASSERT_FALSE(token.empty()).
    std::string signInOn(const std::string &device, bool force = false) {
        const Answer answer = api.post("/api/login", credentials(device, force));
        EXPECT_EQ(answer.status, 200) << answer.raw;
        return answer.body["data"]["token"].is_string() ? answer.body["data"]["token"].get<std::string>()
                                                        : "";
    }

    // Asks with a client of its own, so that trying out a token never changes the one held by the
    // shared client. The tests read 200 as a live session and 401 as an ended one.
    int statusOfMe(const std::string &token) {
        ApiClient other(server.port());
        other.setToken(token);
        return other.get("/api/me").status;
    }
};
} // namespace

TEST_F(AuthContract, CashierSignInGivesTokenAndUserWithStoreId) {
    const Answer answer = api.post("/api/login", credentials(deviceA));
    ASSERT_EQ(answer.status, 200) << answer.raw;
    const Json &data = answer.body["data"];
    ASSERT_TRUE(data["token"].is_string());
    EXPECT_GE(data["token"].get<std::string>().size(), 32u);
    EXPECT_TRUE(data["user"]["store_id"].is_number_integer());
    // The refusal for a second device carries a top-level code, so a successful answer must not
    // have that key.
    EXPECT_FALSE(answer.body.contains("code"));

    api.setToken(data["token"].get<std::string>());
    const Answer me = api.get("/api/me");
    ASSERT_EQ(me.status, 200) << me.raw;
    EXPECT_EQ(me.body["data"]["name"], "Sari Wulandari");
    // The profile must name the same store as the sign-in answer. The two are compared with each
    // other, so no store number is fixed here.
    EXPECT_EQ(me.body["data"]["store_id"], data["user"]["store_id"]);
}

// Both sign-ins use the same device because a second device would get 409 and no token to compare.
TEST_F(AuthContract, TokensAreRandomPerSignIn) {
    const std::string first = signInOn(deviceA);
    const std::string second = signInOn(deviceA);
    EXPECT_NE(first, second);
}

TEST_F(AuthContract, EmptyFieldsAreRefusedWithFieldErrorsInOrder) {
    struct Row {
        Json body;
        std::vector<std::string> fields;
    };
    // The first three rows spoil one field each, and the third does so by leaving the key out. The
    // last two spoil all three fields: with blanks, null and an empty string, then with an object
    // that has no keys at all. Blank, null, empty and absent must all count as not filled in.
    const std::vector<Row> rows{
        {{{"login", ""}, {"password", "kasir123"}, {"device_name", deviceA}}, {"login"}},
        {{{"login", "kasir@demo.test"}, {"password", ""}, {"device_name", deviceA}}, {"password"}},
        {{{"login", "kasir@demo.test"}, {"password", "kasir123"}}, {"device_name"}},
        {{{"login", "   "}, {"password", nullptr}, {"device_name", ""}},
         {"login", "password", "device_name"}},
        {Json::object(), {"login", "password", "device_name"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body.dump());
        const Answer answer = api.post("/api/login", row.body);
        // Stops the test at the first row that isn't a 422, because the lines below read the
        // errors object.
        ASSERT_EQ(answer.status, 422) << answer.raw;
        const Json &errors = answer.body["errors"];
        ASSERT_TRUE(errors.is_object());
        std::vector<std::string> fields;
        for (const auto &[field, messages] : errors.items()) {
            fields.push_back(field);
            ASSERT_TRUE(messages.is_array());
            EXPECT_TRUE(messages.at(0).is_string());
        }
        // Compares sequences, not sets, so the order of the errors counts. Login, password,
        // device_name is not alphabetical, so this would fail with a Json type that sorts its
        // keys, even if the server sent them in the right order.
        EXPECT_EQ(fields, row.fields);
        // The summary message must repeat the first message of the first field. With login and
        // password both empty, that is the one for login.
        EXPECT_EQ(answer.body["message"], errors.begin().value().at(0));
    }
}

TEST_F(AuthContract, WrongPasswordOrUnknownLoginIsRefusedWithoutToken) {
    // A known login with a wrong password, then an unknown login with a password that is valid for
    // the cashier. Both must end in the same status.
    for (const Json &body :
         {Json{{"login", "kasir@demo.test"}, {"password", "salah"}, {"device_name", deviceA}},
          Json{{"login", "siapa@demo.test"}, {"password", "kasir123"}, {"device_name", deviceA}}}) {
        const Answer answer = api.post("/api/login", body);
        EXPECT_EQ(answer.status, 401) << answer.raw;
        EXPECT_TRUE(answer.body["message"].is_string());
        EXPECT_FALSE(answer.body.contains("data"));
    }
}

TEST_F(AuthContract, UserNameBeforeTheAtSignAlsoSignsIn) {
    const Answer answer =
        api.post("/api/login", {{"login", "KASIR"}, {"password", "kasir123"}, {"device_name", deviceA}});
    EXPECT_EQ(answer.status, 200) << answer.raw;
}

TEST_F(AuthContract, AdminCompletesSignInWithTheCodePrintedByTheServer) {
    const Answer first = api.post(
        "/api/login", {{"login", "admin@demo.test"}, {"password", "admin123"}, {"device_name", deviceA}});
    // The first step also answers 200, so the status code alone doesn't mean signed in. The status
    // text and the missing data tell the two cases apart.
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_EQ(first.body["status"], "two_factor_required");
    ASSERT_TRUE(first.body["challenge"].is_string());
    EXPECT_FALSE(first.body.contains("data"));
    const std::string challenge = first.body["challenge"].get<std::string>();

    // The code is read from the server's output, as the answer only carries the challenge. The one
    // group in the pattern captures the six digits.
    const auto code = server.waitForOutput(std::regex(R"(2FA code for admin@demo\.test: (\d{6}))"),
                                           std::chrono::seconds(5));
    ASSERT_TRUE(code) << server.output();
    // Picks a code of the right length that is certain to differ from the real one: normally
    // 000000, or 111111 in the case where the server drew 000000.
    const std::string wrong = (*code == "000000") ? "111111" : "000000";

    const Answer refused = api.post("/api/2fa/verify", {{"challenge", challenge}, {"code", wrong}});
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.body["message"], "Kode 2FA salah.");

    // Reuses the challenge that has just seen a wrong code, so this also proves that a single
    // mistake doesn't use it up.
    const Answer verified = api.post("/api/2fa/verify", {{"challenge", challenge}, {"code", *code}});
    ASSERT_EQ(verified.status, 200) << verified.raw;
    EXPECT_EQ(verified.body["status"], "success");
    ASSERT_TRUE(verified.body["data"]["token"].is_string());
    EXPECT_TRUE(verified.body["data"]["user"]["store_id"].is_number());
    EXPECT_EQ(statusOfMe(verified.body["data"]["token"].get<std::string>()), 200);

    const Answer again = api.post("/api/2fa/verify", {{"challenge", challenge}, {"code", *code}});
    EXPECT_EQ(again.status, 422) << "a challenge serves one sign-in";
}

TEST_F(AuthContract, RepeatedWrongCodesEndTheChallenge) {
    const Answer first = api.post(
        "/api/login", {{"login", "admin@demo.test"}, {"password", "admin123"}, {"device_name", deviceA}});
    const std::string challenge = first.body["challenge"].get<std::string>();
    const auto code = server.waitForOutput(std::regex(R"(2FA code for admin@demo\.test: (\d{6}))"),
                                           std::chrono::seconds(5));
    ASSERT_TRUE(code);
    const std::string wrong = (*code == "000000") ? "111111" : "000000";
    // One wrong try leaves a challenge usable, as the test above shows, while five must end it.
    // Where between the two the limit lies is not pinned down here.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(api.post("/api/2fa/verify", {{"challenge", challenge}, {"code", wrong}}).status, 422);
    // Sends the right code, so the refusal can only come from the challenge having ended. The
    // status is the same 422 as for a wrong code.
    const Answer late = api.post("/api/2fa/verify", {{"challenge", challenge}, {"code", *code}});
    EXPECT_EQ(late.status, 422);
    EXPECT_FALSE(late.body.contains("data"));
}

TEST_F(AuthContract, VerificationWithEmptyFieldsGetsFieldErrors) {
    const Answer answer = api.post("/api/2fa/verify", {{"challenge", ""}, {"code", ""}});
    ASSERT_EQ(answer.status, 422);
    EXPECT_TRUE(answer.body["errors"].contains("challenge"));
    EXPECT_TRUE(answer.body["errors"].contains("code"));
}

TEST_F(AuthContract, SecondDeviceIsRefusedUntilItTakesTheSessionOver) {
    const std::string tokenA = signInOn(deviceA);

    // Sent without force while device A holds the session, so it must be refused and name the
    // holder and when it was last seen.
    const Answer refused = api.post("/api/login", credentials(deviceB));
    ASSERT_EQ(refused.status, 409) << refused.raw;
    EXPECT_EQ(refused.body["code"], "already_logged_in");
    EXPECT_TRUE(refused.body["message"].is_string());
    EXPECT_EQ(refused.body["data"]["device_name"], deviceA);
    EXPECT_TRUE(isIsoDateTime(refused.body["data"]["last_seen_at"])) << refused.raw;
    EXPECT_FALSE(refused.body["data"].contains("token"));
    EXPECT_EQ(statusOfMe(tokenA), 200) << "a refused sign-in leaves the holder signed in";

    const std::string tokenB = signInOn(deviceB, true);
    // Without a token for B the checks below would say nothing about the takeover, so the test
    // stops here.
    ASSERT_FALSE(tokenB.empty());
    EXPECT_EQ(statusOfMe(tokenA), 401);
    // A separate client plays the displaced till. Its heartbeat has to fail too, and must not
    // bring the old session back.
    ApiClient holder(server.port());
    holder.setToken(tokenA);
    EXPECT_EQ(holder.post("/api/session/heartbeat").status, 401);
    EXPECT_EQ(statusOfMe(tokenB), 200);

    // The rule works in both directions: the till that lost the session gets no priority, and the
    // answer now names device B as holder.
    const Answer back = api.post("/api/login", credentials(deviceA));
    EXPECT_EQ(back.status, 409);
    EXPECT_EQ(back.body["data"]["device_name"], deviceB);
}

TEST_F(AuthContract, SameDeviceSigningInAgainReplacesItsOwnSession) {
    const std::string first = signInOn(deviceA);
    const std::string second = signInOn(deviceA);
    ASSERT_FALSE(second.empty());
    // No force was sent, yet the older token must be dead. An account has one live session even
    // when the device stays the same.
    EXPECT_EQ(statusOfMe(first), 401);
    EXPECT_EQ(statusOfMe(second), 200);
}

TEST_F(AuthContract, HeartbeatMovesLastSeenForward) {
    api.setToken(signInOn(deviceA));
    // The refused sign-in of another device serves as a probe, since its answer reports when the
    // holder was last seen. It leaves the holder's session alive, so it can be repeated after the
    // heartbeat.
    const Answer before = api.post("/api/login", credentials(deviceB));
    ASSERT_EQ(before.status, 409);
    // A little over one second, so that the two times differ even if they are written in whole
    // seconds. A shorter pause could make the strict comparison below fail by chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const Answer beat = api.post("/api/session/heartbeat");
    ASSERT_EQ(beat.status, 200) << beat.raw;
    const Answer after = api.post("/api/login", credentials(deviceB));
    ASSERT_EQ(after.status, 409);
    EXPECT_GT(epochOf(after.body["data"]["last_seen_at"].get<std::string>()),
              epochOf(before.body["data"]["last_seen_at"].get<std::string>()));
}

TEST_F(AuthContract, LogoutEndsTheTokenAndFreesTheAccount) {
    api.setToken(signInOn(deviceA));
    const Answer out = api.post("/api/logout");
    EXPECT_EQ(out.status, 200);
    // The client still holds the token from before the logout, so these two calls send a token
    // that was valid a moment ago.
    EXPECT_EQ(api.get("/api/me").status, 401);
    EXPECT_EQ(api.post("/api/session/heartbeat").status, 401);
    // Sent without force. A session still open on device A would turn this into a 409, so 200
    // proves the account is free.
    EXPECT_EQ(api.post("/api/login", credentials(deviceB)).status, 200);
}

TEST_F(AuthContract, EveryProtectedEndpointRefusesUnknownOrMissingTokens) {
    // A new endpoint that needs a sign-in has to be added here by hand, or its protection goes
    // untested.
    const std::vector<std::pair<std::string, std::string>> endpoints{
        {"GET", "/api/me"},
        {"POST", "/api/session/heartbeat"},
        {"POST", "/api/logout"},
        {"GET", "/api/products"},
        {"GET", "/api/products/best-sellers"},
        {"GET", "/api/products/find-by-barcode"},
        {"POST", "/api/products/1/pin"},
        {"DELETE", "/api/products/1/pin"},
        {"GET", "/api/customers/search"},
        {"POST", "/api/customers"},
        {"GET", "/api/store-info"},
        {"POST", "/api/checkout"},
        {"GET", "/api/sales/status/INV-1"},
        {"POST", "/api/payment/qris/cancel"},
        {"GET", "/api/sales"},
        {"GET", "/api/sales/1"},
        {"GET", "/api/sales/summary"},
        {"POST", "/api/cash-session/open"},
        {"POST", "/api/cash-session/close"},
        {"GET", "/api/cash-session/summary"},
    };
    // The second token has 32 characters, the least a real one may have, but nobody signs in
    // during this test, so the server can't have issued it. Two tokens over twenty endpoints make
    // forty requests.
    for (const std::string token : {"", "0123456789abcdef0123456789abcdef"}) {
        api.setToken(token);
        for (const auto &[method, path] : endpoints) {
            SCOPED_TRACE(method + " " + path + " token '" + token + "'");
            // No body or query is passed, so getting 401 here means the token is judged before the
            // content of the request. A method other than GET or POST is sent as DELETE.
            const Answer answer = method == "GET"    ? api.get(path)
                                  : method == "POST" ? api.post(path)
                                                     : api.del(path);
            EXPECT_EQ(answer.status, 401);
            EXPECT_TRUE(answer.body["message"].is_string());
        }
    }
}
