/*
 * Builds the request bodies for sales and runs the endpoints for checkout, payment status, QRIS
 * cancelling, sales history and cash sessions. Each operation awaits send and passes the response
 * to interpret with a rule that decides what counts as success, and these rules differ between
 * endpoints. Online and queued sales go to the same checkout path but have separate body builders
 * and success rules. Rules registered with Accept::AnyJson can receive lists or bare values, so
 * they have to consider the answer's shape themselves.
 */
#include "services/api/api_internal.h"

using namespace ApiInternal;

namespace {
// Keeps the key in the body with a null value when there is no id, instead of leaving it out. It
// serves customer ids as well as unit ids.
Json unitIdOrNull(const std::optional<qint64> &id) {
    return id ? Json(*id) : Json();
}

// Amounts always travel as JSON reals (10000.0), ids and counts as integers.
Json real(double value) {
    return Json(value);
}

// Tests the "status" text inside the body, not the HTTP status; callers check that separately.
bool isSuccessStatus(const Json &answer) {
    return JsonRead::textEquals(answer, "status", "success");
}

// Operations whose success hands back the whole answer accept any JSON there; a refusal is read from
// an object only.
std::optional<Json> wholeAnswerResult(int status, const Json &answer, const char *fallback) {
    // The answer is wrapped, not unpacked: an answer of {"data": 5} gives a result whose "data" is
    // {"data": 5}.
    if (status == 200 || status == 201)
        return Json{{"success", true}, {"data", answer}};
    if (!answer.is_object())
        return std::nullopt;
    return failure(answer, fallback);
}
} // namespace

// Keys are added one at a time because the body is written in insertion order and the optional
// reference has to come first. An empty reference leaves its key out altogether.
Json ApiService::checkoutBody(const Sale &sale) {
    Json items = Json::array();
    // Quantity and rate travel separately and are not multiplied here: 2 boxes of 12 go out as
    // quantity 2 with conversion_rate 12.0.
    for (const SaleLine &line : sale.lines)
        items.push_back(Json{{"product_id", line.productId},
                             {"quantity", line.quantity},
                             {"product_unit_id", unitIdOrNull(line.productUnitId)},
                             {"conversion_rate", real(line.conversionRate)}});
    Json body = Json::object();
    if (!sale.clientReferenceId.isEmpty())
        body["client_reference_id"] = utf8(sale.clientReferenceId);
    body["payment_method"] = utf8(sale.paymentMethod);
    body["discount_amount"] = real(sale.discountAmount);
    body["tax_amount"] = real(sale.taxAmount);
    body["amount_paid"] = real(sale.amountPaid);
    body["items"] = std::move(items);
    body["subtotal"] = real(sale.subtotal);
    body["total_amount"] = real(sale.totalAmount);
    body["customer_id"] = unitIdOrNull(sale.customerId);
    body["redeem_points"] = sale.redeemPoints;
    body["offline_customer"] = nullptr;
    return body;
}

// The reference comes from the argument; the one inside `sale` is ignored. Unlike checkoutBody,
// the key is written even when the text is empty, and there is no "offline_customer".
Json ApiService::queuedSaleBody(const Sale &sale, const QString &clientReferenceId) {
    Json items = Json::array();
    for (const SaleLine &line : sale.lines)
        items.push_back(Json{{"product_id", line.productId},
                             {"quantity", line.quantity},
                             {"conversion_rate", real(line.conversionRate)},
                             {"product_unit_id", unitIdOrNull(line.productUnitId)}});
    return Json{{"client_reference_id", utf8(clientReferenceId)},
                {"payment_method", utf8(sale.paymentMethod)},
                {"discount_amount", real(sale.discountAmount)},
                {"tax_amount", real(sale.taxAmount)},
                {"amount_paid", real(sale.amountPaid)},
                {"subtotal", real(sale.subtotal)},
                {"total_amount", real(sale.totalAmount)},
                {"customer_id", unitIdOrNull(sale.customerId)},
                {"redeem_points", sale.redeemPoints},
                {"items", std::move(items)}};
}

