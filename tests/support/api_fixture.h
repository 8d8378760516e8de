#pragma once

#include "services/api/api_service.h"
#include "services/preference_keys.h"
#include "support/addresses.h"
#include "support/fake_http_server.h"
#include "support/test_env.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

/// A fresh composition root and a fake store server; the server's address is the stored base address.
class ApiTest : public ::testing::Test {
protected:
    [[nodiscard]] ApiService &api() const { return env.api(); }

    void SetUp() override {
        api().setBaseUrl(QString::fromStdString(server.baseUrl()));
        api().setRequestTimeout(3s);
    }
    void TearDown() override { api().setRequestTimeout(ApiService::defaultRequestTimeout); }

    void setToken(const QString &token) { env.secure().values.insert(QStringLiteral("auth_token"), token); }
    [[nodiscard]] std::optional<QString> storedToken() const {
        const auto it = env.secure().values.constFind(QStringLiteral("auth_token"));
        return it == env.secure().values.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    /// One row of an operation's table: the server's answer and the result map expected from it.
    struct Row {
        std::string label;
        int status;
        std::string body;
        std::string expected; // JSON text, keys in the expected order
        std::string contentType = "application/json";
    };

    /// Answers `method path` with each row in turn and compares the result (key order included).
    void expectTable(const std::string &method, const std::string &path,
                     const std::function<QCoro::Task<Json>()> &call, const std::vector<Row> &rows) {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.label);
            FakeHttpServer::Answer answer;
            answer.status = row.status;
            answer.body = row.body;
            answer.contentType = row.contentType;
            server.on(method, path, answer);
            Json result = QCoro::waitFor(call());
            const Json expected = Json::parse(row.expected);
            // The kind of a failure is checked where a row names it; FailureKinds checks it for every kind.
            if (result.is_object() && expected.is_object() && !expected.contains(ApiService::errorCodeKey))
                result.erase(ApiService::errorCodeKey);
            EXPECT_EQ(result.dump(), expected.dump());
        }
    }

    /// The one request recorded for `path`; fails the test when there is not exactly one.
    [[nodiscard]] FakeHttpServer::Request onlyRequestTo(const std::string &path) const {
        const auto requests = server.requestsTo(path);
        EXPECT_EQ(requests.size(), 1u) << path;
        return requests.empty() ? FakeHttpServer::Request{} : requests.front();
    }

    // The server outlives the composition root: the network manager closes its kept-alive connections
    // first, so stopping the server does not wait for them to time out.
    FakeHttpServer server;
    TestEnv env;
};

/// A result without the kind of its failure, for comparing with the texts the tables write;
/// FailureKindTest checks the kinds.
inline Json withoutKind(Json result) {
    if (result.is_object())
        result.erase(ApiService::errorCodeKey);
    return result;
}

/// The catch-all result for a description, as JSON text.
inline std::string catchAll(const std::string &description) {
    return Json{{"success", false}, {"message", "Error jaringan: " + description}}.dump();
}
/// The catch-all for a body that is not JSON.
inline std::string unreadable(int status) {
    return catchAll("Jawaban server tidak dapat dibaca (HTTP " + std::to_string(status) + ")");
}
/// The catch-all for an answer of a shape the operation cannot use.
inline std::string unexpected(int status) {
    return catchAll("Jawaban server tidak sesuai (HTTP " + std::to_string(status) + ")");
}

