// Golden byte streams of the LAN receipt, written out by hand from the printer's byte rules:
//   text line   ESC $ 0 0, [ESC a n], [ESC E n], FS ., text, LF
//   row         per column ESC $ nL nH, [ESC a n], [ESC E n], FS ., text; then LF
//               left column from dot 0; right column from dot 191, or when right-aligned from
//               378 - 12 x length; at most 15 characters a column, the rest on a following row
//   feed        ESC d n
//   drawer      27 112 0 25 250
// ESC a and ESC E appear only when they change; the stream starts left-aligned and not bold.
#include "services/printing/escpos_receipt.h"
#include "support/receipt_fixtures.h"

#include "support/test_env.h"

#include <QTcpServer>
#include "support/escpos_bytes.h"

#include <gtest/gtest.h>

namespace {
using namespace EscPosBytes;

const QByteArray dashes = "--------------------------------";

const QDateTime printedAt(QDate(2025, 3, 7), QTime(14, 5, 42));

TEST(ReceiptBytes, FullReceipt) {
    const QByteArray expected =
        // header: the first line switches to centre and bold, the address back to normal
        at(0) + centre + boldOn + fs + "TOKO MAJU" + lf + at(0) + boldOff + fs + "Jl. Merdeka 1" + lf +
        at(0) + fs + "Telp: 0812-3456" + lf + feed(1) + at(0) + left + fs + dashes + lf + at(0) + fs +
        "No Invoice : INV-001" + lf + at(0) + fs + "Metode     : CASH" + lf + at(0) + fs +
        "Pelanggan  : Budi" + lf + at(0) + fs + "Tanggal    : 2025-03-07 14:05" + lf + at(0) + fs + dashes +
        lf +
        // "Rp 30.000" is 9 characters: 378 - 108 = 270
        at(0) + fs + "Kopi" + lf + at(0) + fs + "  2 x Rp 15.000" + at(270) + right + fs + "Rp 30.000" + lf +
        at(0) + left + fs + "Gula" + lf + at(0) + fs + "  1 x Rp 12.500" + at(270) + right + fs +
        "Rp 12.500" + lf + at(0) + left + fs + dashes + lf + at(0) + fs + "Subtotal" + at(270) + right + fs +
        "Rp 42.500" + lf +
        // "- Rp 2.500" is 10 characters: 378 - 120 = 258
        at(0) + left + fs + "Diskon" + at(258) + right + fs + "- Rp 2.500" + lf + at(0) + left + fs +
        "Pajak" + at(258) + right + fs + "+ Rp 4.400" + lf + at(0) + left + fs + dashes + lf + at(0) +
        boldOn + fs + "TOTAL" + at(270) + right + fs + "Rp 44.400" + lf + at(0) + left + boldOff + fs +
        "Uang Diterima" + at(270) + right + fs + "Rp 50.000" + lf +
        // "Rp 5.599" is 8 characters: 378 - 96 = 282
        at(0) + left + fs + "Kembalian" + at(282) + right + boldOn + fs + "Rp 5.599" + lf + feed(2) + at(0) +
        centre + boldOff + fs + "Terima Kasih" + lf + feed(3) + drawer;

    const Result<QByteArray> built = EscPosReceipt::receipt(fullReceipt(), printedAt);
    ASSERT_TRUE(built.ok()) << built.error().toStdString();
    EXPECT_EQ(built.value().toHex(' '), expected.toHex(' '));
}

TEST(ReceiptBytes, MinimalReceiptWithoutAddressCustomerOrCash) {
    ReceiptData r;
    r.shopName = QStringLiteral("Warung");
    r.invoiceNo = QStringLiteral("INV-OFFLINE");
    r.method = QStringLiteral("qris");
    r.customer = QString(); // empty: no "Pelanggan" line
    r.lines = {{QStringLiteral("Teh"), 3, 999, 2997, QStringLiteral("gls")}};
    r.subtotal = 2997;
    r.discount = 0;
    r.tax = -1;
    r.total = 2997;
    r.changeGiven = 1000; // without money received nothing of the change is printed

    const QByteArray expected =
        at(0) + centre + boldOn + fs + "WARUNG" + lf + feed(1) + at(0) + left + boldOff + fs + dashes + lf +
        at(0) + fs + "No Invoice : INV-OFFLINE" + lf + at(0) + fs + "Metode     : QRIS" + lf + at(0) + fs +
        "Tanggal    : 2025-03-07 14:05" + lf + at(0) + fs + dashes + lf + at(0) + fs + "Teh" + lf +
        // "  3 x Rp 999" is 12 characters; "Rp 2.997" is 8: 378 - 96 = 282
        at(0) + fs + "  3 x Rp 999" + at(282) + right + fs + "Rp 2.997" + lf + at(0) + left + fs + dashes +
        lf + at(0) + fs + "Subtotal" + at(282) + right + fs + "Rp 2.997" + lf + at(0) + left + fs + dashes +
        lf + at(0) + boldOn + fs + "TOTAL" + at(282) + right + fs + "Rp 2.997" + lf + feed(2) + at(0) +
        centre + boldOff + fs + "Terima Kasih" + lf + feed(3) + drawer;

    const Result<QByteArray> built = EscPosReceipt::receipt(r, printedAt);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built.value().toHex(' '), expected.toHex(' '));
}

