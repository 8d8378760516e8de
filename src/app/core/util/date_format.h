#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

/// Reading the server's date-times and the local date patterns that screens and receipts show.
/// Every pattern uses two-digit, 24-hour hours and minutes.
namespace DateFormat {

/// Reads an ISO 8601 date-time as the server sends it ("2025-03-05T02:07:00Z",
/// "2025-03-05T09:07:00.000000+07:00", "2025-03-05 09:07:00", "2025-03-05") and returns it in local time.
/// A text without a zone is taken as local time. None when the text is not such a date-time.
[[nodiscard]] std::optional<QDateTime> parseServerDateTime(const QString &text);

/// "2025-03-07 14:05": the receipts' date and time of printing.
[[nodiscard]] QString yearMonthDayTime(const QDateTime &moment);

/// "05/03/2025 09:07".
[[nodiscard]] QString dayMonthYearTime(const QDateTime &moment);

/// "14:05".
[[nodiscard]] QString hoursMinutes(const QDateTime &moment);

/// A server date-time for the Z-report: "-" for an empty text, "05/03/2025 09:07" in local time when it
/// reads, and the text unchanged when it does not.
[[nodiscard]] QString serverDayMonthYearTime(const QString &text);

} // namespace DateFormat
