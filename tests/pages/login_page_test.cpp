/*
 * Tests sign-in from the typed fields to the stored token, with a local HTTP server giving the
 * answers. LoginPageState::doLogin posts the fields and then either opens the product screen,
 * shows an error text, or asks a question first: about a session on another device, or for a
 * second-factor code. The tests script the server and the user's answer, run the sign-in to its
 * end, and check requests, error text and navigation. The rest covers double presses, a screen
 * closed too early and the format of the last-seen time.
 */
#include "pages/login_page.h"
#include "services/api/api_service.h"
#include "services/preference_keys.h"
#include "support/fake_http_server.h"
#include "support/network_answers.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// A signed-out profile pointing at the fake server.
struct LoginFixture {
    TestEnv env;
    FakeHttpServer server;
    // The server is already constructed when the body runs, so its address can be stored. This has
    // to happen before a request is made, as the API takes its base address from this preference.
    LoginFixture() { env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl())); }

    // Returns the bodies in the order the server received them, so index 1 is the repeated
    // attempt.
    std::vector<Json> loginBodies() const {
        std::vector<Json> out;
        for (const auto &r : server.requestsTo("/api/login"))
            out.push_back(Json::parse(r.body));
        return out;
    }
};

// The smallest answer these tests use for a completed sign-in: a token plus a user with a store.
const std::string signedIn = R"({"data":{"token":"tok-9","user":{"name":"Ani","store_id":3}}})";
} // namespace

TEST(LoginPage, signsInWithTheTrimmedLoginAndThePasswordAsTyped) {
    LoginFixture f;
    f.server.on("POST", "/api/login", 200, signedIn);
    LoginPageState state(f.env.api(), f.env.ui);
    state.setLogin("  kasir@demo.test ");
    state.setPassword(" rahasia 1 ");
    QCoro::waitFor(state.doLogin(false));
    const auto bodies = f.loginBodies();
    ASSERT_EQ(bodies.size(), 1u);
    // Blanks around the login are dropped, but those in the password are kept, since they may
    // belong to it.
    EXPECT_EQ(bodies[0]["login"], "kasir@demo.test");
    EXPECT_EQ(bodies[0]["password"], " rahasia 1 ");
    // A first attempt must not claim another device's session, so the field is left out
    // altogether.
    EXPECT_FALSE(bodies[0].contains("force"));
    EXPECT_EQ(f.env.ui.navigationTargets(), QStringList{"/products"});
    EXPECT_EQ(f.env.secure().values.value("auth_token"), "tok-9");
}

TEST(LoginPage, aDoublePressSendsOneRequest) {
    LoginFixture f;
    FakeHttpServer::Answer slow;
    slow.body = signedIn;
    // Holds the first request open while the button is pressed again.
    slow.delay = std::chrono::milliseconds(200);
    f.server.on("POST", "/api/login", slow);
    LoginPageState state(f.env.api(), f.env.ui);
    state.setLogin("kasir");
    // submit() does not return a task, so the busy flag must be set before it returns; that flag
    // is what stops the second press.
    state.submit();
    EXPECT_TRUE(state.isBusy());
    state.submit();
    // Waits for the end of the sign-in. Counting earlier could miss a second request that was
    // still on its way.
    ASSERT_TRUE(waitUntil([&] { return !f.env.ui.navigations.empty(); }));
    EXPECT_EQ(f.server.requestsTo("/api/login").size(), 1u);
}

struct FailureRow {
    const char *name;
    int status;
    std::string body;
    QString expected;
};

class LoginFailure : public ::testing::TestWithParam<FailureRow> {};

// The navigation list must stay empty and the fields must keep their text, so the user can correct
// a typo and try again.
TEST_P(LoginFailure, showsTheTextAndReturnsToIdle) {
    LoginFixture f;
    f.server.on("POST", "/api/login", GetParam().status, GetParam().body);
    LoginPageState state(f.env.api(), f.env.ui);
    state.setLogin("kasir");
    state.setPassword("salah");
    QCoro::waitFor(state.doLogin(false));
    EXPECT_EQ(state.errorText(), GetParam().expected);
    EXPECT_FALSE(state.isBusy());
    EXPECT_TRUE(f.env.ui.navigations.empty());
    EXPECT_EQ(state.login(), "kasir") << "fields keep their content";
    EXPECT_EQ(state.password(), "salah");
}

