// The LAN receipt's byte stream from any receipt data: texts in any characters (invalid UTF-8 and lone
// surrogates included), amounts that are NaN, infinite, huge or negative, and any number of lines.
// Nothing may crash, and the builder keeps its promises:
//   - it fails exactly when a text holds a character Latin-1 cannot encode (the typographic quote and
//     bullet it replaces count as printable);
//   - the stream is made only of the commands it writes: text lines (ESC $ 0 0, [ESC a n], [ESC E n],
//     FS ., text, LF) and two-column rows (per column ESC $ nL nH, [ESC a n], [ESC E n], FS ., text;
//     then LF), feeds, and the drawer pulse at the very end; printed text holds no control bytes;
//   - alignment and emphasis are sent only when they change;
//   - a row's column holds at most 15 characters, fits the paper and does not overlap the other
//     column; a right-aligned right column ends at dot 378.
//
// Input: lines "key=value". Keys: shop, address, phone, invoice, method, customer, line (name|quantity|
// price|total), repeat (the last line again that many times), subtotal, discount, tax, total, cash,
// change, date (seconds since 1970, or "invalid"), printer, port, number (formatted on its own). A text
// value is UTF-8; "l1:" makes it Latin-1 bytes and "u16:" UTF-16LE code units.
#include "services/printing/escpos_receipt.h"
#include "fuzz_support.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char ESC = 27;
constexpr char FS = 28;
constexpr char LF = 10;
constexpr int paperDots = 384;
constexpr int charDots = 12;

QString textOf(std::string_view value) {
    if (value.starts_with("l1:")) {
        value.remove_prefix(3);
        return QString::fromLatin1(value.data(), qsizetype(value.size()));
    }
    if (value.starts_with("u16:")) {
        value.remove_prefix(4);
        QString text;
        for (std::size_t i = 0; i + 1 < value.size(); i += 2)
            text.append(QChar(char16_t(static_cast<unsigned char>(value[i]) |
                                       (static_cast<unsigned char>(value[i + 1]) << 8))));
        return text;
    }
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

double numberOf(std::string_view value) {
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Out-of-range texts read as what they approach, so huge amounts reach the builder too.
    if (error == std::errc::result_out_of_range)
        return value.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
    return error == std::errc() ? number : 0;
}

int intOf(std::string_view value) {
    int number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

bool printable(const QString &text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() <= 0xFF || c.unicode() == 0x2019 || c.unicode() == 0x2022;
    });
}

std::string hexOf(const QByteArray &bytes, qsizetype around) {
    const qsizetype from = std::max<qsizetype>(0, around - 24);
    return "at byte " + std::to_string(around) + ": ... " + bytes.mid(from, 48).toHex(' ').toStdString();
}

// Reads the stream back by the builder's byte rules; any byte outside them fails the run.
void checkStream(const QByteArray &s) {
    const auto at = [&s](qsizetype i) { return static_cast<unsigned char>(s.at(i)); };
    const qsizetype size = s.size();
    const QByteArray drawer("\x1bp\x00\x19\xfa", 5);
    FUZZ_CHECK(s.endsWith(drawer), hexOf(s, size - 5));
    const qsizetype end = size - drawer.size();

    int align = 0;
    bool bold = false;
    qsizetype i = 0;
    struct Column {
        int position;
        int align;
        qsizetype length;
    };
    std::vector<Column> line;
    while (i < end) {
        const unsigned char b = at(i);
        if (b == ESC && i + 2 < end && at(i + 1) == 'd') {
            FUZZ_CHECK(line.empty(), hexOf(s, i));
            FUZZ_CHECK(at(i + 2) >= 1 && at(i + 2) <= 3, hexOf(s, i));
            i += 3;
            continue;
        }
        if (b == LF) {
            FUZZ_CHECK(!line.empty(), "a line feed without a line " + hexOf(s, i));
            if (line.size() == 1) {
                FUZZ_CHECK(line[0].position == 0, "a text line not at the margin " + hexOf(s, i));
            } else {
                FUZZ_CHECK(line.size() == 2, "more than two columns " + hexOf(s, i));
                for (const Column &c : line) {
                    FUZZ_CHECK(c.length <= 15, "a column of " + std::to_string(c.length) + " characters " + hexOf(s, i));
                    FUZZ_CHECK(c.position + charDots * c.length <= paperDots, "a column beyond the paper " + hexOf(s, i));
                }
                FUZZ_CHECK(line[0].position == 0, hexOf(s, i));
                FUZZ_CHECK(line[1].position >= line[0].position + charDots * line[0].length,
                           "the columns overlap " + hexOf(s, i));
                if (line[1].align == 2 && line[1].length > 0)
                    FUZZ_CHECK(line[1].position + charDots * line[1].length == 378, hexOf(s, i));
            }
            line.clear();
            ++i;
            continue;
        }
        // A line or column: ESC $ nL nH, optional ESC a and ESC E (only as changes), FS ., then text.
        FUZZ_CHECK(b == ESC && i + 3 < end && at(i + 1) == '$', "unexpected byte " + hexOf(s, i));
        Column column{at(i + 2) + 256 * at(i + 3), 0, 0};
        i += 4;
        if (i + 2 < end && at(i) == ESC && at(i + 1) == 'a') {
            const int value = at(i + 2) - '0';
            FUZZ_CHECK(value >= 0 && value <= 2 && value != align, "alignment " + hexOf(s, i));
            align = value;
            i += 3;
        }
        if (i + 2 < end && at(i) == ESC && at(i + 1) == 'E') {
            FUZZ_CHECK(at(i + 2) <= 1 && bool(at(i + 2)) != bold, "emphasis " + hexOf(s, i));
            bold = at(i + 2) == 1;
            i += 3;
        }
        FUZZ_CHECK(i + 1 < end && at(i) == FS && at(i + 1) == '.', "no FS . before the text " + hexOf(s, i));
        i += 2;
        column.align = align;
        const qsizetype textStart = i;
        while (i < end && at(i) != LF && at(i) != ESC) {
            FUZZ_CHECK(at(i) >= 0x20 && at(i) != 0x7F, "a control byte in printed text " + hexOf(s, i));
            ++i;
        }
        column.length = i - textStart;
        line.push_back(column);
    }
    FUZZ_CHECK(line.empty(), "text without a final line feed");
}

