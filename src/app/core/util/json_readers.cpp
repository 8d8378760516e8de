/*
 * Turns loosely typed JSON values into numbers, texts and flags. Overloads that take a key go
 * through member() or memberOrNull(), so a missing member and a non-object both reach the value
 * overload as null, which answers none or false. The value overloads test the JSON type before
 * reading, because nlohmann's typed getters throw on a mismatch, and number texts pass on to
 * parseReal or parseInteger. The "Or" forms add a fallback to the optional result.
 */
#include "core/util/json_readers.h"

#include <cmath>
#include <limits>

namespace JsonRead {

namespace {
// One lasting null, so that memberOrNull can return a reference that outlives the call.
const Json nullValue;

const Json &memberOrNull(const Json &object, std::string_view key) {
    const Json *found = member(object, key);
    return found ? *found : nullValue;
}

// 2^63 is exactly representable; every double strictly inside (-2^63, 2^63) fits a qint64 after truncation.
std::optional<qint64> truncateReal(double value) {
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // The lower bound itself is allowed: -2^63 is the smallest qint64, while 2^63 is one past the
    // largest. The cast below is undefined outside this range.
    if (whole >= limit || whole < -limit)
        return std::nullopt;
    return static_cast<qint64>(whole);
}
} // namespace

const Json *member(const Json &object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    // The pointer leads into `object` itself, so it holds only while that value lives and is not
    // modified.
    return it == object.end() ? nullptr : &*it;
}

bool isPresent(const Json &object, std::string_view key) {
    const Json *found = member(object, key);
    return found && !found->is_null();
}

Json valueOr(const Json &object, std::string_view key, Json fallback) {
    const Json *found = member(object, key);
    if (found && !found->is_null())
        return *found;
    return fallback;
}

std::optional<double> parseReal(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> parseInteger(const QString &text) {
    const QString trimmed = text.trimmed();
    // One sign, then ASCII digits only. The toolkit's reading does not take a plus sign, and with the plus
    // removed it would read "+-5" as -5 and "+ 5" as 5.
    const bool plus = trimmed.startsWith(QLatin1Char('+'));
    // Index of the first digit. An empty text or a lone sign has nothing from there on and is
    // refused below.
    const qsizetype first = plus || trimmed.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (first == trimmed.size())
        return std::nullopt;
    for (qsizetype i = first; i < trimmed.size(); ++i)
        if (trimmed.at(i) < QLatin1Char('0') || trimmed.at(i) > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // Only a plus is cut off: "+15" is read as "15", while "-3" keeps its sign for toLongLong. The
    // digit check does not limit the length, so ok still has to catch overflow.
    const qint64 value = QStringView(trimmed).mid(plus ? 1 : 0).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> real(const Json &value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value.is_string())
        return parseReal(QString::fromStdString(value.get_ref<const std::string &>()));
    return std::nullopt;
}

std::optional<double> real(const Json &object, std::string_view key) {
    return real(memberOrNull(object, key));
}

double realOr(const Json &value, double fallback) {
    return real(value).value_or(fallback);
}

double realOr(const Json &object, std::string_view key, double fallback) {
    return real(object, key).value_or(fallback);
}

std::optional<qint64> integer(const Json &value) {
    // is_number_integer() is true for unsigned values as well. They are left to the next branch,
    // where a number above 2^63-1 gives none instead of wrapping to a negative one.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value.is_number_float())
        return truncateReal(value.get<double>());
    if (value.is_string())
        return parseInteger(QString::fromStdString(value.get_ref<const std::string &>()));
    return std::nullopt;
}

std::optional<qint64> integer(const Json &object, std::string_view key) {
    return integer(memberOrNull(object, key));
}

qint64 integerOr(const Json &value, qint64 fallback) {
    return integer(value).value_or(fallback);
}

qint64 integerOr(const Json &object, std::string_view key, qint64 fallback) {
    return integer(object, key).value_or(fallback);
}

std::optional<qint64> truncated(const Json &value) {
    // Integers skip the double, which would round them beyond 2^53: 9007199254740993 would come
    // back as 9007199254740992.
    if (value.is_number_integer())
        return integer(value);
    // Texts do take the real route, so "1e3" gives 1000 where integer() refuses the letter.
    const auto number = real(value);
    if (!number)
        return std::nullopt;
    return truncateReal(*number);
}

std::optional<qint64> truncated(const Json &object, std::string_view key) {
    return truncated(memberOrNull(object, key));
}

std::optional<QString> text(const Json &value) {
    // A discarded value is what nlohmann's parse returns for bad input when exceptions are off. It
    // counts as absent here, not as the word "null" that textForm would write.
    if (value.is_null() || value.is_discarded())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return textForm(value);
}

std::optional<QString> text(const Json &object, std::string_view key) {
    return text(memberOrNull(object, key));
}

QString textOr(const Json &value, const QString &fallback) {
    return text(value).value_or(fallback);
}

QString textOr(const Json &object, std::string_view key, const QString &fallback) {
    return text(object, key).value_or(fallback);
}

bool isTrue(const Json &value) {
    // The type test comes first because get<bool>() throws on other kinds; the number 1 and the
    // text "true" both answer false.
    return value.is_boolean() && value.get<bool>();
}

bool isTrue(const Json &object, std::string_view key) {
    return isTrue(memberOrNull(object, key));
}

bool textEquals(const Json &value, std::string_view expected) {
    return value.is_string() && value.get_ref<const std::string &>() == expected;
}

bool textEquals(const Json &object, std::string_view key, std::string_view expected) {
    return textEquals(memberOrNull(object, key), expected);
}

} // namespace JsonRead
