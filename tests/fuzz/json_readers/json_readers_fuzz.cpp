// The lenient JSON readers against any JSON text the server could send. Every reader is called on every
// value and member, must answer without throwing, and its answer must agree with the value it read:
// numbers stay finite, an integer reads as itself, a member reads like the value it holds, and texts
// read as numbers only when they are written as one.
#include "core/util/json_readers.h"
#include "core/util/text_form.h"
#include "fuzz_support.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Deep enough for any answer the server sends; the readers themselves do not recurse.
constexpr int maxWalkDepth = 64;
constexpr double twoTo63 = 9223372036854775808.0;
const std::string absentKey = "\x01 no such member";

std::string shown(const Json &value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace).substr(0, 300);
}

std::optional<qint64> truncatedDouble(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    if (whole >= twoTo63 || whole < -twoTo63)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

// What a number written as text looks like, independently of how the readers parse it.
const QRegularExpression decimalText(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
const QRegularExpression wholeText(QStringLiteral("^[+-]?[0-9]+$"));

void checkTextNumbers(const QString &text) {
    const QString trimmed = text.trimmed();
    const std::string ascii = trimmed.toStdString();

    const auto real = JsonRead::parseReal(text);
    if (real) {
        FUZZ_CHECK(std::isfinite(*real), ascii);
        FUZZ_CHECK(decimalText.match(trimmed).hasMatch(), "read as a number: \"" + ascii + "\"");
    }
    if (decimalText.match(trimmed).hasMatch()) {
        const char *begin = ascii.data() + (ascii.front() == '+' ? 1 : 0);
        double expected = 0;
        const auto [end, error] = std::from_chars(begin, ascii.data() + ascii.size(), expected);
        // Denormal results and overflow are left to the parser's own rounding rules.
        if (error == std::errc() && end == ascii.data() + ascii.size() && std::isfinite(expected) &&
            (expected == 0 || std::fabs(expected) >= std::numeric_limits<double>::min())) {
            FUZZ_CHECK(real.has_value(), "not read: \"" + ascii + "\"");
            FUZZ_CHECK(*real == expected, "\"" + ascii + "\" read as " + std::to_string(*real));
        }
    }

    const auto whole = JsonRead::parseInteger(text);
    if (whole)
        FUZZ_CHECK(wholeText.match(trimmed).hasMatch(), "read as a whole number: \"" + ascii + "\"");
    if (wholeText.match(trimmed).hasMatch()) {
        const char *begin = ascii.data() + (ascii.front() == '+' ? 1 : 0);
        qint64 expected = 0;
        const auto [end, error] = std::from_chars(begin, ascii.data() + ascii.size(), expected);
        if (error == std::errc() && end == ascii.data() + ascii.size())
            FUZZ_CHECK(whole == expected, "\"" + ascii + "\"");
        else
            FUZZ_CHECK(!whole, "out of range but read: \"" + ascii + "\"");
    }
}

void checkValue(const Json &v) {
    const std::string what = shown(v);

    const auto real = JsonRead::real(v);
    if (real)
        FUZZ_CHECK(std::isfinite(*real), what);
    if (v.is_number_integer() && !v.is_number_unsigned())
        FUZZ_CHECK(real == static_cast<double>(v.get<std::int64_t>()), what);
    else if (v.is_number_unsigned())
        FUZZ_CHECK(real == static_cast<double>(v.get<std::uint64_t>()), what);
    else if (v.is_number_float())
        FUZZ_CHECK(std::isfinite(v.get<double>()) ? real == v.get<double>() : !real, what);
    else if (v.is_string())
        FUZZ_CHECK(real == JsonRead::parseReal(QString::fromStdString(v.get_ref<const std::string &>())), what);
    else
        FUZZ_CHECK(!real, what);
    FUZZ_CHECK(JsonRead::realOr(v, 0.25) == real.value_or(0.25), what);

    const auto integer = JsonRead::integer(v);
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        FUZZ_CHECK(integer == v.get<std::int64_t>(), what);
    } else if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        FUZZ_CHECK(u <= std::uint64_t(std::numeric_limits<qint64>::max()) ? integer == qint64(u) : !integer, what);
    } else if (v.is_number_float()) {
        FUZZ_CHECK(integer == truncatedDouble(v.get<double>()), what);
    } else if (v.is_string()) {
        const QString text = QString::fromStdString(v.get_ref<const std::string &>());
        FUZZ_CHECK(integer == JsonRead::parseInteger(text), what);
        checkTextNumbers(text);
    } else {
        FUZZ_CHECK(!integer, what);
    }
    FUZZ_CHECK(JsonRead::integerOr(v, -7) == integer.value_or(-7), what);

    const auto truncated = JsonRead::truncated(v);
    if (v.is_number_integer())
        FUZZ_CHECK(truncated == integer, what);
    else
        FUZZ_CHECK(truncated == (real ? truncatedDouble(*real) : std::nullopt), what);

    const auto text = JsonRead::text(v);
    FUZZ_CHECK(text.has_value() == !(v.is_null() || v.is_discarded()), what);
    if (v.is_string())
        FUZZ_CHECK(text == QString::fromStdString(v.get_ref<const std::string &>()), what);
    FUZZ_CHECK(JsonRead::textOr(v, QStringLiteral("?")) == text.value_or(QStringLiteral("?")), what);

    FUZZ_CHECK(JsonRead::isTrue(v) == (v.is_boolean() && v.get<bool>()), what);
    if (v.is_string()) {
        const std::string &s = v.get_ref<const std::string &>();
        FUZZ_CHECK(JsonRead::textEquals(v, s), what);
        FUZZ_CHECK(!JsonRead::textEquals(v, s + "x"), what);
    } else {
        FUZZ_CHECK(!JsonRead::textEquals(v, ""), what);
    }

    (void)textForm(v);
    if (const auto message = firstFieldMessage(v))
        FUZZ_CHECK(v.is_object() && !v.empty(), what);
}