QCoro::Task<Json> ApiService::checkout(QList<SaleLine> lines, std::optional<qint64> customerId,
                                       QString paymentMethod, qint64 redeemPoints, double amountPaid,
                                       double discountAmount, double subtotal, double taxAmount,
                                       double totalAmount, QString clientReferenceId) {
    // The values are matched to the fields of Sale by position. Five of them are doubles in a row,
    // so reordering the fields or this list would still compile and send amounts under the wrong
    // keys.
    const Sale sale{std::move(lines), customerId, std::move(paymentMethod),
                    redeemPoints,     amountPaid, discountAmount,
                    subtotal,         taxAmount,  totalAmount, std::move(clientReferenceId)};
    const Response response =
        co_await send("POST", QStringLiteral("/api/checkout"), {}, encodeBody(checkoutBody(sale)));
    const bool referenced = !sale.clientReferenceId.isEmpty();
    co_return interpret(response, [referenced](int status, const Json &answer) -> std::optional<Json> {
        // A sale sent again under its reference is answered 200 with the sale the server recorded the first
        // time; calling that a failure would invite the cashier to charge the customer once more.
        const Json *data = JsonRead::member(answer, "data");
        // All the conditions are needed. A 200 without a reference, or without an "invoice_number"
        // in "data", does not show a recorded sale and ends as a failure below.
        const bool repeatAnswered = referenced && status == 200 && data && JsonRead::isPresent(*data, "invoice_number");
        if (status == 201 || repeatAnswered)
            return Json{{"success", true}, {"data", JsonRead::valueOr(answer, "data", Json())}};
        if (status == 422) {
            // The message is built from "errors" alone, so the answer's own "message" is not shown
            // for a 422.
            const Json *errors = JsonRead::member(answer, "errors");
            return Json{
                {"success", false},
                {"message", utf8(QStringLiteral("Validasi gagal: ") + textForm(errors ? *errors : Json()))}};
        }
        return failure(answer, "Checkout gagal");
    });
}

// Accepts 200 and 201 alike, since a queued sale may be sent more than once. Here a 200 needs no
// invoice number, only a JSON object as its answer.
QCoro::Task<Json> ApiService::syncOfflineCheckout(Json payload) {
    const Response response = co_await send("POST", QStringLiteral("/api/checkout"), {}, encodeBody(payload));
    co_return interpret(
        response,
        [](int status, const Json &answer) -> std::optional<Json> {
            // Only the store server answers a recorded sale with a JSON object. Anything else (an empty
            // list from a proxy, a bare text from some other server) has not recorded it: calling it sent
            // would drop the sale from the queue for good.
            if ((status == 200 || status == 201) && !answer.is_object())
                return std::nullopt;
            return wholeAnswerResult(status, answer, "Gagal sinkronisasi");
        },
        Accept::AnyJson);
}

QCoro::Task<Json> ApiService::checkSaleStatus(QString invoiceNumber) {
    // The invoice number becomes part of the path, so it goes through pathSegment instead of being
    // appended as it is.
    const Response response =
        co_await send("GET", QStringLiteral("/api/sales/status/") + pathSegment(invoiceNumber));
    co_return interpret(response, [](int status, const Json &answer) -> std::optional<Json> {
        if (status != 200)
            return failure(answer, "Gagal cek status");
        // An answer without "data" is itself taken as the data, so {"status": "paid"} is handed on
        // whole.
        return Json{{"success", true}, {"data", JsonRead::valueOr(answer, "data", answer)}};
    });
}

QCoro::Task<Json> ApiService::cancelQris(QString invoiceNumber) {
    const Json body{{"invoice_number", utf8(invoiceNumber)}};
    const Response response =
        co_await send("POST", QStringLiteral("/api/payment/qris/cancel"), {}, encodeBody(body));
    co_return interpret(response, [](int status, const Json &answer) -> std::optional<Json> {
        // HTTP 200 alone is not enough: with any other "status" text in the body, the result is a
        // failure. A success that lacks "cancelled" reports false.
        if (status == 200 && isSuccessStatus(answer))
            return Json{{"success", true}, {"cancelled", JsonRead::valueOr(answer, "cancelled", false)}};
        return failure(answer, "Gagal membatalkan QRIS.");
    });
}

