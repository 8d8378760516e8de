#pragma once

#include "core/util/text_form.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>

/// Lenient readers for values received from the store server (or read back from the local caches).
/// The server is not trusted to send the types it documents: every reader accepts any JSON value and
/// answers none (or the given fallback) where the value does not fit, and none of them throws.
/// Each overload taking (object, key) reads that member; a missing member, or an `object` that is not
/// an object at all, reads like null.
namespace JsonRead {

/// The member `key` of `object`; nullptr when `object` is not an object or has no such member.
[[nodiscard]] const Json *member(const Json &object, std::string_view key);
/// True when the member exists and is not null (the rule for "the answer's value, or a default").
[[nodiscard]] bool isPresent(const Json &object, std::string_view key);
/// The member when it exists and is not null, else `fallback`.
[[nodiscard]] Json valueOr(const Json &object, std::string_view key, Json fallback);

/// A JSON number, or a text that reads as a number (blanks around it allowed, e.g. " 1500.5 ");
/// none for anything else, including texts such as "NaN" or "inf" that are not finite amounts.
[[nodiscard]] std::optional<double> real(const Json &value);
[[nodiscard]] std::optional<double> real(const Json &object, std::string_view key);
/// real(), or `fallback` when that is none ("a number, or a text that reads as a number, else 0").
[[nodiscard]] double realOr(const Json &value, double fallback = 0);
[[nodiscard]] double realOr(const Json &object, std::string_view key, double fallback);

/// A JSON integer; a JSON real truncated toward zero; or a text that reads as a whole number
/// ("15", " -3 "; "12.5" does not). None when absent, of another kind, or out of the 64-bit range.
[[nodiscard]] std::optional<qint64> integer(const Json &value);
[[nodiscard]] std::optional<qint64> integer(const Json &object, std::string_view key);
[[nodiscard]] qint64 integerOr(const Json &value, qint64 fallback = 0);
[[nodiscard]] qint64 integerOr(const Json &object, std::string_view key, qint64 fallback);

/// real() truncated toward zero ("read as a real number and cut to an integer"): "12.9" gives 12.
/// None when unreadable or out of the 64-bit range.
[[nodiscard]] std::optional<qint64> truncated(const Json &value);
[[nodiscard]] std::optional<qint64> truncated(const Json &object, std::string_view key);

/// A text as it is; any other value except null in its text form (textForm); none for null/absent.
[[nodiscard]] std::optional<QString> text(const Json &value);
[[nodiscard]] std::optional<QString> text(const Json &object, std::string_view key);
[[nodiscard]] QString textOr(const Json &value, const QString &fallback = {});
[[nodiscard]] QString textOr(const Json &object, std::string_view key, const QString &fallback);

/// True only for the JSON value true.
[[nodiscard]] bool isTrue(const Json &value);
[[nodiscard]] bool isTrue(const Json &object, std::string_view key);
/// True when the value is a JSON text equal to `expected` (exact, case-sensitive).
[[nodiscard]] bool textEquals(const Json &value, std::string_view expected);
[[nodiscard]] bool textEquals(const Json &object, std::string_view key, std::string_view expected);

/// A real number parsed from a text, blanks around it allowed; none when the text is not a finite number.
[[nodiscard]] std::optional<double> parseReal(const QString &text);
/// A whole number parsed from a text, blanks around it and a sign allowed; none otherwise.
[[nodiscard]] std::optional<qint64> parseInteger(const QString &text);

} // namespace JsonRead
