/*
 * Reads a server's JSON summary into display texts once, then carries the result between screens
 * as a single typed value in an argument map. asScreenArguments and fromScreenArguments share one
 * key and must stay a pair.
 */
#include "models/z_report_summary.h"

#include "core/util/date_format.h"
#include "core/util/json_readers.h"
#include "core/util/rupiah.h"

#include <cmath>

namespace {

const QString argumentKey = QStringLiteral("summary");

double number(const Json &summary, const char *key) { return JsonRead::realOr(summary, key, 0); }

QString date(const Json &summary, const char *key) {
    return DateFormat::serverDayMonthYearTime(JsonRead::text(summary, key).value_or(QString()));
}

} // namespace

ZReportSummary ZReportSummary::fromJson(const Json &summary) {
    // Cuts the fraction towards zero: 3.9 gives 3. A value such as -0.4 truncates to negative
    // zero, and adding 0.0 makes that a plain zero.
    const double count = std::trunc(number(summary, "transaction_count")) + 0.0; // no "-0"
    const double difference = number(summary, "difference");
    return {
        .openedAt = date(summary, "opened_at"),
        .closedAt = date(summary, "closed_at"),
        .openingBalance = Rupiah::format(number(summary, "opening_balance")),
        .cashSales = Rupiah::format(number(summary, "cash_sales")),
        .nonCashSales = Rupiah::format(number(summary, "non_cash_sales")),
        .transactionCount = QString::number(count, 'f', 0),
        .expectedCash = Rupiah::format(number(summary, "expected_cash")),
        .closingBalance = Rupiah::format(number(summary, "closing_balance")),
        .difference = Rupiah::format(difference),
        .differenceIsZero = difference == 0,
    };
}

QVariantMap ZReportSummary::asScreenArguments() const { return {{argumentKey, QVariant::fromValue(*this)}}; }

std::optional<ZReportSummary> ZReportSummary::fromScreenArguments(const QVariantMap &arguments) {
    const QVariant value = arguments.value(argumentKey);
    // A missing key gives an invalid QVariant, whose type differs too. Without this check value()
    // would return a default summary that looks like a real one with no difference.
    if (value.metaType() != QMetaType::fromType<ZReportSummary>())
        return std::nullopt;
    return value.value<ZReportSummary>();
}