// The receipt between the second dash rule and the Subtotal row, for the tests below that change only
// the sold lines (shop "A", invoice "1", method "cash", no customer, totals 0, no cash).
QByteArray withItemBlock(const QByteArray &items, bool itemsEndRightAligned = true) {
    return at(0) + centre + boldOn + fs + "A" + lf + feed(1) + at(0) + left + boldOff + fs + dashes + lf +
           at(0) + fs + "No Invoice : 1" + lf + at(0) + fs + "Metode     : CASH" + lf + at(0) + fs +
           "Tanggal    : 2025-03-07 14:05" + lf + at(0) + fs + dashes + lf + items + at(0) +
           (itemsEndRightAligned ? left : QByteArray()) + fs + dashes + lf +
           // "Rp 0" is 4 characters: 378 - 48 = 330
           at(0) + fs + "Subtotal" + at(330) + right + fs + "Rp 0" + lf + at(0) + left + fs + dashes + lf +
           at(0) + boldOn + fs + "TOTAL" + at(330) + right + fs + "Rp 0" + lf + feed(2) + at(0) + centre +
           boldOff + fs + "Terima Kasih" + lf + feed(3) + drawer;
}

ReceiptData bareReceipt(QList<ReceiptLine> lines) {
    ReceiptData r;
    r.shopName = QStringLiteral("a");
    r.invoiceNo = QStringLiteral("1");
    r.method = QStringLiteral("cash");
    r.lines = std::move(lines);
    return r;
}

TEST(ReceiptBytes, LongLeftColumnContinuesOnAFurtherRow) {
    // "  12 x Rp 1.250.000" is 19 characters: 15 on the first row, ".000" on the next, whose right
    // column is empty and so starts at the column end, 378 = 256 + 122.
    // "Rp 15.000.000" is 13 characters: 378 - 156 = 222.
    const QByteArray items = at(0) + fs + "Laptop" + lf + at(0) + fs + "  12 x Rp 1.250" + at(222) + right +
                             fs + "Rp 15.000.000" + lf + at(0) + left + fs + ".000" +
                             bytes({27, '$', 122, 1}) + right + fs + lf;
    const Result<QByteArray> built = EscPosReceipt::receipt(
        bareReceipt({{QStringLiteral("Laptop"), 12, 1250000, 15000000, QStringLiteral("unit")}}), printedAt);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built.value().toHex(' '), withItemBlock(items).toHex(' '));
}

TEST(ReceiptBytes, NoLinesPutsTheTwoRulesTogether) {
    const Result<QByteArray> built = EscPosReceipt::receipt(bareReceipt({}), printedAt);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built.value().toHex(' '), withItemBlock({}, false).toHex(' '));
}

