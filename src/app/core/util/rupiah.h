#pragma once

#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <optional>

/// The one money format of the application: "Rp " and the amount's integer part (truncated toward zero,
/// never rounded) in groups of three digits separated by "."; a minus sign sits directly before the digits
/// ("Rp -150.000").
namespace Rupiah {

/// The grouped digits without the prefix: 1234567.8 gives "1.234.567", -1500.99 gives "-1.500".
/// A value that is not finite counts as 0.
[[nodiscard]] QString groupDigits(double amount);

/// "Rp " + groupDigits(amount); "-" for a value that is not finite (it is not a number to show).
[[nodiscard]] QString format(double amount);

/// The format for server values: a number, or a text that reads as a number, is written as money;
/// anything else (absent, null, a word, a list) gives "-".
[[nodiscard]] QString formatValue(const nlohmann::ordered_json &value);
[[nodiscard]] QString formatValue(const QVariant &value);

/// An amount typed by the cashier: digits grouped by "." as this format writes them ("500.000" is five
/// hundred thousand), or a plain number ("500000", "1500.5"); blanks around it allowed. None for an empty
/// text or one that is neither.
[[nodiscard]] std::optional<double> parseTyped(const QString &text);

/// A QVariant holding a finite number, or a text that reads as one; none otherwise (booleans included).
[[nodiscard]] std::optional<double> readNumber(const QVariant &value);

} // namespace Rupiah
