#include "services/printing/escpos_receipt.h"

#include "core/util/date_format.h"
#include "core/util/rupiah.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr char ESC = 27;
constexpr char FS = 28;
constexpr char LF = 10;

constexpr int charWidth = 12;

// The paper's grid: 12-dot characters; rows of two columns, each six of twelve grid units, where unit
// boundary u lies at dot 0 for u = 0 and at dot (width / 12) * u - 1 otherwise, and a column ends 5 dots
// before the next boundary. 58 mm paper (384 dots) gives 32 characters a line and columns at dots 0-186
// and 191-378 of 15 characters each; 80 mm paper (576 dots) gives 48 characters and columns at 0-282 and
// 287-570 of 23 characters each.
struct Grid {
    int chars = 32;
    int columnChars = 15;
    int columnStart[2] = {0, 191};
    int columnEnd[2] = {186, 378};

    static Grid of(PaperWidth paper) {
        const int dots = paper == PaperWidth::Mm80 ? 576 : 384;
        const int unit = dots / 12;
        const auto boundary = [unit](int u) { return u == 0 ? 0 : unit * u - 1; };
        Grid grid;
        grid.chars = dots / charWidth;
        for (int i = 0; i < 2; ++i) {
            grid.columnStart[i] = boundary(6 * i);
            grid.columnEnd[i] = boundary(6 * i + 6) - 5;
        }
        grid.columnChars = (grid.columnEnd[0] - grid.columnStart[0] + 1) / charWidth;
        return grid;
    }

    [[nodiscard]] QString dashRule() const { return QString(chars, QLatin1Char('-')); }
};

enum class Align { Left = 0, Center = 1, Right = 2 };

struct Style {
    Align align = Align::Left;
    bool bold = false;
};

struct Column {
    QByteArray text;
    Style style;
};

// Replaces the typographic characters a shop name or product name often carries with their plain forms,
// then encodes as Latin-1. Fails on the first character Latin-1 cannot hold. Control characters print as
// spaces: sent as they are they would be printer commands (a name holding ESC p opens the cash drawer,
// GS V cuts the paper, a line feed breaks a row's columns apart).
std::optional<QByteArray> encodeLatin1(const QString &text, QString *error) {
    QString plain = text;
    plain.replace(QChar(0x2019), QLatin1Char('\''))
        .replace(QChar(0x00B4), QLatin1Char('\''))
        .replace(QChar(0x00BB), QLatin1Char('"'))
        .replace(QChar(0x00A0), QLatin1Char(' '))
        .replace(QChar(0x2022), QLatin1Char('.'));
    QByteArray bytes;
    bytes.reserve(plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c.unicode() > 0xFF) {
            char32_t code = c.unicode();
            QString shown(c);
            if (c.isHighSurrogate() && i + 1 < plain.size() && plain.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(c, plain.at(i + 1));
                shown.append(plain.at(i + 1));
            }
            *error = QStringLiteral("Karakter \"%1\" (U+%2) tidak dapat dicetak pada printer struk.")
                         .arg(shown)
                         .arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
            return std::nullopt;
        }
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
        bytes.append(control ? ' ' : static_cast<char>(c.unicode()));
    }
    return bytes;
}

// Capital letters for the heading and the payment method. A Latin-1 letter whose capital lies outside
// Latin-1 (ÿ becomes U+0178, µ becomes U+039C) keeps its own form, so a name the printer can print still
// prints.
QString printableUpper(const QString &text) {
    const auto latin1 = [](const QString &part) {
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString original = text.mid(i, pair ? 2 : 1);
        const QString upper = original.toUpper();
        out += latin1(upper) || !latin1(original) ? upper : original;
        i += pair ? 2 : 1;
    }
    return out;
}

// Writes the receipt's ESC/POS stream. Alignment and emphasis are sent only when they change; the
// printer starts out left-aligned and not bold.
class ReceiptStream {
public:
    explicit ReceiptStream(PaperWidth paper) : grid(Grid::of(paper)) {}

    const Grid grid;
    QByteArray out;
    std::optional<QString> error;

    QByteArray encode(const QString &text) {
        if (error)
            return {};
        QString message;
        auto bytes = encodeLatin1(text, &message);
        if (!bytes) {
            error = message;
            return {};
        }
        return *bytes;
    }

    void text(const QString &content, Style style) {
        const QByteArray bytes = encode(content);
        position(0);
        applyStyle(style);
        out.append(bytes);
        out.append(LF);
    }

    void row(const QString &left, Style leftStyle, const QString &right, Style rightStyle) {
        std::array<Column, 2> both{Column{encode(left), leftStyle}, Column{encode(right), rightStyle}};
        columnsRow(both);
    }

    void feed(int lines) {
        out.append(ESC);
        out.append('d');
        out.append(static_cast<char>(lines));
    }

    // ESC p, pin 0 (connector pin 2), 50 ms on, 500 ms off: every receipt, and the test page, opens the
    // cash drawer.
    void drawerPulse() {
        for (int b : {27, 112, 0, 25, 250})
            out.append(static_cast<char>(b));
    }

private:
    void position(int dot) {
        out.append(ESC);
        out.append('$');
        out.append(static_cast<char>(dot & 0xFF));
        out.append(static_cast<char>((dot >> 8) & 0xFF));
    }

    void applyStyle(Style style) {
        if (style.align != lastAlign) {
            out.append(ESC);
            out.append('a');
            out.append(static_cast<char>('0' + static_cast<int>(style.align)));
            lastAlign = style.align;
        }
        if (style.bold != lastBold) {
            out.append(ESC);
            out.append('E');
            out.append(static_cast<char>(style.bold ? 1 : 0));
            lastBold = style.bold;
        }
        out.append(FS);
        out.append('.');
    }

