// The receipt on 80 mm paper, written out by hand from the same byte rules as the 58 mm one, on the wider
// grid: 576 dots, 48 characters a line; a grid unit is 48 dots, so the left column spans dots 0-282 and the
// right column 287-570, each at most 23 characters; right-aligned text starts at 570 - 12 x its length.
#include "services/printing/escpos_receipt.h"
#include "services/preference_keys.h"
#include "support/receipt_fixtures.h"

#include "support/test_env.h"
#include "virtual_printer.h"

#include "support/escpos_bytes.h"

#include <gtest/gtest.h>

namespace {
using namespace EscPosBytes;

const QByteArray dashes48(48, '-');

const QDateTime printedAt(QDate(2025, 3, 7), QTime(14, 5, 42));

TEST(ReceiptBytes80mm, FullReceiptKeepsTheLinesOnTheWiderGrid) {
    const QByteArray expected =
        at(0) + centre + boldOn + fs + "TOKO MAJU" + lf + at(0) + boldOff + fs + "Jl. Merdeka 1" + lf +
        at(0) + fs + "Telp: 0812-3456" + lf + feed(1) + at(0) + left + fs + dashes48 + lf + at(0) + fs +
        "No Invoice : INV-001" + lf + at(0) + fs + "Metode     : CASH" + lf + at(0) + fs +
        "Pelanggan  : Budi" + lf + at(0) + fs + "Tanggal    : 2025-03-07 14:05" + lf + at(0) + fs + dashes48 +
        lf +
        // "Rp 30.000" is 9 characters: 570 - 108 = 462
        at(0) + fs + "Kopi" + lf + at(0) + fs + "  2 x Rp 15.000" + at(462) + right + fs + "Rp 30.000" + lf +
        at(0) + left + fs + "Gula" + lf + at(0) + fs + "  1 x Rp 12.500" + at(462) + right + fs +
        "Rp 12.500" + lf + at(0) + left + fs + dashes48 + lf + at(0) + fs + "Subtotal" + at(462) + right + fs +
        "Rp 42.500" + lf +
        // "- Rp 2.500" is 10 characters: 570 - 120 = 450
        at(0) + left + fs + "Diskon" + at(450) + right + fs + "- Rp 2.500" + lf + at(0) + left + fs +
        "Pajak" + at(450) + right + fs + "+ Rp 4.400" + lf + at(0) + left + fs + dashes48 + lf + at(0) +
        boldOn + fs + "TOTAL" + at(462) + right + fs + "Rp 44.400" + lf + at(0) + left + boldOff + fs +
        "Uang Diterima" + at(462) + right + fs + "Rp 50.000" + lf +
        // "Rp 5.599" is 8 characters: 570 - 96 = 474
        at(0) + left + fs + "Kembalian" + at(474) + right + boldOn + fs + "Rp 5.599" + lf + feed(2) + at(0) +
        centre + boldOff + fs + "Terima Kasih" + lf + feed(3) + drawer;

    const Result<QByteArray> built = EscPosReceipt::receipt(fullReceipt(), printedAt, PaperWidth::Mm80);
    ASSERT_TRUE(built.ok()) << built.error().toStdString();
    EXPECT_EQ(built.value().toHex(' '), expected.toHex(' '));
}

// The item rows of a receipt of one line, on each paper: where a column is cut and where its rest goes.
TEST(ReceiptBytes80mm, AColumnIsCutAtTheWidthOfItsPaper) {
    struct Case {
        const char *what;
        PaperWidth paper;
        ReceiptLine line;
        QByteArray rows;
    };
    const Case cases[] = {
        // 19 characters: cut after 15 on 58 mm ("Rp 15.000.000" is 13: 378 - 156 = 222) ...
        {"58 mm cuts a 19-character column", PaperWidth::Mm58,
         {QStringLiteral("Laptop"), 12, 1250000, 15000000, {}},
         at(0) + fs + "  12 x Rp 1.250" + at(222) + right + fs + "Rp 15.000.000" + lf + at(0) + left + fs +
             ".000" + at(378) + right + fs + lf},
        // ... but whole on 80 mm (570 - 156 = 414).
        {"80 mm keeps a 19-character column whole", PaperWidth::Mm80,
         {QStringLiteral("Laptop"), 12, 1250000, 15000000, {}},
         at(0) + fs + "  12 x Rp 1.250.000" + at(414) + right + fs + "Rp 15.000.000" + lf},
        // 25 characters: 23 on the first row, 2 on the next; "Rp 1.542.500.000.000" is 20: 570 - 240 = 330;
        // the empty right column of the second row starts at its end, 570.
        {"80 mm cuts a 25-character column after 23", PaperWidth::Mm80,
         {QStringLiteral("Emas"), 1234, 1250000000, 1542500000000, {}},
         at(0) + fs + "  1234 x Rp 1.250.000.0" + at(330) + right + fs + "Rp 1.542.500.000.000" + lf + at(0) +
             left + fs + "00" + at(570) + right + fs + lf},
    };
    for (const Case &c : cases) {
        ReceiptData r;
        r.shopName = QStringLiteral("a");
        r.invoiceNo = QStringLiteral("1");
        r.method = QStringLiteral("cash");
        r.lines = {c.line};
        const Result<QByteArray> built = EscPosReceipt::receipt(r, printedAt, c.paper);
        ASSERT_TRUE(built.ok()) << c.what;
        const QByteArray name = at(0) + fs + c.line.name.toLatin1() + lf;
        const qsizetype from = built.value().indexOf(name);
        ASSERT_GE(from, 0) << c.what;
        const QByteArray afterName = built.value().mid(from + name.size());
        EXPECT_EQ(afterName.left(c.rows.size()).toHex(' '), c.rows.toHex(' ')) << c.what;
        // After the rows the dash rule of the paper's width follows.
        const QByteArray rule = c.paper == PaperWidth::Mm80 ? dashes48 : QByteArray(32, '-');
        EXPECT_TRUE(afterName.mid(c.rows.size()).startsWith(at(0) + left + fs + rule + lf)) << c.what;
    }
}

TEST(ReceiptBytes80mm, TestPageNamesTheSystemPrinterOnEitherPaper) {
    for (const PaperWidth paper : {PaperWidth::Mm58, PaperWidth::Mm80}) {
        const QByteArray rule(paper == PaperWidth::Mm80 ? 48 : 32, '-');
        const QByteArray expected =
            at(0) + centre + boldOn + fs + "SELVARO KASIR" + lf + at(0) + boldOff + fs + "Halaman Tes Printer" + lf +
            feed(1) + at(0) + left + fs + rule + lf + at(0) + fs + "Printer    : POS-80 USB" + lf + at(0) + fs +
            "Tanggal    : 2025-03-07 14:05" + lf + at(0) + fs + rule + lf + at(0) + fs +
            "Printer siap mencetak struk." + lf + at(0) + fs + "Laci kas ikut terbuka bila" + lf + at(0) + fs +
            "terpasang ke printer." + lf + feed(3) + drawer;
        const Result<QByteArray> built = EscPosReceipt::testPage(QStringLiteral("POS-80 USB"), printedAt, paper);
        ASSERT_TRUE(built.ok());
        EXPECT_EQ(built.value().toHex(' '), expected.toHex(' ')) << static_cast<int>(paper);
    }
    // The LAN form names the address as before.
    const Result<QByteArray> lan = EscPosReceipt::testPage(QStringLiteral(" 10.0.0.9 "), 9100, printedAt);
    ASSERT_TRUE(lan.ok());
    EXPECT_TRUE(lan.value().contains("Printer    : 10.0.0.9:9100"));
}

TEST(PrinterPreferences, ConnectionQueueAndPaperWidth) {
    TestEnv env;
    ReceiptPrinter &printer = env.services->printer();
    EXPECT_EQ(printer.getConnection(), ReceiptPrinter::Connection::Lan);
    EXPECT_EQ(printer.getPaperWidth(), PaperWidth::Mm58);
    EXPECT_FALSE(printer.isConfigured());

    printer.setSystemPrinter(QStringLiteral("POS-58"));
    EXPECT_EQ(printer.getConnection(), ReceiptPrinter::Connection::System);
    EXPECT_EQ(env.prefs().getString(QStringLiteral("printer_connection")), QStringLiteral("system"));
    EXPECT_EQ(env.prefs().getString(QStringLiteral("printer_queue")), QStringLiteral("POS-58"));
    EXPECT_TRUE(printer.isConfigured());

    // Saving a LAN address makes LAN the way again; the system printer's name stays for a later switch.
    printer.setPrinter(QStringLiteral("192.168.1.50"), 9100);
    EXPECT_EQ(printer.getConnection(), ReceiptPrinter::Connection::Lan);
    EXPECT_EQ(printer.getQueue(), QStringLiteral("POS-58"));
    EXPECT_TRUE(printer.isConfigured());

    printer.setPaperWidth(PaperWidth::Mm80);
    EXPECT_EQ(env.prefs().getInt(QStringLiteral("paper_width")), 80);
    EXPECT_EQ(printer.getPaperWidth(), PaperWidth::Mm80);
    // Anything but 80 reads as the 58 mm of every receipt printed so far.
    env.prefs().setInt(QStringLiteral("paper_width"), 76);
    EXPECT_EQ(printer.getPaperWidth(), PaperWidth::Mm58);

    // A system printer chosen without a name is not a printer.
    env.prefs().setString(QStringLiteral("printer_connection"), QStringLiteral("system"));
    env.prefs().remove(QStringLiteral("printer_queue"));
    EXPECT_FALSE(printer.isConfigured());
}

// The virtual printer set to 80 mm paper shows an 80 mm receipt printed over the LAN on 48 columns, the
// right column ending at the paper's edge.
TEST(ReceiptBytes80mm, TheVirtualPrinterRendersTheWiderPaper) {
    TestEnv env;
    VirtualPrinter printer;
    printer.setPaperWidthMm(80);
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    env.services->printer().setPrinter(QStringLiteral("127.0.0.1"), printer.port());
    env.services->printer().setPaperWidth(PaperWidth::Mm80);
    const Status result = QCoro::waitFor(env.services->printer().printReceipt(fullReceipt()));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == 1; }));
    const QStringList lines = printer.receipts().first().text.split(QLatin1Char('\n'));
    const auto row = [](const QString &left, const QString &right) {
        return QLatin1Char('|') + left.leftJustified(48 - right.size()) + right + QLatin1Char('|');
    };
    // Centred: (48 - 9) / 2 = 19 columns in.
    EXPECT_EQ(lines.value(0), QLatin1Char('|') + QString(19, QLatin1Char(' ')) + QStringLiteral("TOKO MAJU") +
                                  QString(20, QLatin1Char(' ')) + QStringLiteral("|  [centre, bold]"));
    EXPECT_TRUE(lines.contains(QLatin1Char('|') + QString(48, QLatin1Char('-')) + QLatin1Char('|')));
    EXPECT_TRUE(lines.contains(row(QStringLiteral("  2 x Rp 15.000"), QStringLiteral("Rp 30.000"))));
    EXPECT_TRUE(lines.contains(row(QStringLiteral("Subtotal"), QStringLiteral("Rp 42.500"))));
    EXPECT_TRUE(lines.contains(row(QStringLiteral("Kembalian"), QStringLiteral("Rp 5.599")) +
                               QStringLiteral("  [bold \"Rp 5.599\"]")))
        << printer.receipts().first().text.toStdString();
}

} // namespace
