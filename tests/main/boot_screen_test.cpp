/*
 * Runs the start-up decision against a scripted local HTTP server and checks which first route
 * each saved state leads to. The parameterised test fills preferences and secure storage from a
 * BootCase, waits for checkAppState to finish, then reads back the recorded navigation, the
 * requests and the token. Separate tests cover the store id, a screen deleted during either of two
 * waits, and the default pause. Storage and server answers are set before the chain starts,
 * because it reads them while it runs.
 */
#include "main/boot_screen.h"
#include "core/screens.h"
#include "services/api/api_service.h"
#include "services/preference_keys.h"
#include "support/addresses.h"
#include "support/fake_http_server.h"
#include "support/network_answers.h"
#include "support/test_env.h"

#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Everything the start-up decision reads, set up before the screen starts.
struct BootCase {
    const char *name;
    // The defaults describe a start in which everything succeeds, so a row in the table needs to
    // name only what differs from that.
    bool terms = true;
    bool baseUrl = true;
    // No value means the key is absent from secure storage, while an empty string is stored as it
    // is. Both have to end at the login screen.
    std::optional<QString> token = QString("tok-1");
    int meStatus = 200;
    std::string meBody = R"({"data":{"id":1,"name":"Kasir","store_id":12}})";
    bool serverDown = false;
    const char *expectedRoute = "/products";
    // Compared with the key being absent at the end, so it is also true for the case that had no
    // token to begin with.
    bool tokenCleared = false;
    // Counts requests that reached the fake server. With serverDown the saved address points
    // elsewhere, so the count is 0 although the expected route is still /products.
    int expectedMeRequests = 1;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the struct
// as raw bytes.
std::ostream &operator<<(std::ostream &os, const BootCase &c) { return os << c.name; }

QString closedAddress() {
    return QString::fromStdString(closedPortUrl());
}
} // namespace

class BootDecision : public ::testing::TestWithParam<BootCase> {};

TEST_P(BootDecision, replacesTheStartUpScreenWithTheFirstRoute) {
    const BootCase &c = GetParam();
    TestEnv env;
    FakeHttpServer server;
    server.on("GET", "/api/me", c.meStatus, c.meBody);
    if (c.terms)
        env.prefs().setBool(PrefKeys::termsAccepted, true);
    if (c.baseUrl)
        env.prefs().setString(PrefKeys::baseUrl,
                              c.serverDown ? closedAddress() : QString::fromStdString(server.baseUrl()));
    if (c.token)
        env.secure().values.insert("auth_token", *c.token);

    BootScreenState boot(env.api(), env.ui);
    // Replaces the default of 800 ms, so that the nine cases do not each sit through the full
    // pause.
    boot.introDelay = std::chrono::milliseconds(10);
    // The catalogue's work starts with the pause, whatever the server will say, once the till can reach it;
    // the pause's timer already runs then, so that work does not lengthen the pause.
    std::vector<size_t> preparedAfterNavigations;
    bool pauseRunningWhenPrepared = false;
    boot.prepareCatalogue = [&] {
        // Stores how many navigations had happened at the moment of the call, so the list shows
        // both how often the callback ran and whether it ran before the route was opened.
        preparedAfterNavigations.push_back(env.ui.navigations.size());
        // The timer is looked up as a child object of the screen state; a pause built without a
        // child QTimer would count as not running.
        const QTimer *pause = boot.findChild<QTimer *>();
        pauseRunningWhenPrepared = pause && pause->isActive();
    };
    QCoro::waitFor(boot.checkAppState());

    // Here {0} is a list with one element, zero: one call, before any navigation. The empty list
    // means the callback must not run while the terms or the address are missing.
    EXPECT_EQ(preparedAfterNavigations, c.terms && c.baseUrl ? std::vector<size_t>{0} : std::vector<size_t>{});
    EXPECT_EQ(pauseRunningWhenPrepared, c.terms && c.baseUrl);
    ASSERT_EQ(env.ui.navigations.size(), 1u);
    EXPECT_EQ(env.ui.navigations[0].operation, "replace");
    EXPECT_EQ(env.ui.navigations[0].target, QString(c.expectedRoute));
    EXPECT_EQ(server.requestsTo("/api/me").size(), size_t(c.expectedMeRequests));
    EXPECT_EQ(env.secure().values.contains("auth_token"), !c.tokenCleared);
    // The size check above does not stop the test, so this guard keeps the index off a list that
    // is expected to be empty. It also leaves out the rows without a token, which c.token-> needs.
    if (c.expectedMeRequests > 0 && !c.serverDown) {
        const auto auth = server.requestsTo("/api/me")[0].header("Authorization");
        EXPECT_EQ(auth, std::optional<std::string>("Bearer " + c.token->toStdString()));
    }
}

