#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

using Json = nlohmann::ordered_json;

/// One answer of the store: an HTTP status and a JSON body.
struct Reply {
    int status = 200;
    Json body;
    /// The body already written as JSON text, sent instead of `body` when not empty: a list of tens of
    /// thousands of products takes seconds to build as a JSON tree, and moments to write directly.
    std::string text{};
};

/// {"status": "success", ...} with the given keys after it.
[[nodiscard]] Reply success(int status, Json fields = Json::object());
/// {"status": "error", "message": message}, plus the given keys.
[[nodiscard]] Reply failure(int status, const std::string &message, Json fields = Json::object());

/// Collects field errors in the order they are found; answers 422 with "message" (the first error) and
/// "errors".
class FieldErrors {
public:
    void add(const std::string &field, const std::string &message);
    [[nodiscard]] bool empty() const { return errors.empty(); }
    [[nodiscard]] Reply reply() const;

private:
    Json errors = Json::object();
};

[[nodiscard]] std::int64_t nowSeconds();
/// "2025-03-05T02:07:00Z"
[[nodiscard]] std::string isoUtc(std::int64_t epochSeconds);
[[nodiscard]] Json isoOrNull(const std::optional<std::int64_t> &epochSeconds);
/// Local midnight of the day holding the given instant.
[[nodiscard]] std::int64_t localMidnight(std::int64_t epochSeconds);
/// "20250305" in local time.
[[nodiscard]] std::string localDayKey(std::int64_t epochSeconds);
/// "2025-03-05" in local time.
[[nodiscard]] std::string localDate(std::int64_t epochSeconds);
/// "09:07" in local time.
[[nodiscard]] std::string localClock(std::int64_t epochSeconds);

/// A JSON number, or a text that reads completely as a number.
[[nodiscard]] std::optional<double> numberOf(const Json &value);
/// A JSON integer (or a real without fraction), or a text holding an integer.
[[nodiscard]] std::optional<std::int64_t> integerOf(const Json &value);
/// The value of key as a trimmed text when it is a string; none otherwise (absent, null, another type).
[[nodiscard]] std::optional<std::string> textField(const Json &object, const char *key);
/// A money amount written as a JSON integer when it has no fraction, as a real otherwise.
[[nodiscard]] Json money(double amount);

// Writing JSON text directly, for long lists; the output is what Json::dump() writes for the same values.
/// A JSON string: the text in quotes, escaped.
void appendJsonText(std::string &out, std::string_view text);
/// A money amount as money() gives it.
void appendJsonMoney(std::string &out, double amount);
/// `"key":`
void appendJsonKey(std::string &out, std::string_view key);

[[nodiscard]] std::string trim(const std::string &text);
[[nodiscard]] std::string lower(std::string text);
/// "Rp 1.234.567" (truncated to whole Rupiah).
[[nodiscard]] std::string rupiah(double amount);

/// Cryptographically random bytes as lower-case hexadecimal.
[[nodiscard]] std::string randomHex(std::size_t bytes);
/// A uniformly random number in [0, bound).
[[nodiscard]] std::uint32_t randomBelow(std::uint32_t bound);
[[nodiscard]] std::string sha256Hex(const std::string &data);
/// PBKDF2-HMAC-SHA256 of the password with the salt, hexadecimal.
[[nodiscard]] std::string passwordHash(const std::string &password, const std::string &salt);
/// Comparison whose duration does not depend on where the texts differ.
[[nodiscard]] bool equalConstantTime(const std::string &a, const std::string &b);

} // namespace demo
