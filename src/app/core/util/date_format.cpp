/*
 * Reads server date-times with one pattern, lets QDate and QTime check the ranges, and formats
 * moments in fixed patterns without converting their zone.
 */
#include "core/util/date_format.h"

#include <QRegularExpression>

namespace DateFormat {

std::optional<QDateTime> parseServerDateTime(const QString &text) {
    // Date, then optionally a time after "T" or a blank, then optionally "Z" or an offset; the basic
    // (separator-free) forms are accepted too, as ISO 8601 allows them.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?\s?(Z|z|[+-]\d\d(?::?\d\d)?)?)?$)"));
    // Groups 1 to 3 are the date, 4 to 7 the time and its fraction, 8 the zone, which can only
    // follow a time.
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern checks digits only; a day such as 2025-02-30 is rejected by isValid.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int msec = 0;
    // Padding makes ".5" 500 ms, and longer fractions are cut, not rounded: ".1239" gives 123.
    if (const QString fraction = match.captured(7); !fraction.isEmpty())
        msec = (fraction + QStringLiteral("00")).left(3).toInt();
    // Parts that are absent convert to 0, so a bare date means midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), msec);
    if (!time.isValid())
        return std::nullopt;
    const QString zone = match.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time);
    int offsetSeconds = 0;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        // Without the colon "+07:00" and "+0700" read alike, and "+07" has no minutes; all three
        // give 25200 seconds.
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int hours = digits.mid(1, 2).toInt();
        const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (digits.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

QString yearMonthDayTime(const QDateTime &moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString dayMonthYearTime(const QDateTime &moment) {
    return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString hoursMinutes(const QDateTime &moment) {
    return moment.toString(QStringLiteral("HH:mm"));
}

QString serverDayMonthYearTime(const QString &text) {
    if (text.isEmpty())
        return QStringLiteral("-");
    // Text that cannot be parsed is shown as received, so nothing is lost.
    const auto moment = parseServerDateTime(text);
    return moment ? dayMonthYearTime(*moment) : text;
}

} // namespace DateFormat
