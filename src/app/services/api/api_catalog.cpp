#include "services/api/api_internal.h"

#include "models/product_reader.h"
#include "services/local_db_service.h"
#include "services/till_settings.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

using namespace ApiInternal;

namespace {
std::optional<Json> pinResult(int status, const Json &answer, const char *fallback) {
    if (status != 200)
        return failure(answer, fallback);
    return Json{{"success", true},
                {"pinned_count", JsonRead::valueOr(answer, "pinned_count", 0)},
                {"pinned_limit", JsonRead::valueOr(answer, "pinned_limit", 3)}};
}

QString pinPath(qint64 productId) {
    return QStringLiteral("/api/products/%1/pin").arg(productId);
}

std::optional<Json> productsResult(int status, const Json &answer) {
    if (status != 200)
        return failure(answer, "Gagal memuat produk");
    const Json *data = JsonRead::member(answer, "data");
    if (!data || !data->is_array())
        return std::nullopt;
    return Json{{"success", true},
                {"data", *data},
                {"pinned_count", JsonRead::valueOr(answer, "pinned_count", 0)},
                {"pinned_limit", JsonRead::valueOr(answer, "pinned_limit", 3)}};
}
} // namespace

QCoro::Task<Json> ApiService::getProducts() {
    const Response response = co_await send("GET", QStringLiteral("/api/products"));
    co_return interpret(response, productsResult);
}

QCoro::Task<ApiService::ProductListAnswer> ApiService::getProductList() {
    const Response response = co_await send("GET", QStringLiteral("/api/products"));
    ProductListAnswer answer;
    if (response.answered() && response.status == 200) {
        // Tens of megabytes for a big shop: read on a worker thread so the screen keeps drawing. The body
        // is shared with the worker, not copied. The future is named: GCC 12 destroys a lambda temporary
        // inside a co_await expression twice.
        QFuture<std::optional<ProductList>> reading =
            QtConcurrent::run([body = response.body] { return readProductList(body); });
        std::optional<ProductList> read = co_await reading;
        if (read) {
            answer.result = Json{{"success", true},
                                 {"pinned_count", JsonRead::valueOr(read->rest, "pinned_count", 0)},
                                 {"pinned_limit", JsonRead::valueOr(read->rest, "pinned_limit", 3)}};
            answer.products = std::move(read->products);
            co_return answer;
        }
    }
    // Failures, and the rare text only the tree reader takes, end exactly as getProducts does.
    answer.result = interpret(response, productsResult);
    if (answer.result.is_object() && answer.result.contains("data")) {
        for (const Json &record : answer.result["data"]) {
            if (auto product = Product::fromJson(record))
                answer.products.push_back(std::move(*product));
        }
        answer.result.erase("data");
    }
    co_return answer;
}

QCoro::Task<Json> ApiService::getBestSellers() {
    const Response response = co_await send("GET", QStringLiteral("/api/products/best-sellers"));
    co_return interpret(response, [](int status, const Json &answer) -> std::optional<Json> {
        if (status != 200)
            return failure(answer, "Gagal memuat produk terlaris");
        Json data = JsonRead::valueOr(answer, "data", Json::array());
        if (!data.is_array())
            return std::nullopt;
        return Json{{"success", true},
                    {"data", std::move(data)},
                    {"period_days", JsonRead::valueOr(answer, "period_days", 30)}};
    });
}

