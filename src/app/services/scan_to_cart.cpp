/*
 * Takes a product code or a ready record to one cart line and reports the result as an outcome. A
 * code is trimmed and looked up on the server, and the record in the answer then passes through
 * `addRecord`, so both entries share the same checks. Nothing reaches the cart until the draft,
 * the record and its stock have passed.
 */
#include "services/scan_to_cart.h"

#include "core/util/json_readers.h"
#include "services/api/api_service.h"
#include "services/cart_service.h"
#include "services/sale_draft.h"

#include <algorithm>
#include <limits>

namespace {
using Json = nlohmann::ordered_json;
}

QCoro::Task<ScanToCart::Result> ScanToCart::addByCode(QString code, Reading reading) {
    const QString wanted = code.trimmed();
    if (draft.isInFlight())
        co_return Result{Outcome::Busy, {}, {}};
    if (wanted.isEmpty())
        co_return Result{Outcome::NotFound, {}, {}};
    // The api and the cart belong to the composition root, which outlives every caller.
    const Json result = co_await api.findProductByBarcode(wanted);
    // Asked before `success`, so that a failed answer for an ended session is not reported as an
    // unknown code.
    if (ApiService::errorCode(result) == ErrorCode::SessionEnded)
        co_return Result{Outcome::SessionExpired, {}, JsonRead::textOr(result, "message", QString())};
    if (!JsonRead::isTrue(result, "success"))
        co_return Result{Outcome::NotFound, {}, JsonRead::textOr(result, "message", QString())};
    const Json *data = JsonRead::member(result, "data");
    // Without "data" a null value goes on, which is no object and ends as `NotAProduct`.
    co_return addRecord(data ? *data : Json(), reading);
}

ScanToCart::Result ScanToCart::addRecord(const Json &record, Reading reading) {
    // Checked again here: a sale may have gone in flight while the server was looking the code up.
    if (draft.isInFlight())
        return Result{Outcome::Busy, {}, {}};
    if (!record.is_object())
        return Result{Outcome::NotAProduct, {}, {}};
    auto addition = CartAddition::fromProduct(record);
    const QString name = JsonRead::textOr(record, "name", QStringLiteral("Tanpa Nama"));
    if (reading == Reading::Strict) {
        const auto id = JsonRead::parseInteger(JsonRead::textOr(record, "id", QString()));
        const auto price = JsonRead::parseReal(JsonRead::textOr(record, "selling_price", QStringLiteral("0")));
        if (!id || !price || !addition)
            return Result{Outcome::Incomplete, name, {}};
        const QString stockText = JsonRead::textOr(record, "stock_quantity", QStringLiteral("0"));
        // Only the part before the point counts: "12.75" gives 12, and "0.75" gives 0 and is
        // refused. Text that does not read as a number also ends as `OutOfStock`, not
        // `Incomplete`.
        const auto stock = JsonRead::parseInteger(stockText.section(u'.', 0, 0));
        if (!stock || *stock < 1)
            return Result{Outcome::OutOfStock, name, {}};
        addition->productId = *id;
        addition->price = *price;
        addition->basePrice = *price;
        // Capped before the narrowing to int: a stock of 3000000000 becomes 2147483647 on a 32-bit
        // int.
        addition->stock = int(std::min<qint64>(*stock, std::numeric_limits<int>::max()));
    } else if (!addition) {
        return Result{Outcome::Incomplete, name, {}};
    } else if (addition->stock <= 0) {
        return Result{Outcome::OutOfStock, name, {}};
    }
    addition->name = name;
    // The cart refuses a unit the stock cannot cover; "ditambahkan" then would report a failure as success.
    if (!cart.addToCart(*addition))
        return Result{Outcome::NotEnoughStock, name, {}};
    return Result{Outcome::Added, name, {}};
}
