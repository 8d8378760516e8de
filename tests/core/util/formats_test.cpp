/*
 * Pins the texts that amounts and server dates turn into, as tables of input and expected output.
 * Amounts reach Rupiah as doubles, as JSON values and as QVariants, and the tables agree that the
 * fraction is cut, thousands are split by dots and an unreadable value shows a dash. The date
 * tests share a fixture that fixes the time zone, since the expected local hours hold only there.
 */
#include "support/test_env.h"
#include "core/util/date_format.h"
#include "core/util/rupiah.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

using Json = nlohmann::ordered_json;

namespace {

struct MoneyCase {
    double amount;
    const char *expected;
};

TEST(Rupiah, FormatTruncatesAndGroups) {
    // The fraction is cut toward zero, not rounded: 1500.99 gives 1.500 and -1500.99 gives -1.500.
    // For -0.5 no minus sign may be left in front of the zero.
    const MoneyCase cases[] = {
        {1234567, "Rp 1.234.567"},
        {999, "Rp 999"},
        {0, "Rp 0"},
        {1500.99, "Rp 1.500"},
        {-150000, "Rp -150.000"},
        {-1500.99, "Rp -1.500"},
        {-0.5, "Rp 0"},
        {1000, "Rp 1.000"},
        {100000, "Rp 100.000"},
        {1234567.8, "Rp 1.234.567"},
        {1e15, "Rp 1.000.000.000.000.000"},
        {std::numeric_limits<double>::quiet_NaN(), "-"},
    };
    for (const MoneyCase &c : cases)
        EXPECT_EQ(Rupiah::format(c.amount), QString::fromUtf8(c.expected)) << c.amount;
    EXPECT_EQ(Rupiah::groupDigits(-1234), QStringLiteral("-1.234"));
    // Infinity comes out of groupDigits as 0, where format shows a dash for NaN.
    EXPECT_EQ(Rupiah::groupDigits(std::numeric_limits<double>::infinity()), QStringLiteral("0"));
}

TEST(Rupiah, ServerValuesReadAsNumbersOrShowADash) {
    // Texts are read as plain decimal numbers, so the dot in "1.000" is a decimal point and gives
    // Rp 1, not a thousand.
    const std::pair<Json, const char *> jsonCases[] = {
        {Json(250000), "Rp 250.000"},
        {Json("250000.00"), "Rp 250.000"},
        {Json(" -1500.5 "), "Rp -1.500"},
        {Json("1e3"), "Rp 1.000"},
        {Json(nullptr), "-"},
        {Json("abc"), "-"},
        {Json(""), "-"},
        {Json(true), "-"},
        {Json::array(), "-"},
        {Json("1.000"), "Rp 1"},
        {Json("NaN"), "-"},
    };
    for (const auto &[value, expected] : jsonCases)
        EXPECT_EQ(Rupiah::formatValue(value), QString::fromUtf8(expected)) << value.dump();

    // QVariant itself would convert true to 1; here it has to show a dash, as a JSON true does.
    const std::pair<QVariant, const char *> variantCases[] = {
        {QVariant(), "-"},
        {QVariant(12.9), "Rp 12"},
        {QVariant(QStringLiteral("7500")), "Rp 7.500"},
        {QVariant(true), "-"},
        {QVariant(qint64(5000000)), "Rp 5.000.000"},
        {QVariant(QStringLiteral("Rp 5")), "-"},
    };
    for (const auto &[value, expected] : variantCases)
        EXPECT_EQ(Rupiah::formatValue(value), QString::fromUtf8(expected)) << value.toString().toStdString();
}

// The dates are checked in a fixed zone seven hours ahead of UTC, as in western Indonesia.
class DateFormatTest : public ::testing::Test {
protected:
    // POSIX gives the offset that is added to local time to reach UTC, so minus seven lies ahead
    // of UTC.
    ScopedTimeZone zone{"WIB-7"};
};

TEST_F(DateFormatTest, ServerDateTimesShowInLocalTime) {
    // Times with an offset are converted: 21:07 at -05:00 is 02:07 UTC the next day, which is
    // 09:07 here. Those without one count as local already, and a text that is no valid date comes
    // back unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"2025-03-05T02:07:00Z", "05/03/2025 09:07"},
        {"2025-03-05T02:07:00.000000Z", "05/03/2025 09:07"},
        {"2025-03-05T09:07:00+07:00", "05/03/2025 09:07"},
        {"2025-03-04T21:07:00-05:00", "05/03/2025 09:07"},
        {"2025-03-05 09:07:59", "05/03/2025 09:07"},
        {"2025-03-05T09:07", "05/03/2025 09:07"},
        {"2025-03-05", "05/03/2025 00:00"},
        {"", "-"},
        {"kemarin", "kemarin"},
        {"2025-13-05T00:00:00", "2025-13-05T00:00:00"},
        {"2025-03-05T25:00:00", "2025-03-05T25:00:00"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(DateFormat::serverDayMonthYearTime(QString::fromUtf8(text)), QString::fromUtf8(expected))
            << text;
}

TEST_F(DateFormatTest, LocalPatterns) {
    // The 59 seconds would round up to 04:06; the expected 04:05 shows that they are dropped.
    const QDateTime moment(QDate(2025, 3, 7), QTime(4, 5, 59));
    EXPECT_EQ(DateFormat::yearMonthDayTime(moment), QStringLiteral("2025-03-07 04:05"));
    EXPECT_EQ(DateFormat::dayMonthYearTime(moment), QStringLiteral("07/03/2025 04:05"));
    EXPECT_EQ(DateFormat::hoursMinutes(QDateTime(QDate(2025, 3, 7), QTime(14, 5))), QStringLiteral("14:05"));
}

} // namespace
