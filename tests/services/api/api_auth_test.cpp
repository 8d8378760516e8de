/*
 * Drives the sign-in, two-factor, sign-out, profile and session calls of the API client against a
 * scripted HTTP server and compares what each returns with the expected value. The table tests
 * script one answer per row, make the call and, for sign-in and sign-out, look at the token and
 * store id it left behind. Rows share one client and its stores, so the loops that check stored
 * state set it up again first. Other tests fix the exact request bodies and headers, and the
 * outcome when the token cannot be stored, the server cannot be reached or it answers too late.
 */
#include "support/api_fixture.h"

#include <QHostInfo>
#include <QRegularExpression>

namespace {

using AuthTest = ApiTest;

// One scripted answer with the result and stored state it must lead to, shared by the login and
// two-factor tables. A refusal leaves the state as it was, so those rows expect no token and store
// id 99. A success without a usable store id expects nullopt: the 99 must be removed, not kept, or
// the new session would run with another store's id.
struct SignInRow {
    std::string label;
    int status;
    std::string body;
    std::string expected;
    std::optional<QString> tokenAfter;  // the secure storage held none before
    std::optional<qint64> storeIdAfter; // the stored id was 99 before
};

// Used wherever the server accepts the sign-in. Its store id 7 differs from the 99 saved
// beforehand, so an overwrite shows.
const char *okAnswer =
    R"({"message":"Login berhasil","data":{"token":"tok-1","user":{"id":3,"name":"Ani","store_id":7}}})";

// The status alone does not decide a sign-in: a 200 signs in only with a non-empty text token. A
// missing or null token gives the server's message or the default refusal, while an empty or
// numeric one is reported as an unexpected answer. A store id must be a JSON number and loses its
// fraction, so 7.9 is stored as 7, whereas the text "7" counts as no id and removes the stored 99.
TEST_F(AuthTest, LoginTable) {
    // A 409 means "active on another device" only with the code already_logged_in; another code
    // gives a plain failure, and a token inside such a body is ignored. For a 422 the first entry
    // of the first field wins over the general message, so "Login wajib diisi." is shown and not
    // "Data tidak valid".
    const std::vector<SignInRow> rows = {
        {"success", 200, okAnswer, std::string(R"({"success":true,"data":)") + okAnswer + "}",
         QStringLiteral("tok-1"), 7},
        {"store id real", 200, R"({"data":{"token":"t","user":{"store_id":7.9}}})",
         R"({"success":true,"data":{"data":{"token":"t","user":{"store_id":7.9}}}})", QStringLiteral("t"), 7},
        {"store id text removes the stored one", 200, R"({"data":{"token":"t","user":{"store_id":"7"}}})",
         R"({"success":true,"data":{"data":{"token":"t","user":{"store_id":"7"}}}})", QStringLiteral("t"),
         std::nullopt},
        {"no store id removes the stored one", 200, R"({"data":{"token":"t","user":{"id":1}}})",
         R"({"success":true,"data":{"data":{"token":"t","user":{"id":1}}}})", QStringLiteral("t"),
         std::nullopt},
        {"no user removes the stored one", 200, R"({"data":{"token":"t"}})",
         R"({"success":true,"data":{"data":{"token":"t"}}})", QStringLiteral("t"), std::nullopt},
        {"already logged in", 409,
         R"({"code":"already_logged_in","message":"Akun aktif di Windows-KASIR1-ab12cd34","data":{"device_name":"Windows-KASIR1-ab12cd34","last_seen_at":"2024-05-01T08:30:00Z"}})",
         R"({"success":false,"alreadyLoggedIn":true,"message":"Akun aktif di Windows-KASIR1-ab12cd34","activeDevice":"Windows-KASIR1-ab12cd34","lastSeenAt":"2024-05-01T08:30:00Z"})",
         std::nullopt, 99},
        {"already logged in, defaults", 409, R"({"code":"already_logged_in","message":null,"data":"x"})",
         R"({"success":false,"alreadyLoggedIn":true,"message":"Akun ini sedang aktif di perangkat lain.","activeDevice":null,"lastSeenAt":null})",
         std::nullopt, 99},
        {"already logged in with a token is still a refusal", 409,
         R"({"code":"already_logged_in","data":{"token":"x","device_name":"HP"}})",
         R"({"success":false,"alreadyLoggedIn":true,"message":"Akun ini sedang aktif di perangkat lain.","activeDevice":"HP","lastSeenAt":null})",
         std::nullopt, 99},
        {"409 with another code", 409, R"({"code":"locked","message":"Akun dikunci"})",
         R"({"success":false,"message":"Akun dikunci"})", std::nullopt, 99},
        {"409 with another code, no message", 409, R"({"code":"locked"})",
         R"({"success":false,"message":"Login gagal"})", std::nullopt, 99},
        {"two factor", 200,
         R"({"status":"two_factor_required","challenge":{"id":"c-1"},"message":"Kode dikirim"})",
         R"({"success":false,"twoFactorRequired":true,"challenge":{"id":"c-1"},"message":"Kode dikirim"})",
         std::nullopt, 99},
        {"two factor, defaults", 200, R"({"status":"two_factor_required"})",
         R"({"success":false,"twoFactorRequired":true,"challenge":null,"message":"Masukkan kode 2FA."})",
         std::nullopt, 99},
        {"200 without token", 200, R"({"message":"Akun nonaktif"})",
         R"({"success":false,"message":"Akun nonaktif"})", std::nullopt, 99},
        {"200 token null", 200, R"({"data":{"token":null}})", R"({"success":false,"message":"Login gagal"})",
         std::nullopt, 99},
        {"422 first message of the first field", 422,
         R"({"message":"Data tidak valid","errors":{"login":["Login wajib diisi.","Login terlalu pendek."],"password":["Kata sandi wajib diisi."]}})",
         R"({"success":false,"message":"Login wajib diisi."})", std::nullopt, 99},
        {"422 errors null", 422, R"({"message":"Data tidak valid","errors":null})",
         R"({"success":false,"message":"Data tidak valid"})", std::nullopt, 99},
        {"422 errors without a message", 422, R"({"errors":{}})", unexpected(422), std::nullopt, 99},
        {"401 wrong password", 401, R"({"message":"Login atau kata sandi salah"})",
         R"({"success":false,"message":"Login atau kata sandi salah"})", std::nullopt, 99},
        {"500 message of another type", 500, R"({"message":["a","b"]})",
         R"({"success":false,"message":"[a, b]"})", std::nullopt, 99},
        {"HTML page", 500, "<html><body>Server Error</body></html>", unreadable(500), std::nullopt, 99},
        {"bare list", 200, "[]", unexpected(200), std::nullopt, 99},
        {"empty token", 200, R"({"data":{"token":"","user":{"store_id":7}}})", unexpected(200), std::nullopt,
         99},
        {"token not a text", 200, R"({"data":{"token":12345}})", unexpected(200), std::nullopt, 99},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        // Without this, a token stored by an earlier row would still be there when a refusal row
        // expects none. No answer in the table contains 99, so finding it afterwards proves that
        // the call left the store id alone.
        env.secure().values.clear();
        api().saveStoreId(99);
        // The loop relies on the newest script for a route taking the place of the previous row's.
        server.on("POST", "/api/login", row.status, row.body);
        const Json result =
            QCoro::waitFor(api().login(QStringLiteral("ani"), QStringLiteral("rahasia")));
        // Both sides go through dump(), so spacing in the row's text does not matter, but the
        // order of the keys does.
        EXPECT_EQ(withoutKind(result).dump(), Json::parse(row.expected).dump());
        EXPECT_EQ(storedToken(), row.tokenAfter);
        EXPECT_EQ(api().getStoreId(), row.storeIdAfter);
    }
}

// Compares the raw body text, which fixes key order, the escaped quote and the spaces around the
// password, which must not be trimmed. The force key appears only when the third argument is true;
// the plain call leaves it out instead of sending false.
TEST_F(AuthTest, LoginBodiesAreExact) {
    setToken(QStringLiteral("old-token")); // sign-in never sends a token
    // The first call stores tok-1, so the second one also starts with a token held, and neither
    // may send it.
    server.on("POST", "/api/login", 200, okAnswer);
    (void)QCoro::waitFor(api().login(QStringLiteral("kasir@toko.id"), QStringLiteral(" pa\"ss ")));
    (void)QCoro::waitFor(
        api().login(QStringLiteral("kasir@toko.id"), QStringLiteral(" pa\"ss "), true));
    const auto requests = server.requestsTo("/api/login");
    // ASSERT, because the checks below index both requests.
    ASSERT_EQ(requests.size(), 2u);

    // The client makes up the name during the sign-in and keeps it in the preferences, so it can
    // be read only after the calls. A missing name becomes an empty string, which the pattern then
    // rejects.
    const QString device = env.prefs().getString(PrefKeys::deviceName).value_or(QString());
    // escape() keeps characters of the host name, such as a dot, from acting as pattern signs. The
    // tail has to be eight lowercase hex digits, as in Windows-KASIR1-ab12cd34.
    const QRegularExpression pattern(QStringLiteral("^Windows-%1-[0-9a-f]{8}$")
                                         .arg(QRegularExpression::escape(QHostInfo::localHostName())));
    EXPECT_TRUE(pattern.match(device).hasMatch()) << device.toStdString();

    const std::string name = device.toStdString();
    // Both bodies are built from the one stored name, so the second call must have reused what the
    // first one saved.
    EXPECT_EQ(requests[0].body,
              R"({"login":"kasir@toko.id","password":" pa\"ss ","device_name":")" + name + R"("})");
    EXPECT_EQ(requests[1].body, R"({"login":"kasir@toko.id","password":" pa\"ss ","device_name":")" + name +
                                    R"(","force":true})");
    for (const auto &request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("Authorization"), std::nullopt);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    }
}