    // A column longer than its 15 characters (23 on 80 mm paper) prints what fits; the rest goes to a following row in which
    // the other column is empty.
    void columnsRow(std::array<Column, 2> columns) {
        std::array<Column, 2> next;
        bool overflow = false;
        for (int i = 0; i < 2; ++i) {
            Column &column = columns[i];
            next[i].style = column.style;
            if (column.text.size() > grid.columnChars) {
                next[i].text = column.text.mid(grid.columnChars);
                column.text.truncate(grid.columnChars);
                overflow = true;
            }
            const double width = static_cast<double>(charWidth * column.text.size());
            double from = grid.columnStart[i];
            if (column.style.align == Align::Right)
                from = grid.columnEnd[i] - width;
            else if (column.style.align == Align::Center)
                from = grid.columnStart[i] + (grid.columnEnd[i] - grid.columnStart[i]) / 2.0 - width / 2;
            position(static_cast<int>(std::lround(std::max(from, 0.0))));
            applyStyle(column.style);
            out.append(column.text);
        }
        out.append(LF);
        if (overflow)
            columnsRow(next);
    }

    Align lastAlign = Align::Left;
    bool lastBold = false;
};

QString amount(double value) {
    return QStringLiteral("Rp ") + Rupiah::groupDigits(value);
}

} // namespace

QString EscPosReceipt::formatNumber(const QVariant &value) {
    return Rupiah::groupDigits(Rupiah::readNumber(value).value_or(0));
}

Result<QByteArray> EscPosReceipt::receipt(const ReceiptData &receipt, const QDateTime &printedAt, PaperWidth paper) {
    const Style left;
    const Style centre{Align::Center, false};
    const Style right{Align::Right, false};
    const Style leftBold{Align::Left, true};
    const Style rightBold{Align::Right, true};

    ReceiptStream s(paper);
    const QString dashRule = s.grid.dashRule();
    s.text(printableUpper(receipt.shopName), {Align::Center, true});
    if (!receipt.shopAddress.isEmpty())
        s.text(receipt.shopAddress, centre);
    if (!receipt.shopPhone.isEmpty())
        s.text(QStringLiteral("Telp: ") + receipt.shopPhone, centre);
    s.feed(1);
    s.text(dashRule, left);
    s.text(QStringLiteral("No Invoice : ") + receipt.invoiceNo, left);
    s.text(QStringLiteral("Metode     : ") + printableUpper(receipt.method), left);
    if (receipt.customer && !receipt.customer->isEmpty())
        s.text(QStringLiteral("Pelanggan  : ") + *receipt.customer, left);
    s.text(QStringLiteral("Tanggal    : ") + DateFormat::yearMonthDayTime(printedAt), left);
    s.text(dashRule, left);
    for (const ReceiptLine &line : receipt.lines) {
        s.text(line.name, left);
        s.row(QStringLiteral("  %1 x Rp %2").arg(line.quantity).arg(formatNumber(line.price)), left,
              QStringLiteral("Rp ") + formatNumber(line.totalPrice), right);
    }
    s.text(dashRule, left);
    s.row(QStringLiteral("Subtotal"), left, amount(receipt.subtotal), right);
    if (receipt.discount > 0)
        s.row(QStringLiteral("Diskon"), left, QStringLiteral("- ") + amount(receipt.discount), right);
    if (receipt.tax > 0)
        s.row(QStringLiteral("Pajak"), left, QStringLiteral("+ ") + amount(receipt.tax), right);
    s.text(dashRule, left);
    s.row(QStringLiteral("TOTAL"), leftBold, amount(receipt.total), rightBold);
    if (receipt.cashReceived) {
        s.row(QStringLiteral("Uang Diterima"), left, amount(*receipt.cashReceived), right);
        s.row(QStringLiteral("Kembalian"), left, amount(receipt.changeGiven.value_or(0)), rightBold);
    }
    s.feed(2);
    s.text(QStringLiteral("Terima Kasih"), centre);
    s.feed(3);
    s.drawerPulse();

    if (s.error)
        return ResultError{*s.error};
    return s.out;
}

Result<QByteArray> EscPosReceipt::testPage(const QString &host, int port, const QDateTime &printedAt) {
    return testPage(QStringLiteral("%1:%2").arg(host.trimmed()).arg(port), printedAt, PaperWidth::Mm58);
}

Result<QByteArray> EscPosReceipt::testPage(const QString &printer, const QDateTime &printedAt, PaperWidth paper) {
    const Style left;
    const Style centre{Align::Center, false};
    const Style centreBold{Align::Center, true};
    ReceiptStream s(paper);
    const QString dashRule = s.grid.dashRule();
    s.text(QStringLiteral("SELVARO KASIR"), centreBold);
    s.text(QStringLiteral("Halaman Tes Printer"), centre);
    s.feed(1);
    s.text(dashRule, left);
    s.text(QStringLiteral("Printer    : ") + printer, left);
    s.text(QStringLiteral("Tanggal    : ") + DateFormat::yearMonthDayTime(printedAt), left);
    s.text(dashRule, left);
    s.text(QStringLiteral("Printer siap mencetak struk."), left);
    s.text(QStringLiteral("Laci kas ikut terbuka bila"), left);
    s.text(QStringLiteral("terpasang ke printer."), left);
    s.feed(3);
    s.drawerPulse();
    if (s.error)
        return ResultError{*s.error};
    return s.out;
}