// A member read through (object, key) must read exactly like the value it holds; an absent member, or
// any member of a value that is not an object, reads like null.
void checkMember(const Json &object, const std::string &key, const Json *expected) {
    const std::string what = shown(object) + " [" + key + "]";
    const Json *found = JsonRead::member(object, key);
    FUZZ_CHECK((found == nullptr) == (expected == nullptr), what);
    if (found)
        FUZZ_CHECK(*found == *expected, what);
    static const Json null;
    const Json &value = expected ? *expected : null;
    const bool present = expected && !expected->is_null();
    FUZZ_CHECK(JsonRead::isPresent(object, key) == present, what);
    const Json fallback = Json::array({"fallback"});
    FUZZ_CHECK(JsonRead::valueOr(object, key, fallback) == (present ? *expected : fallback), what);
    FUZZ_CHECK(JsonRead::real(object, key) == JsonRead::real(value), what);
    FUZZ_CHECK(JsonRead::realOr(object, key, 0.5) == JsonRead::realOr(value, 0.5), what);
    FUZZ_CHECK(JsonRead::integer(object, key) == JsonRead::integer(value), what);
    FUZZ_CHECK(JsonRead::integerOr(object, key, 3) == JsonRead::integerOr(value, 3), what);
    FUZZ_CHECK(JsonRead::truncated(object, key) == JsonRead::truncated(value), what);
    FUZZ_CHECK(JsonRead::text(object, key) == JsonRead::text(value), what);
    FUZZ_CHECK(JsonRead::textOr(object, key, QStringLiteral("-")) == JsonRead::textOr(value, QStringLiteral("-")),
               what);
    FUZZ_CHECK(JsonRead::isTrue(object, key) == JsonRead::isTrue(value), what);
    FUZZ_CHECK(JsonRead::textEquals(object, key, "cash") == JsonRead::textEquals(value, "cash"), what);
}

void walk(const Json &v, int depth) {
    checkValue(v);
    checkMember(v, absentKey, nullptr);
    if (v.is_object()) {
        for (const auto &[key, member] : v.items())
            checkMember(v, key, &member);
    } else {
        // Keys that would name members if the value were an object.
        checkMember(v, "", nullptr);
        checkMember(v, "0", nullptr);
    }
    if (depth >= maxWalkDepth)
        return;
    if (v.is_object()) {
        for (const auto &[key, member] : v.items())
            walk(member, depth + 1);
    } else if (v.is_array()) {
        for (const Json &element : v)
            walk(element, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const Json value = Json::parse(input.begin(), input.end(), nullptr, /*allow_exceptions=*/false);
    walk(value, 0);
    // The same bytes as a text, read directly as a number.
    checkTextNumbers(QString::fromUtf8(input.data(), qsizetype(input.size())));
    return 0;
}