// Of the server's answers only the 401 costs the token. A 500, a body that is not JSON and a
// server that cannot be reached all lead to /products with the token kept, so an outage does not
// log the cashier out.
INSTANTIATE_TEST_SUITE_P(
    Branches, BootDecision,
    ::testing::Values(
        BootCase{.name = "noTerms", .terms = false, .expectedRoute = "/consent", .expectedMeRequests = 0},
        BootCase{.name = "noAddress", .baseUrl = false, .expectedRoute = "/server-settings",
                 .expectedMeRequests = 0},
        BootCase{.name = "noToken", .token = std::nullopt, .expectedRoute = "/login", .tokenCleared = true,
                 .expectedMeRequests = 0},
        BootCase{.name = "emptyToken", .token = QString(""), .expectedRoute = "/login",
                 .tokenCleared = true, .expectedMeRequests = 0},
        BootCase{.name = "tokenRejected", .meStatus = 401, .meBody = R"({"message":"Unauthenticated."})",
                 .expectedRoute = "/login", .tokenCleared = true},
        BootCase{.name = "serverError", .meStatus = 500, .meBody = R"({"message":"Server Error"})"},
        BootCase{.name = "notJson", .meStatus = 200, .meBody = "<html>maintenance</html>"},
        BootCase{.name = "nothingListening", .serverDown = true, .expectedMeRequests = 0},
        BootCase{.name = "tokenValid"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BootDecisionStoreId, aValidTokenRefreshesTheStoreId) {
    TestEnv env;
    FakeHttpServer server;
    server.on("GET", "/api/me", 200, R"({"data":{"name":"Ani","store_id":42}})");
    env.prefs().setBool(PrefKeys::termsAccepted, true);
    // The saved address ends in "/api//", yet the request has to arrive at /api/me. If the ending
    // were not tidied up, the store id 42 would not be read.
    env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()) + "/api//");
    env.secure().values.insert("auth_token", "tok");
    BootScreenState boot(env.api(), env.ui);
    boot.introDelay = std::chrono::milliseconds(1);
    QCoro::waitFor(boot.checkAppState());
    EXPECT_EQ(env.api().getStoreId(), 42);
}

TEST(BootDecisionLifetime, aScreenClosedDuringTheWaitDoesNotNavigate) {
    TestEnv env;
    auto *boot = new BootScreenState(env.api(), env.ui);
    boot->introDelay = std::chrono::milliseconds(100);
    // The chain stops at the pause and returns here unfinished, which is what allows the screen to
    // be deleted underneath it.
    auto chain = boot->checkAppState();
    delete boot; // the start-up screen is gone before the pause ends
    // The chain runs to its end after the screen is gone; only then is "nothing happened" a finding.
    QCoro::waitFor(std::move(chain));
    QCoreApplication::processEvents();
    EXPECT_TRUE(env.ui.navigations.empty());
}

TEST(BootDecisionLifetime, aScreenClosedWhileTheServerAnswersDoesNotNavigate) {
    TestEnv env;
    FakeHttpServer server;
    FakeHttpServer::Answer slow;
    slow.status = 401; // would clear the token and open the login screen if the chain went on
    slow.body = R"({"message":"Unauthenticated."})";
    // Leaves time to delete the screen between the arrival of the request and the answer.
    slow.delay = std::chrono::milliseconds(300);
    server.on("GET", "/api/me", slow);
    env.prefs().setBool(PrefKeys::termsAccepted, true);
    env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()));
    env.secure().values.insert("auth_token", "tok");
    // Records the answers the application receives. Without it, an empty navigation list could
    // just as well mean that the request never completed.
    NetworkAnswers answers(env.services->network());
    auto *boot = new BootScreenState(env.api(), env.ui);
    boot->introDelay = std::chrono::milliseconds(1);
    auto chain = boot->checkAppState();
    // Once the request is at the server, the chain is past the pause and waiting for the answer.
    // Deleting the screen earlier would only repeat the previous test.
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("/api/me").empty(); }));
    delete boot;
    QCoro::waitFor(std::move(chain));
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.statuses, std::vector<int>{401}) << "the answer arrived after the screen was gone";
    EXPECT_TRUE(env.ui.navigations.empty());
    EXPECT_TRUE(env.secure().values.contains("auth_token"));
}

TEST(BootDecisionTiming, waitsTheIntroPauseBeforeDeciding) {
    TestEnv env;
    BootScreenState boot(env.api(), env.ui);
    EXPECT_EQ(boot.introDelay, std::chrono::milliseconds(800));
    boot.start();
    // The condition is never true, so this just lets 500 ms go by, which is well inside the 800 ms
    // pause.
    waitUntil([] { return false; }, 500);
    EXPECT_TRUE(env.ui.navigations.empty());
    EXPECT_TRUE(waitUntil([&] { return !env.ui.navigations.empty(); }, 2000));
    // Nothing was saved in this environment, so the terms count as not accepted and the consent
    // screen comes first.
    EXPECT_EQ(env.ui.navigations[0].target, QString("/consent"));
}
