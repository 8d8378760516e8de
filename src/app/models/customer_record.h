#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

/// The server's customer record read the way the screens and the sale read it.
namespace CustomerRecord {
/// "Budi • 120 poin": the name ("-" when absent), " • ", the points (0 when absent) and " poin".
[[nodiscard]] QString nameAndPoints(const nlohmann::ordered_json &customer);
/// The points as a whole number; 0 when absent or unreadable.
[[nodiscard]] qint64 points(const nlohmann::ordered_json &customer);
/// The id the server knows: a number, or a text that reads as one; none for a customer registered offline.
[[nodiscard]] std::optional<qint64> serverId(const nlohmann::ordered_json &customer);
} // namespace CustomerRecord
