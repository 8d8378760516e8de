/*
 * Fixes how JsonRead turns loosely typed JSON into numbers and texts. The tables hold JSON texts
 * that are parsed and read, with an empty optional expected where a value cannot be read. The
 * readers ending in Or give a fallback in place of that empty result. The last test covers lookups
 * by member name, where a missing member and a value that is no object end in the same fallback.
 */
#include "core/util/json_readers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct RealRow {
    const char *json;
    // Empty means that the value is refused, which is not the same as being read as 0.
    std::optional<double> expected;
};

TEST(JsonReadTest, RealReadsNumbersAndNumericTexts) {
    // Blanks around a numeric text are cut, but the rest has to be a number as a whole, so "12abc"
    // is refused. "NaN" and "inf" are refused too, although common text-to-double conversions take
    // them.
    const std::vector<RealRow> rows = {
        {"1500", 1500},
        {"1500.75", 1500.75},
        {"-3", -3},
        {"\"1500\"", 1500},
        {"\" 12.5 \"", 12.5},
        {"\"1e3\"", 1000},
        {"\"\"", std::nullopt},
        {"\"12abc\"", std::nullopt},
        {"\"NaN\"", std::nullopt},
        {"\"inf\"", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"[1]", std::nullopt},
        {"{\"a\":1}", std::nullopt},
        {"\"1.500,00\"", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(JsonRead::real(Json::parse(row.json)), row.expected);
    }
    EXPECT_EQ(JsonRead::realOr(Json::parse("\"x\"")), 0.0);
    EXPECT_EQ(JsonRead::realOr(Json::parse("\"x\""), 1.0), 1.0);
}

struct IntegerRow {
    const char *json;
    std::optional<qint64> integer;
    std::optional<qint64> truncated;
};

TEST(JsonReadTest, IntegerAndTruncatedDifferOnFractionalTexts) {
    // Both readers cut a JSON number toward zero, -15.9 to -15; the text "15.9" is what parts
    // them. The largest qint64 has to come through exactly, which a detour through double would
    // spoil. 18446744073709551615 fits only an unsigned 64-bit number and is refused instead of
    // wrapping to -1.
    const std::vector<IntegerRow> rows = {
        {"15", 15, 15},
        {"15.9", 15, 15},
        {"-15.9", -15, -15},
        {"\"15\"", 15, 15},
        {"\" +15 \"", 15, 15},
        {"\" -3 \"", -3, -3},
        // One sign, right before the digits.
        {"\"+-5\"", std::nullopt, std::nullopt},
        {"\"+ 5\"", std::nullopt, std::nullopt},
        {"\"15.9\"", std::nullopt, 15},
        {"\"local-123\"", std::nullopt, std::nullopt},
        {"9223372036854775807", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
        {"\"99999999999999999999\"", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"false", std::nullopt, std::nullopt},
        {"[]", std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.json);
        const Json value = Json::parse(row.json);
        EXPECT_EQ(JsonRead::integer(value), row.integer);
        EXPECT_EQ(JsonRead::truncated(value), row.truncated);
    }
}

TEST(JsonReadTest, TextGivesTextFormForNonTexts) {
    // An empty text is a value, unlike null, which gives nothing. QString's == does not tell a
    // null string from an empty one, so QString() matches either.
    const std::vector<std::pair<const char *, std::optional<QString>>> rows = {
        {"\"Ani\"", QStringLiteral("Ani")},
        {"\"\"", QString()},
        {"15", QStringLiteral("15")},
        {"1.0", QStringLiteral("1.0")},
        {"true", QStringLiteral("true")},
        {"[1,\"a\"]", QStringLiteral("[1, a]")},
        {"null", std::nullopt},
    };
    for (const auto &[json, expected] : rows) {
        SCOPED_TRACE(json);
        EXPECT_EQ(JsonRead::text(Json::parse(json)), expected);
    }
}

TEST(JsonReadTest, MemberReadersTreatMissingAndNonObjectsAsNull) {
    const Json object = Json::parse(R"({"price":"1500","id":7,"name":null,"ok":true,"status":"success"})");
    EXPECT_EQ(JsonRead::realOr(object, "price", 0), 1500.0);
    EXPECT_EQ(JsonRead::realOr(object, "missing", 9), 9.0);
    EXPECT_EQ(JsonRead::integerOr(object, "id", 0), 7);
    EXPECT_EQ(JsonRead::textOr(object, "name", QStringLiteral("Tanpa Nama")), QStringLiteral("Tanpa Nama"));
    EXPECT_TRUE(JsonRead::isTrue(object, "ok"));
    EXPECT_TRUE(JsonRead::textEquals(object, "status", "success"));
    // No conversion here: the number 7 is not the text "7", though realOr above reads the text
    // "1500" as a number.
    EXPECT_FALSE(JsonRead::textEquals(object, "id", "7"));
    EXPECT_FALSE(JsonRead::isPresent(object, "name"));
    EXPECT_TRUE(JsonRead::isPresent(object, "id"));
    EXPECT_EQ(JsonRead::valueOr(object, "name", 3), Json(3));

    // On these constant values nlohmann's own lookup by key would throw, so the readers have to
    // check for an object first.
    for (const char *notObject : {"[1,2]", "null", "\"price\"", "12"}) {
        SCOPED_TRACE(notObject);
        const Json value = Json::parse(notObject);
        EXPECT_EQ(JsonRead::member(value, "price"), nullptr);
        EXPECT_EQ(JsonRead::realOr(value, "price", 4), 4.0);
        EXPECT_EQ(JsonRead::text(value, "price"), std::nullopt);
        EXPECT_FALSE(JsonRead::isTrue(value, "price"));
    }
}

} // namespace