TEST(ReceiptBytes, TypographicCharactersArePlainedAndLatin1IsOneByte) {
    // ’ and ´ become ', » a double quote, the no-break space a space, • a full stop; é stays as 0xE9.
    const QString name = QStringLiteral("Caf\u00e9 \u2022 Kopi\u2019s\u00a0\u00bbEs\u00bb \u00b4");
    const QByteArray printed = QByteArray("Caf") + bytes({0xE9}) + " . Kopi's \"Es\" '";
    // "  1 x Rp 5.000" is 14 characters, "Rp 5.000" 8: 378 - 96 = 282
    const QByteArray items =
        at(0) + fs + printed + lf + at(0) + fs + "  1 x Rp 5.000" + at(282) + right + fs + "Rp 5.000" + lf;
    const Result<QByteArray> built = EscPosReceipt::receipt(
        bareReceipt({{name, 1, 5000, 5000, QStringLiteral("pcs")}}), printedAt);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built.value().toHex(' '), withItemBlock(items).toHex(' '));
}

TEST(ReceiptBytes, ControlCharactersPrintAsSpaces) {
    // Sent as they are, ESC p would open the cash drawer and the tab and line feed break the layout.
    const QString name = QString::fromLatin1(QByteArray("Kopi\x1bp\x00\x19\xfa\ttubruk\n", 17));
    const QByteArray printed = QByteArray("Kopi p  ") + bytes({0xFA}) + " tubruk ";
    const QByteArray items =
        at(0) + fs + printed + lf + at(0) + fs + "  1 x Rp 5.000" + at(282) + right + fs + "Rp 5.000" + lf;
    const Result<QByteArray> built = EscPosReceipt::receipt(
        bareReceipt({{name, 1, 5000, 5000, QStringLiteral("pcs")}}), printedAt);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built.value().toHex(' '), withItemBlock(items).toHex(' '));
}

TEST(ReceiptBytes, ALatin1LetterWithoutALatin1CapitalKeepsItsForm) {
    // The heading is in capitals; the capitals of ÿ and µ lie outside Latin-1, so they stay as they are.
    ReceiptData r = bareReceipt({});
    r.shopName = QStringLiteral("Caf\u00e9 \u00ff\u00b5 stra\u00dfe");
    const Result<QByteArray> built = EscPosReceipt::receipt(r, printedAt);
    ASSERT_TRUE(built.ok()) << built.error().toStdString();
    const QByteArray heading = QByteArray("CAF") + bytes({0xC9, ' ', 0xFF, 0xB5}) + " STRASSE" + lf;
    EXPECT_TRUE(built.value().contains(heading)) << built.value().toHex(' ').toStdString();
}

TEST(ReceiptBytes, MoneyReceivedWithoutChangePrintsAChangeOfZero) {
    ReceiptData r = bareReceipt({});
    r.cashReceived = 5000;
    const Result<QByteArray> built = EscPosReceipt::receipt(r, printedAt);
    ASSERT_TRUE(built.ok());
    // "Rp 5.000" is 8 characters: 378 - 96 = 282; "Rp 0" is 4: 378 - 48 = 330
    const QByteArray tail = at(0) + left + boldOff + fs + "Uang Diterima" + at(282) + right + fs +
                            "Rp 5.000" + lf + at(0) + left + fs + "Kembalian" + at(330) + right + boldOn +
                            fs + "Rp 0" + lf + feed(2);
    EXPECT_TRUE(built.value().contains(tail)) << built.value().toHex(' ').toStdString();
}

TEST(ReceiptBytes, ACharacterOutsideLatin1FailsTheBuild) {
    for (const QString &name : {QStringLiteral("Sushi \u5bff\u53f8"), QStringLiteral("Bakso \U0001F35C"),
                                QStringLiteral("\u20ac 5")}) {
        const Result<QByteArray> built = EscPosReceipt::receipt(
            bareReceipt({{name, 1, 5000, 5000, QStringLiteral("pcs")}}), printedAt);
        EXPECT_FALSE(built.ok()) << name.toStdString();
        EXPECT_TRUE(built.value().isEmpty());
    }
    ReceiptData r = bareReceipt({});
    r.shopName = QStringLiteral("Toko \u0141\u00f3d\u017a");
    EXPECT_FALSE(EscPosReceipt::receipt(r, printedAt).ok());
}

