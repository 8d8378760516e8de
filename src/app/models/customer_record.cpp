/*
 * Stateless readers that take a customer's name, points and id out of its JSON.
 */
#include "models/customer_record.h"

#include "core/util/json_readers.h"

namespace {
using Json = nlohmann::ordered_json;
}

QString CustomerRecord::nameAndPoints(const Json &customer) {
    return JsonRead::textOr(customer, "name", QStringLiteral("-")) + QStringLiteral(" • ") +
           QString::number(points(customer)) + QStringLiteral(" poin");
}

// An absent or unreadable value becomes 0, so callers cannot tell it from a real 0.
qint64 CustomerRecord::points(const Json &customer) { return JsonRead::truncated(customer, "points").value_or(0); }

std::optional<qint64> CustomerRecord::serverId(const Json &customer) { return JsonRead::integer(customer, "id"); }