namespace {
// Kept out of the coroutine: GCC 12 rejects some braced initialisers with text literals inside
// coroutine bodies.
Json barcodeResult(const ApiService::Response &response) {
    if (!response.answered())
        return ApiService::networkError(response.errorDescription, ApiService::codeOf(response));
    // Both are answered from the status alone, whatever the body says.
    if (response.status == 401)
        return coded(Json{{"success", false}, {"message", "Sesi login berakhir. Silakan login ulang."}},
                     ErrorCode::SessionEnded);
    if (response.status == 404)
        return coded(
            Json{{"success", false},
                 {"message", "Barcode tidak terdaftar. Periksa barcode atau tambahkan produk terlebih dahulu."}},
            ErrorCode::NotFound);
    std::optional<Json> body = ApiService::decode(response.body);
    if (body && !body->is_object())
        body.reset();
    if (!body)
        return coded(Json{{"success", false},
                          {"message",
                           utf8(QStringLiteral("Server mengembalikan HTTP %1. Periksa koneksi atau hubungi admin.")
                                    .arg(response.status))}},
                     ErrorCode::BadAnswer);
    if (response.status == 200)
        return Json{{"success", true}, {"data", JsonRead::valueOr(*body, "data", Json())}};
    const Json refused = failure(*body, "Produk tidak ditemukan");
    return coded(refused, refusalCode(response.status, messageOr(refused, QString())));
}
} // namespace

QCoro::Task<Json> ApiService::findProductByBarcode(QString barcode) {
    const Response response = co_await send("GET", QStringLiteral("/api/products/find-by-barcode"),
                                            queryOf("barcode", barcode.trimmed()));
    co_return barcodeResult(response);
}

QCoro::Task<Json> ApiService::pinProduct(qint64 productId) {
    const Response response = co_await send("POST", pinPath(productId));
    co_return interpret(response, [](int status, const Json &answer) {
        return pinResult(status, answer, "Gagal menyimpan pinned");
    });
}

QCoro::Task<Json> ApiService::unpinProduct(qint64 productId) {
    const Response response = co_await send("DELETE", pinPath(productId));
    co_return interpret(response, [](int status, const Json &answer) {
        return pinResult(status, answer, "Gagal melepas pinned");
    });
}

QCoro::Task<Json> ApiService::searchCustomers(QString query) {
    return customers.search(std::move(query));
}

QCoro::Task<Json> ApiService::createCustomer(std::optional<QString> name, std::optional<QString> phone,
                                             std::optional<QString> email, std::optional<QString> address) {
    return customers.add(std::move(name), std::move(phone), std::move(email), std::move(address));
}

QCoro::Task<Json> ApiService::getStoreInfo() {
    // A fresh value on every call keeps caches between here and the server from answering old details.
    const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
    const Response response = co_await send("GET", QStringLiteral("/api/store-info"), queryOf("t", now));
    const Json result = interpret(response, [](int status, const Json &answer) -> std::optional<Json> {
        if (status != 200)
            return failure(answer, "Gagal memuat info toko");
        return Json{{"success", true}, {"data", JsonRead::valueOr(answer, "data", Json())}};
    });
    const Json *data = JsonRead::member(result, "data");
    if (JsonRead::isTrue(result, "success") && data && data->is_object()) {
        keepStoreDetails(*data);
    } else if (ErrorCodes::isConnectionProblem(errorCode(result))) {
        // Without the server, the receipt still carries the shop's name as it was last heard.
        if (auto kept = keptStoreDetails())
            co_return Json{{"success", true}, {"data", std::move(*kept)}, {"kept", true}};
    }
    co_return result;
}

void ApiService::keepStoreDetails(const Json &details) {
    const auto store = getStoreId();
    if (!store)
        return;
    const QString kept = QString::fromStdString(Json{{"store_id", *store}, {"data", details}}.dump());
    // Written to disk only when they changed: every receipt asks for them, and a settings file written on
    // each sale would cost the receipt its time and the disk its wear.
    if (settings.storeDetails() == kept)
        return;
    settings.setStoreDetails(kept);
}

std::optional<Json> ApiService::keptStoreDetails() {
    const auto text = settings.storeDetails();
    const auto store = getStoreId();
    if (!text || !store)
        return std::nullopt;
    const auto kept = decode(text->toUtf8());
    // Details of another store (a device moved between shops) are not this store's.
    if (!kept || !kept->is_object() || JsonRead::integer(*kept, "store_id") != store)
        return std::nullopt;
    const Json *data = JsonRead::member(*kept, "data");
    if (!data || !data->is_object())
        return std::nullopt;
    return *data;
}
