#pragma once

#include "support/offline_test_support.h"
#include "services/api/api_service.h"
#include "services/local_db_service.h"
#include "services/preference_keys.h"
#include "support/fake_http_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <functional>
#include <nlohmann/json.hpp>

/// A signed-in cashier of store 1 against a fake store server, with an empty offline queue.
class SyncFixture : public ::testing::Test {
public:
    using Json = nlohmann::ordered_json;

    TestEnv env;
    FakeHttpServer server;

    SyncFixture() {
        env.prefs().setString(QString::fromLatin1(PrefKeys::baseUrl),
                              QString::fromStdString(server.baseUrl()));
        env.secure().values.insert(QString::fromLatin1(SecureKeys::authToken), QStringLiteral("token-kasir"));
        env.api().saveStoreId(1);
    }
    ~SyncFixture() override { env.api().setRequestTimeout(std::chrono::milliseconds(15000)); }

    LocalDbService &db() { return env.services->localDb(); }

    static Json salePayload(const std::string &reference, double total = 25000.0) {
        return Json{{"client_reference_id", reference},
                    {"items", Json::array({{{"product_id", 3}, {"quantity", 1}, {"price", total}}})},
                    {"payment_method", "cash"},
                    {"amount_paid", 50000.0},
                    {"total_amount", total}};
    }
    void queue(const std::string &reference, qint64 store = 1) {
        const auto saved =
            run(db().savePendingSale(QString::fromStdString(reference), salePayload(reference), std::nullopt, store));
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    }
    static std::vector<std::string> references(const QList<QueuedSale> &sales) {
        std::vector<std::string> refs;
        for (const QueuedSale &sale : sales)
            refs.push_back(sale.reference.toStdString());
        return refs;
    }
    std::vector<std::string> pendingRefs(qint64 store = 1) {
        return references(run(db().getPendingSales(store)).value());
    }
    std::vector<std::string> failedRefs(qint64 store = 1) {
        return references(run(db().getFailedSales(store)).value());
    }
    /// The references of the sales the server received, in order.
    std::vector<std::string> sentRefs() {
        std::vector<std::string> refs;
        for (const auto &request : server.requestsTo("/api/checkout"))
            refs.push_back(Json::parse(request.body)["client_reference_id"].get<std::string>());
        return refs;
    }
    /// Whether, within one second, a sale reaches the server beyond the `seen` it already has, or
    /// `started` holds. A run started by mistake reaches the loopback server within milliseconds, so a
    /// second of silence shows that none was started; checking only at once would miss a run still on
    /// its way.
    bool aRunShowsWithin1s(size_t seen, const std::function<bool()> &started = {}) {
        return waitUntil(
            [&] { return server.requestsTo("/api/checkout").size() > seen || (started && started()); },
            1000);
    }
    /// The server accepts every sale except those named, which it refuses with `message`.
    void serverAcceptsExcept(std::set<std::string> refused, int status, std::string message) {
        server.onDynamic("POST", "/api/checkout", [=](const FakeHttpServer::Request &request) {
            const std::string reference = Json::parse(request.body)["client_reference_id"].get<std::string>();
            FakeHttpServer::Answer answer;
            if (refused.count(reference)) {
                answer.status = status;
                answer.body = Json{{"success", false}, {"message", message}}.dump();
            } else {
                answer.status = 201;
                answer.body =
                    Json{{"success", true}, {"data", {{"invoice_number", "INV-" + reference}}}}.dump();
            }
            return answer;
        });
    }
};
