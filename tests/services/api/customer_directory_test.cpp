/*
 * Runs the customer directory against a scripted local server to settle when a search or an added
 * customer falls back to this device's cache. The fixture seeds one cached customer, and the tests
 * redirect requests by changing the address string that the client's lambda reads. A parameterised
 * test walks through a refused connection and three bad answers from a reachable server. A further
 * test checks that an online search leaves its result behind for an offline one.
 */
#include "services/api/customer_directory.h"

#include "services/api/http_client.h"
#include "services/local_db_service.h"
#include "services/till_settings.h"
#include "support/addresses.h"
#include "support/fake_http_server.h"
#include "support/test_env.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// The directory on its own transport, with one customer in this device's cache for store 4.
class CustomerDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The customer below is cached under store 4, so the settings must name the same store
        // before an offline search can find it.
        env.services->settings().setStoreId(4);
        ASSERT_TRUE(QCoro::waitFor(env.services->localDb().saveCustomersToCache(
                                       Json::array({Json{{"id", 9}, {"name", "Ani Cache"}, {"phone", "0811"}}}), 4))
                        .ok());
        // Kept well below the 1 s delay of the "too slow" row, so that request runs out of time
        // while the server still holds its answer.
        http.setRequestTimeout(300ms);
    }

    FakeHttpServer server;
    ClosedPort closed;
    TestEnv env;
    QNetworkAccessManager network;
    QString address = QString::fromStdString(server.baseUrl());
    // The address is read through the captured fixture, so assigning to it later moves the
    // following requests to another server. The token source yields no token.
    HttpClient http{network, [this] { return address; },
                    []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }};
    CustomerDirectory directory{http, env.services->localDb(), env.services->settings()};
};

FakeHttpServer::Answer scripted(int status, std::string body, std::chrono::milliseconds delay = 0ms) {
    FakeHttpServer::Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.delay = delay;
    return answer;
}

struct WhereRow {
    const char *label;
    bool reachable;                // false: the connection is refused
    FakeHttpServer::Answer answer; // the server's answer when reachable
    bool fromCache;
};

void PrintTo(const WhereRow &row, std::ostream *os) { *os << row.label; }

class WhereCustomersComeFrom : public CustomerDirectoryTest, public ::testing::WithParamInterface<WhereRow> {};
} // namespace

// Only a connection never made sends the cashier to the cache (and an added customer into it): a server
// that failed, answered nonsense or was too slow may have acted, and its failure is shown instead.
TEST_P(WhereCustomersComeFrom, onlyAConnectionNeverMadeCountsAsOffline) {
    const WhereRow &row = GetParam();
    if (row.reachable) {
        // Search and add get the same answer, so one row tests both paths under one condition.
        server.on("GET", "/api/customers/search", row.answer);
        server.on("POST", "/api/customers", row.answer);
    } else {
        address = QString::fromStdString(closed.url());
    }
    const Json found = QCoro::waitFor(directory.search(QStringLiteral("ani")));
    // Success can come only from the cache here, as no row has the server give a usable answer in
    // time.
    EXPECT_EQ(found.value("success", false), row.fromCache) << found.dump();
    if (row.fromCache) {
        ASSERT_EQ(found["data"].size(), 1u);
        EXPECT_EQ(found["data"][0]["name"], "Ani Cache");
    }
    const Json added = QCoro::waitFor(directory.add(QStringLiteral("Budi"), std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(added.value("offline", false), row.fromCache) << added.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WhereCustomersComeFrom,
    ::testing::Values(WhereRow{"refused", false, scripted(200, "{}"), true},
                      WhereRow{"server error", true, scripted(500, R"({"message":"Rusak"})"), false},
                      WhereRow{"not JSON", true, scripted(200, "<html/>"), false},
                      WhereRow{"too slow", true, scripted(200, R"({"data":[]})", 1s), false}));

TEST_F(CustomerDirectoryTest, aSearchTheServerAnsweredFillsTheCacheForTheNextOfflineOne) {
    server.on("GET", "/api/customers/search", 200, R"({"data":[{"id":12,"name":"Ani Server","phone":"0812"}]})");
    const Json online = QCoro::waitFor(directory.search(QStringLiteral("ani")));
    ASSERT_EQ(online["data"].size(), 1u);
    EXPECT_EQ(online["data"][0]["name"], "Ani Server");

    address = QString::fromStdString(closed.url());
    // "server" matches "Ani Server" but not the seeded "Ani Cache", so a hit must come from what
    // the online search stored.
    const Json offline = QCoro::waitFor(directory.search(QStringLiteral("server")));
    ASSERT_EQ(offline["data"].size(), 1u) << offline.dump();
    EXPECT_EQ(offline["data"][0]["name"], "Ani Server");
}
