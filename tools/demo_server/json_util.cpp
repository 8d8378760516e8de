/*
 * Builds the server's JSON replies, turns epoch seconds into UTC or local text, reads numbers and
 * texts from loosely typed JSON, and wraps the OpenSSL random, hash and key derivation calls. The
 * pieces build on each other: validation errors end in failure(), integerOf() falls back on
 * numberOf(), which trims its text first, and the direct JSON writers follow money(). Input that
 * can't be read gives an empty optional, while a failing OpenSSL call throws std::runtime_error.
 * Nothing is kept between calls except the errors inside a FieldErrors object.
 */
#include "json_util.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace demo {

Reply success(int status, Json fields) {
    Json body = Json::object();
    body["status"] = "success";
    // The ordered JSON type keeps insertion order, so "status" stays first. A given field that is
    // also named "status" replaces the value in place.
    for (auto &[key, value] : fields.items())
        body[key] = value;
    return {status, std::move(body)};
}

Reply failure(int status, const std::string &message, Json fields) {
    Json body = Json::object();
    body["status"] = "error";
    body["message"] = message;
    for (auto &[key, value] : fields.items())
        body[key] = value;
    return {status, std::move(body)};
}

void FieldErrors::add(const std::string &field, const std::string &message) {
    // Each field maps to an array, so a second message for the same field is appended and the
    // field keeps its original position.
    if (!errors.contains(field))
        errors[field] = Json::array();
    errors[field].push_back(message);
}

Reply FieldErrors::reply() const {
    // The first key is the field reported first, and its array has at least one entry because
    // add() pushes right after creating it. Without errors the message is an empty text.
    const std::string first =
        errors.empty() ? std::string() : errors.begin().value().at(0).get<std::string>();
    return failure(422, first, Json{{"errors", errors}});
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace {
// localtime_r fills the caller's struct instead of a buffer shared by the whole process, so
// request threads can't overwrite each other's result.
std::tm localParts(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

std::string formatLocal(std::int64_t epochSeconds, const char *pattern) {
    const std::tm parts = localParts(epochSeconds);
    // The formatted text must fit in 64 bytes including the terminator, since strftime leaves the
    // contents unspecified when it doesn't. The patterns used here need about ten characters.
    char buffer[64];
    std::strftime(buffer, sizeof buffer, pattern, &parts);
    return buffer;
}
} // namespace

std::string isoUtc(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buffer;
}

Json isoOrNull(const std::optional<std::int64_t> &epochSeconds) {
    return epochSeconds ? Json(isoUtc(*epochSeconds)) : Json(nullptr);
}

std::int64_t localMidnight(std::int64_t epochSeconds) {
    std::tm parts = localParts(epochSeconds);
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // -1 lets mktime work out whether daylight saving applies at midnight. Keeping the flag of the
    // original instant could move the result by an hour on a day when the clocks change.
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

std::string localDayKey(std::int64_t epochSeconds) {
    return formatLocal(epochSeconds, "%Y%m%d");
}
std::string localDate(std::int64_t epochSeconds) {
    return formatLocal(epochSeconds, "%Y-%m-%d");
}
std::string localClock(std::int64_t epochSeconds) {
    return formatLocal(epochSeconds, "%H:%M");
}

std::optional<double> numberOf(const Json &value) {
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    const std::string text = trim(value.get<std::string>());
    if (text.empty())
        return std::nullopt;
    // from_chars ignores the process locale, which the toolkit sets from the environment.
    double parsed = 0;
    // from_chars rejects a leading plus sign, so it is skipped here: "+5" reads as 5.
    const char *begin = text.data() + (text.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), parsed);
    // The whole text must be consumed, so "12abc" is refused although 12 was parsed. "inf" and
    // "nan" do parse, and the finite check turns them away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

std::optional<std::int64_t> integerOf(const Json &value) {
    // Real integers are read directly, because a detour through double would lose digits beyond
    // 2^53.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    const auto number = numberOf(value);
    // 9.0e15 lies just below 2^53, up to which a double holds every whole number exactly. "12.0"
    // gives 12, while "12.5" gives none.
    if (!number || std::floor(*number) != *number || std::fabs(*number) > 9.0e15)
        return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

std::optional<std::string> textField(const Json &object, const char *key) {
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_string())
        return std::nullopt;
    return trim(object.at(key).get<std::string>());
}

Json money(double amount) {
    // The size bound also keeps the cast within the 64-bit range. 15000.0 becomes 15000, and
    // 1500.5 stays a real.
    if (std::floor(amount) == amount && std::fabs(amount) < 9.0e15)
        return static_cast<std::int64_t>(amount);
    return amount;
}

void appendJsonText(std::string &out, std::string_view text) {
    static const char *hex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendJsonMoney(std::string &out, double amount) {
    const Json value = money(amount);
    if (value.is_number_integer())
        out += std::to_string(value.get<std::int64_t>());
    else
        out += value.dump();
}

void appendJsonKey(std::string &out, std::string_view key) {
    appendJsonText(out, key);
    out += ':';
}

std::string trim(const std::string &text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string lower(std::string text) {
    // Taking the character as unsigned char is required, since tolower is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string rupiah(double amount) {
    const auto whole = static_cast<long long>(std::trunc(amount));
    // The sign is taken off before grouping so that only digits are counted. An amount of -0.5
    // truncates to zero and shows no minus.
    const std::string digits = std::to_string(whole < 0 ? -whole : whole);
    std::string grouped = whole < 0 ? "Rp -" : "Rp ";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in wherever the digits still to come form full groups of three. For 1234567
        // that is at i = 1 with six left and at i = 4 with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

// The result has two characters per byte, so 16 bytes give 32 characters.
std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("no secure random source");
    static const char *hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// The bound must be at least 1, because it is used as a divisor.
std::uint32_t randomBelow(std::uint32_t bound) {
    // Rejection sampling keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    std::uint32_t value = 0;
    // The limit is a multiple of bound. For bound 10 it is 4294967290, so the six highest values
    // are drawn again; keeping them would favour the remainders 0 to 5.
    do {
        if (RAND_bytes(reinterpret_cast<unsigned char *>(&value), sizeof value) != 1)
            throw std::runtime_error("no secure random source");
    } while (value >= limit);
    return value % bound;
}

std::string sha256Hex(const std::string &data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("sha256 failed");
    static const char *hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The salt enters as the bytes of its text, without hex decoding. Changing the iteration count,
// digest or output size changes every result, so hashes stored earlier would no longer match.
std::string passwordHash(const std::string &password, const std::string &salt) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.data()), static_cast<int>(salt.size()),
                          20000, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("pbkdf2 failed");
    static const char *hex = "0123456789abcdef";
    std::string text;
    for (unsigned char b : out) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

bool equalConstantTime(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    // Differences are collected over the full length instead of returning at the first one. Only
    // unequal lengths end the comparison early.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace demo
