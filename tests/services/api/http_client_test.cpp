/*
 * Tests the HTTP transport by itself against a local server. The fixture hands the client two
 * lambdas, one for the address and one for the token, and the tests change the values behind them
 * between requests. One test follows the Authorization header and a refused connection, the other
 * what abortAll does to a waiting request and to a later one.
 */
#include "services/api/http_client.h"

#include "support/addresses.h"
#include "support/fake_http_server.h"
#include "support/test_env.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
/// The transport alone: an address and a token that the test changes between requests.
class HttpClientTest : public ::testing::Test {
protected:
    FakeHttpServer server;
    QNetworkAccessManager network;
    QString address = QString::fromStdString(server.baseUrl());
    std::optional<QString> token;
    // Both lambdas read the fixture's members when called, so a test only assigns to address or
    // token to affect its next request.
    HttpClient http{network, [this] { return address; },
                    [this]() -> QCoro::Task<std::optional<QString>> { co_return token; }};

    HttpClient::Response get(const char *path, bool withAuth = true) {
        return QCoro::waitFor(http.send("GET", QString::fromLatin1(path), {}, std::nullopt, withAuth));
    }
};
} // namespace

TEST_F(HttpClientTest, asksForTheAddressAndTheTokenOnEveryRequest) {
    server.on("GET", "/api/me", 200, "{}");
    struct Row {
        const char *label;
        std::optional<QString> token;
        bool withAuth;
        std::optional<std::string> authorization;
    };
    // An empty token and a missing one must both leave the header out, rather than send "Bearer "
    // with nothing after it.
    for (const Row &row : {Row{"token", QStringLiteral("abc"), true, "Bearer abc"},
                           Row{"another token", QStringLiteral("xyz"), true, "Bearer xyz"},
                           Row{"empty token", QString(), true, std::nullopt},
                           Row{"no token", std::nullopt, true, std::nullopt},
                           Row{"not wanted", QStringLiteral("abc"), false, std::nullopt}}) {
        SCOPED_TRACE(row.label);
        // Without this, requests from earlier rows would stay in the list and the size check of 1
        // would fail from the second row on.
        server.clearRequests();
        token = row.token;
        const HttpClient::Response response = get("/api/me", row.withAuth);
        EXPECT_TRUE(response.answered());
        EXPECT_EQ(response.status, 200);
        ASSERT_EQ(server.requestsTo("/api/me").size(), 1u);
        EXPECT_EQ(server.requestsTo("/api/me").front().header("Authorization"), row.authorization);
    }

    ClosedPort closed;
    address = QString::fromStdString(closed.url());
    const HttpClient::Response refused = get("/api/me");
    EXPECT_EQ(refused.failure, HttpClient::Failure::Connect);
    EXPECT_TRUE(refused.errorDescription.startsWith(QLatin1String("Connection refused"))) << refused.errorDescription.toStdString();
}

TEST_F(HttpClientTest, abortAllEndsTheWaitingRequestsAtOnceAndRefusesLaterOnes) {
    HeldRoute held(server, "GET", "/api/slow");
    std::optional<HttpClient::Response> slow;
    // Filled only once the coroutine gets past co_await, so an empty value means the waiter is
    // still suspended.
    auto waiter = [&]() -> QCoro::Task<> { slow = co_await http.send("GET", QStringLiteral("/api/slow")); };
    QCoro::Task<> task = waiter();
    // The request must have reached the server first; otherwise abortAll would not be tested on
    // one in flight.
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("/api/slow").empty(); }));
    ASSERT_FALSE(slow);

    http.abortAll();
    // No event loop runs between the abort and this check, so the waiter has to be resumed within
    // abortAll itself.
    ASSERT_TRUE(slow) << "the waiter is still suspended after abortAll";
    EXPECT_FALSE(slow->answered());

    // The route would answer with 200, so a failure below comes from the client and not from the
    // server.
    server.on("GET", "/api/me", 200, "{}");
    const HttpClient::Response later = get("/api/me");
    EXPECT_FALSE(later.answered());
    EXPECT_EQ(later.errorDescription, QStringLiteral("Permintaan dibatalkan"));
    EXPECT_TRUE(server.requestsTo("/api/me").empty()) << "nothing is sent after abortAll";
}
