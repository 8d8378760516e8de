/*
 * Writes a receipt as plain text of limited length and wraps it in a WhatsApp link. The header and
 * the totals are built first and keep their place; the sold lines share the room left, and a
 * closing note counts those that do not fit. The phone number is normalised separately, and an
 * unusable one only leaves the link without an addressee.
 */
#include "services/receipt_whatsapp.h"

#include "core/util/date_format.h"
#include "core/util/rupiah.h"

#include <QStringList>

namespace {

// Money as the paper receipt writes it.
QString money(double amount) { return QStringLiteral("Rp ") + Rupiah::groupDigits(amount); }

// Gives two lines, the name and an indented sum. The unit brings its own leading blank, so a
// missing unit leaves "2 x" and not two blanks.
QStringList lineBlock(const ReceiptLine &line) {
    const QString unit = line.unitName.trimmed().isEmpty() ? QString() : QLatin1Char(' ') + line.unitName.trimmed();
    return {line.name, QStringLiteral("  %1%2 x %3 = %4").arg(line.quantity).arg(unit, money(line.price),
                                                              money(line.totalPrice))};
}

// Counts a line break after every line. The joined text has one break fewer than lines, so the sum
// errs by one on the short side of the limit.
qsizetype lengthOf(const QStringList &lines) {
    qsizetype length = 0;
    for (const QString &line : lines)
        length += line.size() + 1;
    return length;
}

} // namespace

namespace WhatsAppReceipt {

QString phoneNumber(const QString &typed) {
    QString digits;
    for (const QChar c : typed.trimmed()) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('(') ||
            c == QLatin1Char(')') || c.isSpace())
            continue;
        digits.append(c);
    }
    // At most one prefix rule applies, and "0062" must come before "0", which would turn it into
    // "62062". For example "0812-345-678" becomes "0812345678" and then "62812345678", 11 digits.
    // A number already starting with "62" passes unchanged, and one with another country code
    // fails the next check.
    if (digits.startsWith(QLatin1String("+62")))
        digits.remove(0, 1);
    else if (digits.startsWith(QLatin1String("0062")))
        digits.remove(0, 2);
    else if (digits.startsWith(QLatin1Char('0')))
        digits.replace(0, 1, QStringLiteral("62"));
    else if (digits.startsWith(QLatin1Char('8')))
        digits.prepend(QStringLiteral("62"));
    if (!digits.startsWith(QLatin1String("62")) || digits.size() < 10 || digits.size() > 15)
        return {};
    // Catches letters and a plus sign further in. What is returned is plain ASCII digits.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return digits;
}

// Unlike the paper receipt, a customer with an empty name is left out. Empty strings in the lists
// become the blank lines between the sections.
QString text(const ReceiptData &receipt, const QDateTime &at, bool queued) {
    QStringList head;
    if (!receipt.shopName.trimmed().isEmpty())
        head << receipt.shopName.trimmed().toUpper();
    if (!receipt.shopAddress.isEmpty())
        head << receipt.shopAddress;
    if (!receipt.shopPhone.isEmpty())
        head << QStringLiteral("Telp: ") + receipt.shopPhone;
    if (!head.isEmpty())
        head << QString();
    head << QStringLiteral("No. Invoice: ") + receipt.invoiceNo << QStringLiteral("Tanggal: ") + DateFormat::yearMonthDayTime(at)
         << QStringLiteral("Metode: ") + receipt.method.toUpper();
    if (receipt.customer && !receipt.customer->isEmpty())
        head << QStringLiteral("Pelanggan: ") + *receipt.customer;
    head << QString();

    QStringList tail;
    tail << QString() << QStringLiteral("Subtotal: ") + money(receipt.subtotal);
    if (receipt.discount > 0)
        tail << QStringLiteral("Diskon: - ") + money(receipt.discount);
    if (receipt.tax > 0)
        tail << QStringLiteral("Pajak: + ") + money(receipt.tax);
    tail << QStringLiteral("TOTAL: ") + money(receipt.total);
    if (receipt.cashReceived)
        tail << QStringLiteral("Uang Diterima: ") + money(*receipt.cashReceived);
    if (receipt.changeGiven)
        tail << QStringLiteral("Kembalian: ") + money(*receipt.changeGiven);
    if (receipt.customer && !receipt.customer->isEmpty())
        tail << QStringLiteral("Poin pelanggan saat ini tercatat di sistem.");
    if (queued)
        tail << QString() << QStringLiteral("Transaksi offline: belum tersinkron ke server, akan dikirim otomatis.");
    tail << QString() << QStringLiteral("Terima Kasih Atas Kunjungan Anda");

    // The sold lines that fit beside the head and the totals; the rest are counted.
    QStringList lines;
    const qsizetype room = maxTextLength - lengthOf(head) - lengthOf(tail);
    for (qsizetype i = 0; i < receipt.lines.size(); ++i) {
        const QStringList block = lineBlock(receipt.lines.at(i));
        const qsizetype left = receipt.lines.size() - i - 1;
        // Counts this line and all after it: with 3 lines and the second not fitting, it says 2.
        // The next pass's count is one lower, so the room reserved now is enough for the note that
        // pass may write.
        const QString more = QStringLiteral("... dan %1 barang lainnya").arg(receipt.lines.size() - i);
        // Room is kept for the note on the rest whenever lines remain after this one.
        const qsizetype needed = lengthOf(lines) + lengthOf(block) + (left > 0 ? more.size() + 1 : 0);
        if (needed > room) {
            lines << more;
            break;
        }
        lines << block;
    }
    QString out = (head + lines + tail).join(QLatin1Char('\n'));
    // A head or totals that alone pass the limit (a very long shop address) are cut.
    if (out.size() > maxTextLength)
        out.truncate(maxTextLength);
    return out;
}

QUrl link(const ReceiptData &receipt, const std::optional<QString> &phone, const QDateTime &at, bool queued) {
    const QString number = phone ? phoneNumber(*phone) : QString();
    // The text is percent-encoded, so an "&", "#" or line break in it cannot end the query. The
    // address is then read as already encoded, which keeps it from being encoded twice.
    const QByteArray encoded = "https://wa.me/" + number.toLatin1() + "?text=" +
                               QUrl::toPercentEncoding(text(receipt, at, queued));
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

} // namespace WhatsAppReceipt