QCoro::Task<Json> ApiService::getSalesHistory() {
    const Response response = co_await send("GET", QStringLiteral("/api/sales"));
    co_return interpret(
        response,
        [](int status, const Json &answer) -> std::optional<Json> {
            // A refusal needs an object to take its message from; an error status with a list or
            // bare value ends in the catch-all.
            if (status != 200)
                return answer.is_object() ? std::optional<Json>(failure(answer, "Gagal memuat riwayat"))
                                          : std::nullopt;
            // The list may be the whole answer or sit under "data": [a, b] and {"data": [a, b]}
            // give the same result. Anything but a list is refused, so a success always carries an
            // array.
            const Json *list = answer.is_array() ? &answer : JsonRead::member(answer, "data");
            if (!list || !list->is_array())
                return std::nullopt;
            return Json{{"success", true}, {"data", *list}};
        },
        Accept::AnyJson);
}

QCoro::Task<Json> ApiService::getSaleDetail(qint64 saleId) {
    const Response response = co_await send("GET", QStringLiteral("/api/sales/%1").arg(saleId));
    co_return interpret(
        response,
        [](int status, const Json &answer) -> std::optional<Json> {
            if (status == 200 && answer.is_object() && isSuccessStatus(answer))
                return Json{{"success", true}, {"data", JsonRead::valueOr(answer, "data", Json())}};
            // The HTTP number appears only when the answer has no message of its own, as in "Gagal
            // memuat detail (HTTP 500)". The temporary string lives until failure returns, and
            // failure copies the text, so the pointer stays valid for as long as it is used.
            return failure(answer, utf8(QStringLiteral("Gagal memuat detail (HTTP %1)").arg(status)).c_str());
        },
        Accept::AnyJson);
}

QCoro::Task<Json> ApiService::getSalesSummary() {
    const Response response = co_await send("GET", QStringLiteral("/api/sales/summary"));
    co_return interpret(response, [](int status, const Json &answer) -> std::optional<Json> {
        // Only the HTTP status decides here, unlike getCashSessionSummary, which also wants
        // "success" in the body. A 200 without "data" is still a success, with null data.
        if (status != 200)
            return failure(answer, "Gagal memuat laporan");
        return Json{{"success", true}, {"data", JsonRead::valueOr(answer, "data", Json())}};
    });
}

QCoro::Task<Json> ApiService::openCashSession(double openingBalance) {
    // A balance of 10000 is written as 10000.0, because real keeps it a JSON real.
    const Json body{{"opening_balance", real(openingBalance)}};
    const Response response =
        co_await send("POST", QStringLiteral("/api/cash-session/open"), {}, encodeBody(body));
    co_return interpret(
        response,
        [](int status, const Json &answer) { return wholeAnswerResult(status, answer, "Gagal buka sesi"); },
        Accept::AnyJson);
}

QCoro::Task<Json> ApiService::closeCashSession(double closingBalance) {
    const Json body{{"closing_balance", real(closingBalance)}};
    const Response response =
        co_await send("POST", QStringLiteral("/api/cash-session/close"), {}, encodeBody(body));
    // AnyJson lets a 200 or 201 count as success even when the body is a list or a bare value;
    // with the default, interpret would turn a session that did close into a failure.
    co_return interpret(
        response,
        [](int status, const Json &answer) { return wholeAnswerResult(status, answer, "Gagal tutup sesi"); },
        Accept::AnyJson);
}

QCoro::Task<Json> ApiService::getCashSessionSummary() {
    const Response response = co_await send("GET", QStringLiteral("/api/cash-session/summary"));
    co_return interpret(response, [](int status, const Json &answer) -> std::optional<Json> {
        // A 200 whose body does not say "success" is reported as a failure, using the server's
        // message when there is one.
        if (status == 200 && isSuccessStatus(answer))
            return Json{{"success", true}, {"data", JsonRead::valueOr(answer, "data", Json())}};
        return failure(answer, "Gagal memuat Z-report");
    });
}
