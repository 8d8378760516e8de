/*
 * Converts a sale's receipt to and from its stored JSON, and wraps it in the argument map handed
 * to the receipt screen. toJson and fromJson share their key names, so a renamed key would leave
 * receipts already stored unreadable in that field. Line totals are written but not read back:
 * fromJson works them out again from price and quantity.
 */
#include "models/sale_receipt.h"

#include "core/util/json_readers.h"

#include <cmath>
#include <limits>

namespace {

// Used for both writing and reading the screen arguments, so the two cannot drift apart.
const QString argumentKey = QStringLiteral("receipt");

double amount(const Json &object, std::string_view key) { return JsonRead::realOr(object, key, 0); }

// Keeps an amount that was not recorded apart from a real zero; one that is present but unreadable
// becomes 0.
std::optional<double> optionalAmount(const Json &object, std::string_view key) {
    if (!JsonRead::isPresent(object, key))
        return std::nullopt;
    return amount(object, key);
}

} // namespace

Json SaleReceipt::toJson() const {
    Json rows = Json::array();
    for (const ReceiptLine &line : lines)
        rows.push_back({{"name", line.name.toStdString()},
                        {"quantity", line.quantity},
                        {"unitName", line.unitName.toStdString()},
                        {"price", line.price},
                        {"lineTotal", line.totalPrice}});
    Json json{{"invoiceNo", invoiceNo.toStdString()},
              {"subtotal", subtotal},
              {"discount", discount},
              {"tax", tax},
              {"total", total},
              {"lines", rows},
              {"method", method.toStdString()},
              {"customer", customer ? Json(customer->toStdString()) : Json()}};
    // Left out rather than written as null; fromJson reads a missing key back as none.
    if (customerPhone)
        json["customerPhone"] = customerPhone->toStdString();
    if (cashReceived)
        json["cashReceived"] = *cashReceived;
    if (changeGiven)
        json["changeGiven"] = *changeGiven;
    json["queued"] = queued;
    return json;
}

SaleReceipt SaleReceipt::fromJson(const Json &json) {
    SaleReceipt receipt;
    receipt.invoiceNo = JsonRead::textOr(json, "invoiceNo", QString());
    receipt.method = JsonRead::textOr(json, "method", QString());
    receipt.customer = JsonRead::text(json, "customer");
    receipt.customerPhone = JsonRead::text(json, "customerPhone");
    const Json rows = JsonRead::valueOr(json, "lines", Json::array());
    if (rows.is_array()) {
        for (const Json &row : rows) {
            const double price = amount(row, "price");
            const int quantity = wholeQuantity(JsonRead::real(row, "quantity").value_or(0));
            // The total uses the cut quantity: 2.7 units at 1000 become 2 units and 2000. The
            // values follow ReceiptLine's field order.
            receipt.lines.append({JsonRead::textOr(row, "name", QString()), quantity, price, price * quantity,
                                  JsonRead::textOr(row, "unitName", QString())});
        }
    }
    receipt.subtotal = amount(json, "subtotal");
    receipt.discount = amount(json, "discount");
    receipt.tax = amount(json, "tax");
    receipt.total = amount(json, "total");
    receipt.cashReceived = optionalAmount(json, "cashReceived");
    receipt.changeGiven = optionalAmount(json, "changeGiven");
    const Json *queued = JsonRead::member(json, "queued");
    receipt.queued = queued && queued->is_boolean() ? queued->get<bool>() : receipt.invoiceNo == queuedInvoiceText();
    return receipt;
}

int SaleReceipt::wholeQuantity(double count) {
    // Infinities end here too, as 0, and are not held at the int limits.
    if (!std::isfinite(count))
        return 0;
    const double whole = std::trunc(count);
    // Compared as doubles before the cast: 3e9 gives 2147483647, while -2.9 has already been cut
    // to -2 and passes through.
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

QVariantMap SaleReceipt::asScreenArguments() const { return {{argumentKey, QVariant::fromValue(*this)}}; }

std::optional<SaleReceipt> SaleReceipt::fromScreenArguments(const QVariantMap &arguments) {
    const QVariant value = arguments.value(argumentKey);
    // A missing argument is an invalid QVariant and fails this exact type check; without it,
    // value() would hand back a default receipt as if one had been given.
    if (value.metaType() != QMetaType::fromType<SaleReceipt>())
        return std::nullopt;
    return value.value<SaleReceipt>();
}