// A name already in the preferences is sent as it stands, even if its host part does not match
// this machine.
TEST_F(AuthTest, StoredDeviceNameIsReused) {
    env.prefs().setString(PrefKeys::deviceName, QStringLiteral("Windows-KASIR2-0badcafe"));
    server.on("POST", "/api/login", 200, okAnswer);
    (void)QCoro::waitFor(api().login(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(onlyRequestTo("/api/login").body,
              R"({"login":"a","password":"b","device_name":"Windows-KASIR2-0badcafe"})");
}

// The server accepts, but the token cannot be kept. The call must then report a failure, and the
// store id stays 99 although the answer carried 7, so that no half-finished sign-in is left
// behind.
TEST_F(AuthTest, BrokenSecureStorageFailsTheSignIn) {
    env.secure().failWrites = true;
    api().saveStoreId(99);
    server.on("POST", "/api/login", 200, okAnswer);
    const Json result = QCoro::waitFor(api().login(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(result["success"], false);
    // rfind(text, 0) can match only at position 0, which makes this a "starts with" check; the
    // detail after the prefix may vary.
    EXPECT_EQ(result["message"].get<std::string>().rfind("Error jaringan: Token tidak dapat disimpan", 0), 0u)
        << result.dump();
    EXPECT_EQ(api().getStoreId(), 99);
}

// Acceptance needs three things together: status 200, the text "success" in the body's status, and
// a token. The same good body under 201 is refused. Unlike the login, a 422 reports its general
// message even when field errors are present, so "Kode kedaluwarsa" wins over "x".
TEST_F(AuthTest, VerifyTwoFactorTable) {
    const std::string ok = R"({"status":"success","data":{"token":"tok-2","user":{"store_id":4}}})";
    const std::vector<SignInRow> rows = {
        {"success", 200, ok, R"({"success":true,"data":)" + ok + "}", QStringLiteral("tok-2"), 4},
        {"success without store id", 200, R"({"status":"success","data":{"token":"t"}})",
         R"({"success":true,"data":{"status":"success","data":{"token":"t"}}})", QStringLiteral("t"),
         std::nullopt},
        {"status other than success", 200, R"({"status":"ok","data":{"token":"t"}})",
         R"({"success":false,"message":"Kode 2FA salah."})", std::nullopt, 99},
        {"no token", 200, R"({"status":"success","message":"Kode diterima"})",
         R"({"success":false,"message":"Kode diterima"})", std::nullopt, 99},
        {"201 is not accepted", 201, ok, R"({"success":false,"message":"Kode 2FA salah."})", std::nullopt,
         99},
        {"422 with message", 422, R"({"message":"Kode kedaluwarsa","errors":{"code":["x"]}})",
         R"({"success":false,"message":"Kode kedaluwarsa"})", std::nullopt, 99},
        {"bare list", 200, "[1]", unexpected(200), std::nullopt, 99},
        {"HTML", 502, "<html/>", unreadable(502), std::nullopt, 99},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        // As in the login table, each row starts with no token and a store id that none of the
        // answers carries.
        env.secure().values.clear();
        api().saveStoreId(99);
        server.on("POST", "/api/2fa/verify", row.status, row.body);
        const Json result =
            QCoro::waitFor(api().verifyTwoFactor(QStringLiteral("c-1"), QStringLiteral("123456")));
        EXPECT_EQ(withoutKind(result).dump(), Json::parse(row.expected).dump());
        EXPECT_EQ(storedToken(), row.tokenAfter);
        EXPECT_EQ(api().getStoreId(), row.storeIdAfter);
    }
    // Each row calls with the same arguments, so the first request can stand for the others.
    const auto request = server.requestsTo("/api/2fa/verify").front();
    EXPECT_EQ(request.body, R"({"challenge":"c-1","code":"123456"})");
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
}

// The outcome is the same for a 200, a 500, a 401 and a refused connection: logout() returns true,
// and the token, the legacy preference and the store id are gone. A sign-out that waited for the
// server's consent would leave a user without a connection signed in.
TEST_F(AuthTest, LogoutSignsOutLocallyWhateverTheServerDoes) {
    struct LogoutRow {
        const char *label;
        // Building the table runs none of these; each one runs just before its own row's call,
        // since it changes the server's script or the client's address.
        std::function<void()> script;
        size_t requests; // how many sign-outs reach the fake server
    };
    const std::vector<LogoutRow> rows = {
        {"200",
         [this] {
             server.on("POST", "/api/logout", 200, R"({"message":"ok"})");
         },
         1},
        {"500 HTML",
         [this] {
             server.on("POST", "/api/logout", 500, "<html/>");
         },
         1},
        {"401",
         [this] {
             server.on("POST", "/api/logout", 401, R"({"message":"Unauthenticated."})");
         },
         1},
        {"unreachable",
         [this] {
             api().setBaseUrl(QString::fromStdString(closedPortUrl()));
         },
         0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        // Points the client back at the fake server and empties the request log, so the count
        // below covers this row alone. script() has to come after this, or the unreachable row
        // would lose its closed port.
        api().setBaseUrl(QString::fromStdString(server.baseUrl()));
        server.clearRequests();
        row.script();
        // Planted again for each row because the previous logout removed it all; otherwise the
        // checks below would pass without anything having been deleted.
        setToken(QStringLiteral("tok"));
        env.prefs().setString(PrefKeys::legacyAuthToken, QStringLiteral("lama"));
        api().saveStoreId(12);
        EXPECT_TRUE(QCoro::waitFor(api().logout()));
        EXPECT_EQ(storedToken(), std::nullopt);
        EXPECT_FALSE(env.prefs().contains(PrefKeys::legacyAuthToken));
        EXPECT_EQ(api().getStoreId(), std::nullopt);
        const auto requests = server.requestsTo("/api/logout");
        ASSERT_EQ(requests.size(), row.requests);
        for (const auto &request : requests) {
            EXPECT_EQ(request.method, "POST");
            // The request still carries the token, so logout() has to read it before removing it.
            EXPECT_EQ(request.header("Authorization"), "Bearer tok");
            EXPECT_TRUE(request.body.empty());
        }
    }
}

// A 200 with readable JSON is a success here even if the data is missing or the body is a list;
// data is then null. HTML under a 200 is still a failure, and a null message or a list under a 500
// gives the default text.
TEST_F(AuthTest, GetCurrentUserTable) {
    setToken(QStringLiteral("tok"));
    expectTable("GET", "/api/me", [this] { return api().getCurrentUser(); },
                {
                    {"profile", 200, R"({"data":{"name":"Ani","store_id":3}})",
                     R"({"success":true,"data":{"name":"Ani","store_id":3}})"},
                    {"no data", 200, R"({"name":"Ani"})", R"({"success":true,"data":null})"},
                    {"not an object", 200, R"(["Ani"])", R"({"success":true,"data":null})"},
                    {"401", 401, R"({"message":"Unauthenticated."})",
                     R"({"success":false,"message":"Unauthenticated."})"},
                    {"500 message null", 500, R"({"message":null})",
                     R"({"success":false,"message":"Gagal memuat profil"})"},
                    {"500 list", 500, R"([])", R"({"success":false,"message":"Gagal memuat profil"})"},
                    {"HTML", 200, "<html/>", unreadable(200)},
                });
    EXPECT_EQ(server.requestsTo("/api/me").front().header("Authorization"), "Bearer tok");
}

// Both calls have three outcomes: true for 200, false for 401, and nullopt when the answer does
// not settle the question, as with 419, 503 or 204. A caller can thus tell an ended session from a
// server in trouble, and must not treat nullopt as a sign-out.
TEST_F(AuthTest, CheckSessionAndHeartbeatTables) {
    struct SessionRow {
        const char *label;
        int status;
        std::string body;
        std::optional<bool> expected;
    };
    const std::vector<SessionRow> rows = {
        {"200", 200, R"({"data":{}})", true},
        {"200 not JSON (the body is not read)", 200, "<html/>", true},
        {"401", 401, R"({"message":"Unauthenticated."})", false},
        {"419", 419, R"({})", std::nullopt},
        {"503", 503, "Service Unavailable", std::nullopt},
        {"204", 204, "", std::nullopt},
    };
    setToken(QStringLiteral("tok"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        // Both routes get the same answer, so one expected value serves both calls.
        server.on("GET", "/api/me", row.status, row.body);
        server.on("POST", "/api/session/heartbeat", row.status, row.body);
        EXPECT_EQ(QCoro::waitFor(api().checkSession()), row.expected);
        EXPECT_EQ(QCoro::waitFor(api().heartbeat()), row.expected);
    }
    EXPECT_EQ(server.requestsTo("/api/session/heartbeat").front().method, "POST");
    EXPECT_EQ(server.requestsTo("/api/session/heartbeat").front().header("Authorization"), "Bearer tok");

    // A refused connection also says nothing about the session, hence nullopt and not false.
    api().setBaseUrl(QString::fromStdString(closedPortUrl()));
    EXPECT_EQ(QCoro::waitFor(api().checkSession()), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(api().heartbeat()), std::nullopt);

    // The answer is held back for 2 s, ten times the client's 200 ms limit, so the call runs out
    // of time. The address must go back to the fake server first, or the closed port would fail
    // before any timeout.
    FakeHttpServer::Answer stall;
    stall.delay = 2s;
    server.on("GET", "/api/me", stall);
    api().setBaseUrl(QString::fromStdString(server.baseUrl()));
    api().setRequestTimeout(200ms);
    EXPECT_EQ(QCoro::waitFor(api().checkSession()), std::nullopt);
}

} // namespace