// The rows fix where the text comes from: the server's message if there is one, the first message
// of the first field for validation errors, otherwise a general text. Status 200 is no success
// without a token or a challenge, and a 409 opens the session question just for its particular
// code; "locked" is shown as a plain error.
INSTANTIATE_TEST_SUITE_P(
    Texts, LoginFailure,
    ::testing::Values(FailureRow{"serverMessage", 401, R"({"message":"Email atau password salah."})",
                                 "Email atau password salah."},
                      FailureRow{"noMessage", 401, R"({})", "Login gagal"},
                      FailureRow{"noTokenNoChallenge", 200, R"({"data":{}})", "Login gagal"},
                      FailureRow{"otherConflict", 409, R"({"code":"locked","message":"Akun dikunci."})",
                                 "Akun dikunci."},
                      FailureRow{"validation", 422,
                                 R"({"errors":{"login":["Login wajib diisi.","x"],"password":["Password wajib diisi."]}})",
                                 "Login wajib diisi."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LoginPage, aNetworkFailureShowsTheCatchAllMessage) {
    LoginFixture f;
    f.server.on("POST", "/api/login", 502, "<html>Bad gateway</html>");
    LoginPageState state(f.env.api(), f.env.ui);
    QCoro::waitFor(state.doLogin(false));
    // The body is HTML and not JSON, so no server message can be taken from it. Just the prefix is
    // compared, because the detail after it is not part of the contract.
    EXPECT_TRUE(state.errorText().startsWith("Error jaringan: ")) << state.errorText().toStdString();
}

TEST(LoginPage, anActiveSessionElsewhereAsksAndMovesItWithForce) {
    LoginFixture f;
    f.server.onDynamic("POST", "/api/login", [](const FakeHttpServer::Request &r) {
        FakeHttpServer::Answer a;
        // An absent field counts as false, which makes the first attempt fail with 409 and the
        // forced one succeed.
        if (Json::parse(r.body).value("force", false)) {
            a.body = signedIn;
        } else {
            a.status = 409;
            a.body = R"({"code":"already_logged_in","message":"Akun aktif.","data":{"device_name":"Windows-KASIR2-abcd1234","last_seen_at":"2025-01-05T14:07:00Z"}})";
        }
        return a;
    });
    // Stands for the user agreeing to move the session to this device.
    f.env.ui.answer = [](const DialogRequest &) { return std::optional<QVariant>(true); };
    LoginPageState state(f.env.api(), f.env.ui);
    state.setLogin("kasir@demo.test");
    state.setPassword("kasir123");
    QCoro::waitFor(state.doLogin(false));

    ASSERT_EQ(f.env.ui.questions.size(), 1u);
    const DialogRequest &asked = f.env.ui.questions[0];
    EXPECT_EQ(asked.kind, DialogKind::ActiveSession);
    EXPECT_FALSE(asked.dismissible) << "tapping outside does not close it";
    EXPECT_EQ(asked.arguments.value("deviceName").toString(), "Windows-KASIR2-abcd1234");
    // The expected text comes from the same formatter, so the check holds in whatever time zone
    // the test runs; the exact wording is pinned in the last test.
    EXPECT_EQ(asked.arguments.value("lastSeen").toString(),
              LoginPageState::formatLastSeen("2025-01-05T14:07:00Z"));
    const auto bodies = f.loginBodies();
    // Login and password are repeated unchanged and force is added, so the user does not have to
    // type them again.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1]["login"], bodies[0]["login"]);
    EXPECT_EQ(bodies[1]["password"], bodies[0]["password"]);
    EXPECT_EQ(bodies[1]["force"], true);
    EXPECT_EQ(f.env.ui.navigationTargets(), QStringList{"/products"});
}

TEST(LoginPage, cancellingTheActiveSessionDialogLeavesIdleWithoutError) {
    LoginFixture f;
    // A null device name is replaced by a readable text, whereas a missing time leaves its
    // argument out.
    f.server.on("POST", "/api/login", 409, R"({"code":"already_logged_in","data":{"device_name":null}})");
    f.env.ui.answer = [](const DialogRequest &) { return std::optional<QVariant>(false); };
    LoginPageState state(f.env.api(), f.env.ui);
    QCoro::waitFor(state.doLogin(false));
    ASSERT_EQ(f.env.ui.questions.size(), 1u);
    EXPECT_EQ(f.env.ui.questions[0].arguments.value("deviceName").toString(), "Tidak diketahui");
    EXPECT_FALSE(f.env.ui.questions[0].arguments.contains("lastSeen")) << "no time given: the row is hidden";
    EXPECT_FALSE(state.isBusy());
    // Declining is the user's choice and not a failure, so no error is shown and no second login
    // is sent.
    EXPECT_TRUE(state.errorText().isEmpty());
    EXPECT_EQ(f.server.requestsTo("/api/login").size(), 1u);
}

namespace {
// Login always answers with a challenge and no token, so the outcome rests on the verify answer.
// Mind the parameter order: body first, then status.
void scriptTwoFactor(LoginFixture &f, const std::string &verifyStatusBody, int verifyStatus) {
    f.server.on("POST", "/api/login", 200,
                R"({"status":"two_factor_required","challenge":"ch-77","message":"Masukkan kode."})");
    f.server.on("POST", "/api/2fa/verify", verifyStatus, verifyStatusBody);
}
} // namespace

TEST(LoginPage, anEmptySecondFactorCodeCancelsWithoutARequest) {
    // A dialog closed without a value and a code made of blanks are treated alike: after trimming
    // there is nothing to verify.
    for (const std::optional<QVariant> &answer : {std::optional<QVariant>(), std::optional<QVariant>(QString("   "))}) {
        LoginFixture f;
        scriptTwoFactor(f, R"({})", 200);
        f.env.ui.answer = [answer](const DialogRequest &) { return answer; };
        LoginPageState state(f.env.api(), f.env.ui);
        QCoro::waitFor(state.doLogin(false));
        ASSERT_EQ(f.env.ui.questions.size(), 1u);
        EXPECT_EQ(f.env.ui.questions[0].kind, DialogKind::TwoFactor);
        EXPECT_FALSE(f.env.ui.questions[0].dismissible);
        EXPECT_EQ(state.errorText(), "Verifikasi 2FA dibatalkan.");
        EXPECT_TRUE(f.server.requestsTo("/api/2fa/verify").empty());
        EXPECT_FALSE(state.isBusy());
    }
}

TEST(LoginPage, aSecondFactorCodeIsVerifiedWithTheChallenge) {
    struct Row {
        int status;
        std::string body;
        QString error; // empty: signed in
    };
    for (const Row &row : {Row{200, R"({"status":"success","data":{"token":"t2","user":{"store_id":5}}})", ""},
                           Row{422, R"({"message":"Kode tidak cocok."})", "Kode tidak cocok."},
                           Row{401, R"({})", "Kode 2FA salah."}}) {
        LoginFixture f;
        scriptTwoFactor(f, row.body, row.status);
        f.env.ui.answer = [](const DialogRequest &) { return std::optional<QVariant>(QString(" 123456 ")); };
        LoginPageState state(f.env.api(), f.env.ui);
        QCoro::waitFor(state.doLogin(false));
        const auto verify = f.server.requestsTo("/api/2fa/verify");
        ASSERT_EQ(verify.size(), 1u);
        // Comparing the whole body shows that the challenge is passed back as received, that the
        // code is trimmed, and that nothing else is sent.
        EXPECT_EQ(Json::parse(verify[0].body), Json::parse(R"({"challenge":"ch-77","code":"123456"})"));
        EXPECT_EQ(state.errorText(), row.error);
        // The product screen opens for the accepted code alone. A refused one shows the server's
        // message or, without one, a text of its own that differs from the general login failure.
        EXPECT_EQ(f.env.ui.navigationTargets(), row.error.isEmpty() ? QStringList{"/products"} : QStringList{});
    }
}

TEST(LoginPage, aScreenClosedWhileWaitingDoesNothingFurther) {
    LoginFixture f;
    FakeHttpServer::Answer slow;
    slow.body = signedIn;
    slow.delay = std::chrono::milliseconds(200);
    f.server.on("POST", "/api/login", slow);
    // Records the statuses of network answers independently of the screen, and is set up before
    // the request so that none is missed.
    NetworkAnswers answers(f.env.services->network());
    // Allocated by hand because it has to be destroyed in the middle of the test.
    auto *state = new LoginPageState(f.env.api(), f.env.ui);
    state->setLogin("kasir");
    auto signIn = state->doLogin(false);
    // Once the server has the request, its 200 ms delay leaves time to delete the state between
    // request and answer.
    ASSERT_TRUE(waitUntil([&] { return !f.server.requestsTo("/api/login").empty(); }));
    delete state;
    // The sign-in runs to its end after the screen is gone; only then is "nothing happened" a finding.
    QCoro::waitFor(std::move(signIn));
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.statuses, std::vector<int>{200}) << "the answer arrived after the screen was gone";
    EXPECT_TRUE(f.env.ui.navigations.empty());
}

TEST(LoginPageLastSeen, isShownInLocalTimeWithIndonesianMonths) {
    // In this notation the sign is reversed: the offset is what must be added to local time to get
    // UTC, so -7 means seven hours ahead.
    const ScopedTimeZone zone("WIB-7"); // UTC+7 all year, as Jakarta
    struct Row {
        const char *iso;
        const char *shown;
    };
    // Times are converted before they are formatted, so the date can change: 23:30 UTC on 31
    // December plus 7 hours is 06:30 on 1 January of the next year. With an offset of +02:00,
    // 01:02 is 23:02 UTC on the day before and 06:02 on 9 May here. Fractions of a second are
    // accepted, seconds are not shown, and text that is no date gives a dash.
    for (const Row &row : {Row{"2025-01-05T14:07:00Z", "5 Jan 2025 • 21:07"},
                           Row{"2025-08-17T08:05:00+07:00", "17 Agu 2025 • 08:05"},
                           Row{"2024-12-31T23:30:00.123Z", "1 Jan 2025 • 06:30"},
                           Row{"2025-05-09T01:02:03+02:00", "9 Mei 2025 • 06:02"},
                           Row{"2025-12-01T10:00:00Z", "1 Des 2025 • 17:00"},
                           Row{"kemarin sore", "-"}, Row{"", "-"}})
        EXPECT_EQ(LoginPageState::formatLastSeen(row.iso), QString::fromUtf8(row.shown)) << row.iso;
}
