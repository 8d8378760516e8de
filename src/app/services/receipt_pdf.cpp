/*
 * Turns a sale receipt or a Z-report into a one-page document whose length follows its content. A
 * builder function stacks text, label and value rows, rules and gaps in reading order; rendering
 * then measures the stack on the target device, sets the page to that length and paints the same
 * blocks downwards. The stack travels by value inside a PrintDocument, so printing and the PDF
 * byte path share one layout. The byte path also corrects the page width in the finished PDF, and
 * writing a file only adds storing those bytes.
 */
#include "services/receipt_pdf.h"

#include "core/util/date_format.h"
#include "core/util/json_readers.h"
#include "core/util/rupiah.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <cmath>

namespace {

// 226.77 less two margins of 10 leaves 206.77 points; measuring and painting both wrap to this
// width.
constexpr double contentWidth = ReceiptPdf::pageWidth - 2 * ReceiptPdf::margin;
constexpr double ruleSpace = 4; // above and below a horizontal rule
constexpr double ruleWidth = 0.5;
constexpr double columnGap = 6; // least space between a row's label and value

// The family is the application's font at the moment a block is added, so changing that font later
// leaves a built document as it was.
QFont font(double points, bool bold = false) {
    QFont f = QGuiApplication::font();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// One piece of a document, laid out top to bottom across the content width.
struct Block {
    // A kind reads only its own fields; the functions that add blocks fill the rest with neutral
    // values. A new kind needs a case in both blockHeight and paint, or the page length and the
    // drawing part ways.
    enum class Kind { Text, Row, Rule, Space } kind = Kind::Text;
    QString text;  // Text: the text; Row: the label
    QString value; // Row: the value at the right edge
    QFont textFont = font(10);
    QFont valueFont = font(10);
    Qt::Alignment align = Qt::AlignLeft;
    double space = 0; // Space: its height
};

// Blocks keep the order of the calls that add them. Positions are not stored but come from adding
// up heights, so an inserted block moves everything after it.
class Document {
public:
    void text(const QString &text, QFont f = font(10), Qt::Alignment align = Qt::AlignLeft) {
        blocks.append({Block::Kind::Text, text, {}, f, f, align, 0});
    }
    void row(const QString &label, const QString &value, QFont labelFont = font(10),
             QFont valueFont = font(10)) {
        blocks.append({Block::Kind::Row, label, value, labelFont, valueFont, Qt::AlignLeft, 0});
    }
    void rule() { blocks.append({Block::Kind::Rule, {}, {}, font(10), font(10), Qt::AlignLeft, 0}); }
    void space(double points) {
        blocks.append({Block::Kind::Space, {}, {}, font(10), font(10), Qt::AlignLeft, points});
    }

    // Two passes: measure every block to size the page, then paint. Everything is laid out in points: on a
    // device of another resolution (a printer) the painter is scaled and the fonts are scaled back, so the
    // text keeps its size and the page its length.
    bool render(QPagedPaintDevice &device) const {
        const double scale = device.logicalDpiY() > 0 ? device.logicalDpiY() / 72.0 : 1.0;
        // The fonts are changed on a copy, so the same document can be rendered again for a device
        // of another resolution.
        Document scaled = *this;
        // At 144 dpi the scale is 2: a 10 point font is set to 5 points, which the device measures
        // as 5 * 144 / 72 = 10 units, so the metrics come out in points. The painter's scale of 2
        // then makes that 20 dots, which is 10 points on paper.
        if (scale != 1.0) {
            for (Block &block : scaled.blocks) {
                block.textFont.setPointSizeF(block.textFont.pointSizeF() / scale);
                block.valueFont.setPointSizeF(block.valueFont.pointSizeF() / scale);
            }
        }
        // The length must be known before the painter begins, because that starts the first page.
        // Rounding up keeps the last line whole: content of 300.2 points gives 301 + 20 = 321.
        const double height = std::ceil(scaled.measure(&device)) + 2 * ReceiptPdf::margin;
        // ExactMatch keeps Qt from taking a standard paper size that is merely close. As the
        // layout holds the margins, the painter's origin is the corner of the content and paint
        // can start at 0.
        const QPageLayout layout(
            QPageSize(QSizeF(ReceiptPdf::pageWidth, height), QPageSize::Point, QString(),
                      QPageSize::ExactMatch),
            QPageLayout::Portrait,
            QMarginsF(ReceiptPdf::margin, ReceiptPdf::margin, ReceiptPdf::margin, ReceiptPdf::margin),
            QPageLayout::Point);
        // A PDF always takes the page; a printer that cannot may keep its own paper and print on it.
        if (!device.setPageLayout(layout) && dynamic_cast<QPdfWriter *>(&device))
            return false;
        QPainter painter;
        if (!painter.begin(&device))
            return false;
        painter.scale(scale, scale);
        scaled.paint(painter);
        // Ending the painter completes the output, so its result is part of the outcome and is not
        // left to the destructor.
        return painter.end();
    }

private:
    struct RowGeometry {
        double valueWidth;
        double labelWidth;
    };

    // The value is served first, up to the full width, and the label gets what remains after the
    // gap: a value 60 points wide leaves 206.77 - 60 - 6 = 140.77. The label's share does not fall
    // below a third, about 68.92, which takes over once the value is wider than about 131.85.
    static RowGeometry rowGeometry(const Block &block, QPaintDevice *device) {
        const QFontMetricsF valueMetrics(block.valueFont, device);
        const double valueWidth = std::min(valueMetrics.horizontalAdvance(block.value), contentWidth);
        return {valueWidth, std::max(contentWidth - valueWidth - columnGap, contentWidth / 3)};
    }

    static double wrappedHeight(const QString &text, const QFont &f, double width, QPaintDevice *device) {
        const QFontMetricsF metrics(f, device);
        // An empty text still takes one line, so a row or line without content keeps its place.
        if (text.isEmpty())
            return metrics.height();
        // The height of 1e6 is no real limit: only the width makes the text wrap.
        return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text)
            .height();
    }

    // The single source of heights for both passes. A row is as tall as the taller of its two
    // wrapped sides; a rule takes 2 * 4 + 0.5 = 8.5 points.
    static double blockHeight(const Block &block, QPaintDevice *device) {
        switch (block.kind) {
        case Block::Kind::Text:
            return wrappedHeight(block.text, block.textFont, contentWidth, device);
        case Block::Kind::Row: {
            const RowGeometry g = rowGeometry(block, device);
            return std::max(wrappedHeight(block.text, block.textFont, g.labelWidth, device),
                            wrappedHeight(block.value, block.valueFont, g.valueWidth, device));
        }
        case Block::Kind::Rule:
            return 2 * ruleSpace + ruleWidth;
        case Block::Kind::Space:
            return block.space;
        }
        return 0;
    }

    double measure(QPaintDevice *device) const {
        double total = 0;
        for (const Block &block : blocks)
            total += blockHeight(block, device);
        return total;
    }

    void paint(QPainter &painter) const {
        QPaintDevice *device = painter.device();
        double y = 0;
        for (const Block &block : blocks) {
            // Asked again with the painter's device, the one used for measuring, so y ends at the
            // total that sized the page.
            const double h = blockHeight(block, device);
            switch (block.kind) {
            case Block::Kind::Text:
                painter.setFont(block.textFont);
                painter.drawText(QRectF(0, y, contentWidth, h),
                                 static_cast<int>(block.align) | Qt::TextWordWrap, block.text);
                break;
            case Block::Kind::Row: {
                const RowGeometry g = rowGeometry(block, device);
                painter.setFont(block.textFont);
                painter.drawText(QRectF(0, y, g.labelWidth, h),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, block.text);
                painter.setFont(block.valueFont);
                painter.drawText(QRectF(contentWidth - g.valueWidth, y, g.valueWidth, h),
                                 Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, block.value);
                break;
            }
            case Block::Kind::Rule:
                painter.setPen(QPen(Qt::black, ruleWidth));
                // A pen paints half its width to either side, so the line's centre lies at 4 +
                // 0.25 and the ink covers 4 to 4.5 below y.
                painter.drawLine(QPointF(0, y + ruleSpace + ruleWidth / 2),
                                 QPointF(contentWidth, y + ruleSpace + ruleWidth / 2));
                break;
            case Block::Kind::Space:
                break;
            }
            y += h;
        }
    }

    QList<Block> blocks;
};

// Qt 6.4 writes the page box in whole points ("227.000000" for 226.77). The page is 80 mm wide, so the
// width is put right in place: the text has the same length, which keeps every cross-reference offset.
void setExactPageWidth(QByteArray &pdf) {
    const QByteArray rounded =
        "/MediaBox [0 0 " + QByteArray::number(std::round(ReceiptPdf::pageWidth), 'f', 6) + ' ';
    const QByteArray exact = "/MediaBox [0 0 " + QByteArray::number(ReceiptPdf::pageWidth, 'f', 6) + ' ';
    const qsizetype at = pdf.indexOf(rounded);
    // "226.770000" and "227.000000" have ten characters each, so nothing after the box shifts. The
    // bytes stay untouched when the rounded text is absent, as with a writer that formats the box
    // differently, or when it occurs twice and the right place is not certain.
    if (rounded.size() == exact.size() && at >= 0 && pdf.indexOf(rounded, at + 1) < 0)
        pdf.replace(at, rounded.size(), exact);
}

// The lambda owns a copy of the document, so it stays valid after the builder's local one and the
// receipt data are gone.
PrintDocument printable(const Document &document, const QString &name) {
    return {name, [document](QPagedPaintDevice &device) { return document.render(device); }};
}

Result<QByteArray> toBytes(const PrintDocument &document) {
    Result<QByteArray> bytes = document.toPdf();
    if (!bytes)
        return bytes;
    QByteArray pdf = bytes.value();
    setExactPageWidth(pdf);
    return pdf;
}

// Failed bytes are reported before the file is opened, so a file already at `path` is not
// truncated for them.
Status toFile(const QString &path, const Result<QByteArray> &bytes) {
    if (!bytes)
        return bytes.failure();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ResultError{QStringLiteral("Berkas PDF tidak dapat dibuat (%1): %2").arg(path, file.errorString())};
    // The flush brings out an error that buffering would hide until the file closes, after success
    // had been reported.
    if (file.write(bytes.value()) != bytes.value().size() || !file.flush())
        return ResultError{QStringLiteral("Berkas PDF tidak dapat ditulis (%1): %2").arg(path, file.errorString())};
    return Status{};
}

// Totals are printed as the receipt carries them and not added up here. A customer with an empty
// name still gets the row; discount and tax appear only above zero, cash and change only when
// present.
Document receiptDocument(const ReceiptData &r, const QDateTime &printedAt) {
    Document d;
    d.text(r.shopName.toUpper(), font(16, true), Qt::AlignHCenter);
    if (!r.shopAddress.isEmpty())
        d.text(r.shopAddress, font(10), Qt::AlignHCenter);
    if (!r.shopPhone.isEmpty())
        d.text(QStringLiteral("Telp: ") + r.shopPhone, font(10), Qt::AlignHCenter);
    d.rule();
    d.text(QStringLiteral("No Invoice : ") + r.invoiceNo);
    d.text(QStringLiteral("Metode     : ") + r.method.toUpper());
    if (r.customer)
        d.text(QStringLiteral("Pelanggan  : ") + *r.customer);
    d.text(QStringLiteral("Tanggal    : ") + DateFormat::yearMonthDayTime(printedAt));
    d.rule();
    for (const ReceiptLine &line : r.lines) {
        d.text(line.name);
        // The amount on the right is worked out here: 3 at a price of 5000 gives 15000. The
        // two-text arg fills both places in one pass, so a percent sign in the unit name is not
        // taken for a place.
        d.row(QStringLiteral("%1 %2 x %3").arg(line.quantity).arg(line.unitName, Rupiah::format(line.price)),
              Rupiah::format(line.price * line.quantity));
        d.space(4);
    }
    d.rule();
    d.row(QStringLiteral("Subtotal"), Rupiah::format(r.subtotal));
    if (r.discount > 0)
        d.row(QStringLiteral("Diskon"), QStringLiteral("- ") + Rupiah::format(r.discount));
    if (r.tax > 0)
        d.row(QStringLiteral("Pajak"), QStringLiteral("+ ") + Rupiah::format(r.tax));
    d.rule();
    d.row(QStringLiteral("TOTAL"), Rupiah::format(r.total), font(12, true), font(12, true));
    if (r.cashReceived) {
        d.space(8);
        d.row(QStringLiteral("Uang Diterima"), Rupiah::format(*r.cashReceived));
    }
    if (r.changeGiven)
        d.row(QStringLiteral("Kembalian"), Rupiah::format(*r.changeGiven), font(10), font(10, true));
    d.space(20);
    d.text(QStringLiteral("Terima Kasih Atas Kunjungan Anda"), font(10), Qt::AlignHCenter);
    return d;
}

// The summary's values are ready-made texts; nothing is calculated or formatted here.
Document zReportDocument(const ZReportSummary &s) {
    Document d;
    d.text(QStringLiteral("Z-REPORT"), font(14, true), Qt::AlignHCenter);
    d.rule();
    d.row(QStringLiteral("Dibuka"), s.openedAt);
    d.row(QStringLiteral("Ditutup"), s.closedAt);
    d.rule();
    d.row(QStringLiteral("Modal Awal"), s.openingBalance);
    d.row(QStringLiteral("Penjualan Tunai"), s.cashSales);
    d.row(QStringLiteral("Penjualan Non-Tunai"), s.nonCashSales);
    d.row(QStringLiteral("Jumlah Transaksi"), s.transactionCount);
    d.rule();
    d.row(QStringLiteral("Uang Seharusnya"), s.expectedCash);
    d.row(QStringLiteral("Uang Fisik"), s.closingBalance);
    d.row(QStringLiteral("Selisih"), s.difference);
    return d;
}

} // namespace

PrintDocument ReceiptPdf::receiptDocument(const ReceiptData &receipt, const QDateTime &printedAt) {
    // The leading :: picks the builder above; without it the name would find this member itself.
    return printable(::receiptDocument(receipt, printedAt), QStringLiteral("Struk_") + receipt.invoiceNo);
}

PrintDocument ReceiptPdf::zReportDocument(const ZReportSummary &summary, const QString &name) {
    return printable(::zReportDocument(summary), name);
}

Result<QByteArray> ReceiptPdf::receipt(const ReceiptData &receipt, const QDateTime &printedAt) {
    return toBytes(receiptDocument(receipt, printedAt));
}

Status ReceiptPdf::writeReceipt(const QString &path, const ReceiptData &receipt, const QDateTime &printedAt) {
    // Qualified because the parameter `receipt` hides the function of that name.
    return toFile(path, ReceiptPdf::receipt(receipt, printedAt));
}

Result<QByteArray> ReceiptPdf::zReport(const ZReportSummary &summary, const QString &title) {
    return toBytes(zReportDocument(summary, title));
}

Status ReceiptPdf::writeZReport(const QString &path, const ZReportSummary &summary, const QString &title) {
    return toFile(path, zReport(summary, title));
}
