/*
 * Sends a customer search or a new customer to the server and turns what comes back into a result
 * map. When no connection was made, control passes to the matching offline method, which works on
 * the local database under the current store id. Otherwise interpret gets the response, with
 * searchResult or createCustomerResult as its reader. A successful search is also cached under the
 * store id that searchOffline later filters by.
 */
#include "services/api/customer_directory.h"

#include "core/util/text_form.h"
#include "services/api/api_internal.h"
#include "services/api/http_client.h"
#include "services/local_db_service.h"
#include "services/till_settings.h"

using namespace ApiInternal;

namespace {
// Built outside the coroutines: GCC 12 rejects some braced initialisers with text literals inside
// coroutine bodies.
Json invalidStoreSession() {
    return coded(Json{{"success", false}, {"message", "Sesi toko tidak valid."}}, ErrorCode::LocalStorage);
}

Json localFailure(const QString &error, ErrorCode code) {
    return coded(Json{{"success", false}, {"message", utf8(error)}}, code);
}

// Carries no offline mark, unlike createdLocally, so the map alone does not tell cached matches
// from the server's.
Json foundLocally(Json customers) {
    return Json{{"success", true}, {"data", std::move(customers)}};
}

Json createdLocally(Json customer) {
    return Json{{"success", true}, {"offline", true}, {"data", std::move(customer)}};
}

// Gives none when a 200 answer has no data array: {"data": []} is a success with no customers,
// while {"data": {}} or a missing key yields none.
std::optional<Json> searchResult(int status, const Json &answer) {
    if (status != 200)
        return failure(answer, "Gagal mencari pelanggan");
    const Json *data = JsonRead::member(answer, "data");
    if (!data || !data->is_array())
        return std::nullopt;
    return Json{{"success", true}, {"data", *data}};
}

// Only 201 counts as created, and it succeeds even when "data" is missing. A 422 with errors
// yields the first field message, or none if no message can be drawn from them; a 422 without
// errors ends in the general failure, as a 500 does.
std::optional<Json> createCustomerResult(int status, const Json &answer) {
    if (status == 201)
        return Json{{"success", true}, {"data", JsonRead::valueOr(answer, "data", Json())}};
    if (status == 422 && JsonRead::isPresent(answer, "errors")) {
        const auto message = firstFieldMessage(*JsonRead::member(answer, "errors"));
        if (!message)
            return std::nullopt;
        return Json{{"success", false}, {"message", utf8(*message)}};
    }
    return failure(answer, "Gagal menambah pelanggan.");
}

// Only a connection that could not be made at all means "offline"; a time-out may hide a slow server that
// did answer (and did add the customer), and is reported as such.
bool offline(const HttpClient::Response &response) { return response.failure == HttpClient::Failure::Connect; }
} // namespace

QCoro::Task<Json> CustomerDirectory::search(QString query) {
    const HttpClient::Response response =
        co_await http.send("GET", QStringLiteral("/api/customers/search"), queryOf("q", query));
    if (offline(response))
        co_return co_await searchOffline(query);
    Json result = interpret(response, searchResult);
    const auto storeId = settings.storeId();
    // Without a store id the caller still gets the server's customers and only the caching is
    // skipped. searchResult sets "data" on success, so this check also guards the read below.
    if (storeId && JsonRead::isTrue(result, "success")) {
        // The server's answer is what the cashier asked for; a cache that cannot be written only costs
        // the offline search these customers.
        const Status cached = co_await db.saveCustomersToCache(result["data"], *storeId);
        if (!cached)
            qCWarning(lcApi).noquote() << "customers not cached:" << cached.error();
    }
    co_return result;
}

QCoro::Task<Json> CustomerDirectory::searchOffline(QString query) {
    const auto storeId = settings.storeId();
    if (!storeId)
        co_return invalidStoreSession();
    Result<Json> found = co_await db.searchCachedCustomers(query, *storeId);
    if (!found)
        co_return localFailure(found.error(), found.code());
    co_return foundLocally(std::move(found).value());
}

QCoro::Task<Json> CustomerDirectory::add(std::optional<QString> name, std::optional<QString> phone,
                                         std::optional<QString> email, std::optional<QString> address) {
    const Json body{{"name", textOrNull(name)},
                    {"phone", textOrNull(phone)},
                    {"email", textOrNull(email)},
                    {"address", textOrNull(address)}};
    const HttpClient::Response response =
        co_await http.send("POST", QStringLiteral("/api/customers"), {}, ApiService::encodeBody(body));
    // The local save takes the caller's optionals as they came, not the JSON body built above.
    if (offline(response))
        co_return co_await addOffline(name, phone, email, address);
    co_return interpret(response, createCustomerResult);
}

QCoro::Task<Json> CustomerDirectory::addOffline(std::optional<QString> name, std::optional<QString> phone,
                                                std::optional<QString> email, std::optional<QString> address) {
    // The local save needs a store id; without one the customer is not stored and the caller gets
    // the session error.
    const auto storeId = settings.storeId();
    if (!storeId)
        co_return invalidStoreSession();
    Result<Json> saved = co_await db.saveOfflineCustomer(name, phone, email, address, *storeId);
    if (!saved)
        co_return localFailure(saved.error(), saved.code());
    co_return createdLocally(std::move(saved).value());
}
