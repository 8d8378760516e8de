// The PDF documents read back with poppler's pdftotext (white space normalised) and pdfinfo/pdffonts.
#include "support/test_env.h"
#include "services/receipt_pdf.h"
#include "support/pdf_text.h"
#include "support/receipt_fixtures.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Json = nlohmann::ordered_json;

// The seconds do not reach the page: 14:05:42 is expected as "14:05".
const QDateTime printedAt(QDate(2025, 3, 7), QTime(14, 5, 42));

TEST(ReceiptPdf, CashReceiptRows) {
    // The PDF is read back as text with its white space normalised, so a label on the left and an
    // amount on the right come out as one string with a single space between them.
    const PdfFile pdf(ReceiptPdf::receipt(fullReceipt(), printedAt));
    // The list is compared as a whole, so a row too many, a missing row or a changed order fails
    // as well as a wrong text. The change is no difference of the printed amounts: 50.000 - 44.400
    // would be 5.600, while the row says 5.599.
    const QStringList expected = {
        QStringLiteral("TOKO MAJU"),
        QStringLiteral("Jl. Merdeka 1"),
        QStringLiteral("Telp: 0812-3456"),
        QStringLiteral("No Invoice : INV-001"),
        QStringLiteral("Metode : CASH"),
        QStringLiteral("Pelanggan : Budi"),
        QStringLiteral("Tanggal : 2025-03-07 14:05"),
        QStringLiteral("Kopi"),
        QStringLiteral("2 pcs x Rp 15.000 Rp 30.000"),
        QStringLiteral("Gula"),
        QStringLiteral("1 kg x Rp 12.500 Rp 12.500"),
        QStringLiteral("Subtotal Rp 42.500"),
        QStringLiteral("Diskon - Rp 2.500"),
        QStringLiteral("Pajak + Rp 4.400"),
        QStringLiteral("TOTAL Rp 44.400"),
        QStringLiteral("Uang Diterima Rp 50.000"),
        QStringLiteral("Kembalian Rp 5.599"),
        QStringLiteral("Terima Kasih Atas Kunjungan Anda"),
    };
    EXPECT_EQ(pdf.lines(), expected);

    const QString info = pdf.info();
    // 80 mm of paper is 80 / 25.4 x 72 = 226.77 points. The height is left open because it follows
    // from the content.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Page size:\s+226.77 x [\d.]+ pts)"))))
        << info.toStdString();
    // The line end after the 1 keeps a count such as 10 or 12 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+1\n)"))));
    EXPECT_TRUE(info.contains(QStringLiteral("Struk_INV-001")));
    // Every font is embedded: pdffonts prints "yes" in its "emb" column (before "sub" and "uni").
    const QStringList fontRows = pdf.fonts().split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // The two heading lines of pdffonts are cut off above. Without this check a PDF that lists no
    // font would pass, since the loop would have nothing to look at.
    ASSERT_FALSE(fontRows.isEmpty());
    // The pattern is tied to the end of the row: "yes" for embedded, yes or no for the next two
    // columns, then the two numbers of the font's object. A "no" in the first of the three columns
    // cannot match.
    for (const QString &font : fontRows)
        EXPECT_TRUE(
            font.contains(QRegularExpression(QStringLiteral(R"(\syes\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+$)"))))
            << font.toStdString();
}

// An empty address, an empty phone, a zero discount, a zero tax and unset cash amounts each take
// their row away. The total is not worked out again: with discount and tax at 0 it stays at the
// 44.400 of the fixture.
TEST(ReceiptPdf, ReceiptWithoutCashOrDiscount) {
    ReceiptData r = fullReceipt();
    r.shopAddress.clear();
    r.shopPhone.clear();
    r.customer = QString(); // given but empty: the row stays
    r.method = QStringLiteral("qris");
    r.discount = 0;
    r.tax = 0;
    r.cashReceived.reset();
    r.changeGiven.reset();
    const PdfFile pdf(ReceiptPdf::receipt(r, printedAt));
    const QStringList expected = {
        QStringLiteral("TOKO MAJU"),
        QStringLiteral("No Invoice : INV-001"),
        QStringLiteral("Metode : QRIS"),
        QStringLiteral("Pelanggan :"),
        QStringLiteral("Tanggal : 2025-03-07 14:05"),
        QStringLiteral("Kopi"),
        QStringLiteral("2 pcs x Rp 15.000 Rp 30.000"),
        QStringLiteral("Gula"),
        QStringLiteral("1 kg x Rp 12.500 Rp 12.500"),
        QStringLiteral("Subtotal Rp 42.500"),
        QStringLiteral("TOTAL Rp 44.400"),
        QStringLiteral("Terima Kasih Atas Kunjungan Anda"),
    };
    EXPECT_EQ(pdf.lines(), expected);

    // An unset customer differs from an empty one: here the row goes, while the empty string above
    // keeps its label.
    r.customer.reset();
    EXPECT_FALSE(PdfFile(ReceiptPdf::receipt(r, printedAt)).lines().contains(QStringLiteral("Pelanggan :")));
}