const QRegularExpression grouped(QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{3})*$"));

void checkNumber(const QVariant &value, std::optional<double> expected) {
    const QString text = EscPosReceipt::formatNumber(value);
    FUZZ_CHECK(grouped.match(text).hasMatch(), text.toStdString());
    FUZZ_CHECK(text != QLatin1String("-0"), value.toString().toStdString());
    if (expected && std::fabs(*expected) < 9007199254740992.0) {
        const auto whole = static_cast<qint64>(std::trunc(*expected));
        FUZZ_CHECK(QString(text).remove(QLatin1Char('.')) == QString::number(whole),
                   text.toStdString() + " for " + std::to_string(*expected));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    ReceiptData receipt;
    QDateTime printedAt(QDate(2025, 3, 7), QTime(14, 5, 42));
    QString printerHost = QStringLiteral("192.168.1.50");
    int printerPort = 9100;

    for (const std::string_view line : split(input, '\n')) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        if (key == "shop")
            receipt.shopName = textOf(value);
        else if (key == "address")
            receipt.shopAddress = textOf(value);
        else if (key == "phone")
            receipt.shopPhone = textOf(value);
        else if (key == "invoice")
            receipt.invoiceNo = textOf(value);
        else if (key == "method")
            receipt.method = textOf(value);
        else if (key == "customer")
            receipt.customer = textOf(value);
        else if (key == "subtotal")
            receipt.subtotal = numberOf(value);
        else if (key == "discount")
            receipt.discount = numberOf(value);
        else if (key == "tax")
            receipt.tax = numberOf(value);
        else if (key == "total")
            receipt.total = numberOf(value);
        else if (key == "cash")
            receipt.cashReceived = numberOf(value);
        else if (key == "change")
            receipt.changeGiven = numberOf(value);
        else if (key == "printer")
            printerHost = textOf(value);
        else if (key == "port")
            printerPort = intOf(value);
        else if (key == "date") {
            // Years 1 to 9999: the toolkit's own range, which the receipt does not need to exceed.
            const double number = numberOf(value);
            const qint64 seconds = std::isfinite(number) ? qint64(std::fmod(number, 253402300799.0)) : 0;
            printedAt = value == "invalid" ? QDateTime() : QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        } else if (key == "line") {
            // The name may hold "|": the numbers are the last three fields.
            ReceiptLine item;
            item.name = textOf(value);
            if (split(value, '|').size() >= 4) {
                const std::size_t third = value.rfind('|');
                const std::size_t second = value.rfind('|', third - 1);
                const std::size_t first = value.rfind('|', second - 1);
                item.name = textOf(value.substr(0, first));
                item.quantity = intOf(value.substr(first + 1, second - first - 1));
                item.price = numberOf(value.substr(second + 1, third - second - 1));
                item.totalPrice = numberOf(value.substr(third + 1));
            }
            receipt.lines.append(item);
        } else if (key == "repeat" && !receipt.lines.isEmpty()) {
            const int times = std::clamp(intOf(value), 0, 2000);
            for (int n = 0; n < times; ++n)
                receipt.lines.append(receipt.lines.last());
        } else if (key == "number") {
            const double number = numberOf(value);
            checkNumber(QVariant(number), std::isfinite(number) ? std::optional(number) : std::optional(0.0));
            checkNumber(QVariant(textOf(value)), std::nullopt);
            checkNumber(QVariant(QByteArray(value.data(), qsizetype(value.size()))), std::nullopt);
            std::int64_t whole = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), whole).ec == std::errc())
                checkNumber(QVariant(qint64(whole)), double(whole));
        }
    }
    checkNumber(QVariant(), 0.0);
    checkNumber(QVariant(true), 0.0);

    bool allPrintable = printable(receipt.shopName) && printable(receipt.shopAddress) &&
                        printable(receipt.shopPhone) && printable(receipt.invoiceNo) &&
                        printable(receipt.method) && printable(receipt.customer.value_or(QString()));
    for (const ReceiptLine &item : receipt.lines)
        allPrintable = allPrintable && printable(item.name);

    const Result<QByteArray> built = EscPosReceipt::receipt(receipt, printedAt);
    FUZZ_CHECK(built.ok() == allPrintable, built.ok() ? "built with an unprintable text"
                                                      : "refused: " + built.error().toStdString());
    if (built)
        checkStream(built.value());
    else
        FUZZ_CHECK(!built.error().isEmpty(), "a failure without a message");

    const Result<QByteArray> page = EscPosReceipt::testPage(printerHost, printerPort, printedAt);
    FUZZ_CHECK(page.ok() == printable(printerHost.trimmed()),
               page.ok() ? "built with an unprintable host" : "refused: " + page.error().toStdString());
    if (page)
        checkStream(page.value());
    return 0;
}