TEST(ReceiptBytes, AnUnencodableReceiptNeverOpensAConnection) {
    TestEnv env;
    QTcpServer printer;
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&printer, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = printer.nextPendingConnection()) {
            ++connections;
            // Like a printer: it takes every byte and closes once the sender has finished.
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
            QObject::connect(s, &QTcpSocket::readChannelFinished, s, [s] {
                s->readAll();
                s->disconnectFromHost();
                s->deleteLater();
            });
        }
    });
    env.services->printer().setPrinter(QStringLiteral("127.0.0.1"), printer.serverPort());

    const Status result = QCoro::waitFor(env.services->printer().printReceipt(bareReceipt(
        {{QStringLiteral("Ramen \u30e9\u30fc\u30e1\u30f3"), 1, 5000, 5000, QStringLiteral("pcs")}})));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains(QStringLiteral("\u30e9"))) << result.error().toStdString();
    waitUntil([&] { return connections > 0; }, 300);
    EXPECT_EQ(connections, 0);

    // The same printer takes a receipt that encodes, so the silence above was the encoder's doing.
    const Status ok = QCoro::waitFor(env.services->printer().printReceipt(bareReceipt({})));
    EXPECT_TRUE(ok.ok()) << ok.error().toStdString();
    EXPECT_TRUE(waitUntil([&] { return connections == 1; }));
}

TEST(ReceiptBytes, NumberRule) {
    const std::pair<QVariant, const char *> cases[] = {
        {QVariant(1234567.8), "1.234.567"},
        {QVariant(999), "999"},
        {QVariant(0), "0"},
        {QVariant(-1500.99), "-1.500"},
        {QVariant(QStringLiteral("bukan angka")), "0"},
        {QVariant(QStringLiteral("1500.99")), "1.500"},
        {QVariant(-1234), "-1.234"},
        {QVariant(1e15), "1.000.000.000.000.000"},
        {QVariant(), "0"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(EscPosReceipt::formatNumber(value), QString::fromUtf8(expected))
            << value.toString().toStdString();
}

TEST(ReceiptBytes, ACartLineBecomesAReceiptLine) {
    CartItem item;
    item.name = QStringLiteral("Teh");
    item.price = 2500.5;
    item.quantity = 3;
    item.unitName = QStringLiteral("btl");
    const ReceiptLine line = ReceiptLine::fromCartItem(item);
    EXPECT_EQ(line.name, QStringLiteral("Teh"));
    EXPECT_EQ(line.quantity, 3);
    EXPECT_DOUBLE_EQ(line.price, 2500.5);
    EXPECT_DOUBLE_EQ(line.totalPrice, 7501.5);
    EXPECT_EQ(line.unitName, QStringLiteral("btl"));
}

TEST(PrinterPreferences, StoredAddressAndDefaults) {
    TestEnv env;
    EXPECT_FALSE(env.services->printer().getHost().has_value());
    EXPECT_EQ(env.services->printer().getPort(), 9100);
    EXPECT_FALSE(env.services->printer().isSetupSkipped());

    env.services->printer().setPrinter(QStringLiteral("  192.168.1.50 \t"), 9101);
    EXPECT_EQ(env.services->printer().getHost(), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(env.prefs().getString(QStringLiteral("printer_host")), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(env.prefs().getInt(QStringLiteral("printer_port")), 9101);
    EXPECT_EQ(env.services->printer().getPort(), 9101);

    env.services->printer().setSetupSkipped(true);
    EXPECT_TRUE(env.services->printer().isSetupSkipped());
    EXPECT_EQ(env.prefs().getBool(QStringLiteral("printer_setup_skipped")), true);
}

} // namespace