TEST(ReceiptPdf, ThePageIsAsLongAsTheContent) {
    ReceiptData shortOne = fullReceipt();
    ReceiptData longOne = fullReceipt();
    // Each added item takes two rows, its name and its quantity with the price, so 40 items make
    // the page 80 rows longer.
    for (int i = 0; i < 40; ++i)
        longOne.lines.append({QStringLiteral("Barang %1").arg(i), 1, 1000, 1000, QStringLiteral("pcs")});
    const double shortHeight = PdfFile(ReceiptPdf::receipt(shortOne, printedAt)).pageHeight();
    const PdfFile longPdf(ReceiptPdf::receipt(longOne, printedAt));
    EXPECT_GT(shortHeight, 100);
    // At least 20 points for each added item: 40 x 20 = 800 points more than the short receipt.
    EXPECT_GT(longPdf.pageHeight(), shortHeight + 40 * 20);
    // The last item and the closing line must both be there, so the extra height really holds the
    // content and nothing is cut off at the end.
    EXPECT_TRUE(longPdf.lines().contains(QStringLiteral("Barang 39")));
    EXPECT_TRUE(longPdf.lines().endsWith(QStringLiteral("Terima Kasih Atas Kunjungan Anda")));
}

TEST(ReceiptPdf, WritesToAFileOrReportsWhyNot) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("struk.pdf"));
    const Status written = ReceiptPdf::writeReceipt(path, fullReceipt(), printedAt);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    // The folder "missing" is not created, so the file cannot be opened for writing. Only the
    // start of the message is compared, which leaves room for a reason after it.
    const Status refused =
        ReceiptPdf::writeReceipt(dir.filePath(QStringLiteral("missing/struk.pdf")), fullReceipt(), printedAt);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().startsWith(QStringLiteral("Berkas PDF tidak dapat dibuat"))) << refused.error().toStdString();
}

// The Z-report's dates are checked in a zone seven hours ahead of UTC.
class ZReportPdf : public ::testing::Test {
protected:
    // In this POSIX notation the sign is reversed: -7 means seven hours ahead of UTC. As a member
    // it is set before the test body runs, so the dates are already converted in that zone.
    ScopedTimeZone zone{"WIB-7"};
};

TEST_F(ZReportPdf, SummaryValuesAreReadLeniently) {
    const ZReportSummary s = ZReportSummary::fromJson(jsonFixture("cash_session_summary_lenient.json"));
    EXPECT_EQ(s.openedAt, QStringLiteral("05/03/2025 08:00"));
    EXPECT_EQ(s.closedAt, QStringLiteral("05/03/2025 09:07"));
    EXPECT_EQ(s.openingBalance, QStringLiteral("Rp 250.000"));
    EXPECT_EQ(s.cashSales, QStringLiteral("Rp 1.234.567"));
    EXPECT_EQ(s.nonCashSales, QStringLiteral("Rp 0"));
    EXPECT_EQ(s.transactionCount, QStringLiteral("7"));
    EXPECT_EQ(s.expectedCash, QStringLiteral("Rp 1.484.567"));
    EXPECT_EQ(s.closingBalance, QStringLiteral("Rp 0"));
    // The minus sign stands between "Rp" and the digits, not in front of the currency.
    EXPECT_EQ(s.difference, QStringLiteral("Rp -150.000"));
    EXPECT_FALSE(s.differenceIsZero);

    // A missing key and an empty string give the same dash for a date, and a missing count gives
    // 0. The difference arrives as the text "0.00" and must still count as zero.
    const ZReportSummary empty =
        ZReportSummary::fromJson(Json::parse(R"({"closed_at": "", "difference": "0.00"})"));
    EXPECT_EQ(empty.openedAt, QStringLiteral("-"));
    EXPECT_EQ(empty.closedAt, QStringLiteral("-"));
    EXPECT_EQ(empty.transactionCount, QStringLiteral("0"));
    EXPECT_EQ(empty.difference, QStringLiteral("Rp 0"));
    EXPECT_TRUE(empty.differenceIsZero);
    // A date that cannot be parsed is shown as it came instead of being replaced by the dash.
    EXPECT_EQ(ZReportSummary::fromJson(Json::parse(R"({"closed_at": "kemarin sore"})")).closedAt,
              QStringLiteral("kemarin sore"));
}

TEST_F(ZReportPdf, Rows) {
    const ZReportSummary s = ZReportSummary::fromJson(jsonFixture("cash_session_summary_short.json"));
    // The second argument becomes part of the document's information, where pdfinfo finds it
    // below.
    const PdfFile pdf(ReceiptPdf::zReport(s, QStringLiteral("ZReport_1741140420000")));
    const QStringList expected = {
        QStringLiteral("Z-REPORT"),
        QStringLiteral("Dibuka 05/03/2025 08:00"),
        QStringLiteral("Ditutup 05/03/2025 09:07"),
        QStringLiteral("Modal Awal Rp 250.000"),
        QStringLiteral("Penjualan Tunai Rp 1.250.000"),
        QStringLiteral("Penjualan Non-Tunai Rp 300.000"),
        QStringLiteral("Jumlah Transaksi 12"),
        QStringLiteral("Uang Seharusnya Rp 1.500.000"),
        QStringLiteral("Uang Fisik Rp 1.350.000"),
        QStringLiteral("Selisih Rp -150.000"),
    };
    // The figures agree with each other: 250.000 + 1.250.000 = 1.500.000 expected, and 1.350.000
    // counted leaves -150.000.
    EXPECT_EQ(pdf.lines(), expected);
    const QString info = pdf.info();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Page size:\s+226.77 x [\d.]+ pts)"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("ZReport_1741140420000")));
}

} // namespace
