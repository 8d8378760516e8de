/*
 * Writes amounts as rupiah text and reads typed or stored amounts back. Both formatValue overloads
 * first read a number, through JsonRead::real or readNumber, and show "-" where there is none; the
 * rest goes through format to groupDigits. Typed text loses its grouping dots before it is parsed.
 */
#include "core/util/rupiah.h"

#include "core/util/json_readers.h"

#include <QRegularExpression>
#include <cmath>

namespace Rupiah {

QString groupDigits(double amount) {
    if (!std::isfinite(amount))
        amount = 0;
    const double whole = std::trunc(amount);
    // Beyond 2^53 a qint64 detour would lose nothing either, but 'f' formatting covers every finite double.
    QString digits = QString::number(std::fabs(whole), 'f', 0);
    // Taken from the truncated amount, so -0.5 gives "0" and not "-0".
    const bool negative = whole < 0;
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        grouped.append(digits.at(i));
        // Digits still to come; a dot follows where they form whole groups of three. For 1234567
        // that is after the 1 (six left) and after the 4 (three left), which gives "1.234.567".
        const qsizetype remaining = count - i - 1;
        if (remaining > 0 && remaining % 3 == 0)
            grouped.append(QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + grouped : grouped;
}

QString format(double amount) {
    if (!std::isfinite(amount))
        return QStringLiteral("-");
    return QStringLiteral("Rp ") + groupDigits(amount);
}

QString formatValue(const nlohmann::ordered_json &value) {
    const auto number = JsonRead::real(value);
    return number ? format(*number) : QStringLiteral("-");
}

QString formatValue(const QVariant &value) {
    const auto number = readNumber(value);
    return number ? format(*number) : QStringLiteral("-");
}

std::optional<double> parseTyped(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Read as a decimal, "500.000" would be five hundred: a drawer counted a thousand times short.
    static const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+$"));
    // Each group after the first must have exactly three digits, so "1500.5" and "12.50" fail the
    // pattern and keep their dot as a decimal point, while "1.500" is read as 1500.
    if (grouped.match(trimmed).hasMatch())
        return JsonRead::parseReal(QString(trimmed).remove(u'.'));
    return JsonRead::parseReal(trimmed);
}

std::optional<double> readNumber(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return JsonRead::parseReal(value.toString());
    default:
        return std::nullopt;
    }
}

} // namespace Rupiah
