// The Z-report screen: the summary as the server sends it, and its PDF through the fake print dialog.
#include "pages/z_report_page.h"
#include "support/offline_test_support.h"
#include "support/pdf_text.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using Tone = ZReportRowsModel::Tone;

// The colon is added here; the model keeps label and value apart.
QStringList rowTexts(ZReportPageState &report) {
    QStringList lines;
    for (const ZReportRowsModel::Row &row : report.rows()->rows())
        lines << row.label + ": " + row.value;
    return lines;
}

// Relies on the difference being the last row, and on there being at least one row.
Tone differenceTone(ZReportPageState &report) { return report.rows()->rows().last().tone; }

void show(ZReportPageState &report, const Json &summary) { report.setSummary(ZReportSummary::fromJson(summary)); }

TEST(ZReportPage, ShowsAbsentAndTextualAmountsAsNumbers) {
    // In this POSIX form the sign is reversed: "WIB-7" lies seven hours ahead of UTC. That is why
    // 01:00Z is expected as 08:00, whatever zone the machine is in.
    ScopedTimeZone wib("WIB-7");
    TestEnv env;
    ZReportPageState report(env.ui, env.printDialog());
    // The values are mixed on purpose. A time that cannot be read is shown as it came, amounts in
    // text are read as numbers, null becomes 0, and a count of 7.9 is cut to 7 rather than rounded
    // to 8.
    show(report, {{"opened_at", "2025-03-05T01:00:00Z"},
                  {"closed_at", "kemarin sore"},
                  {"opening_balance", 500000},
                  {"cash_sales", "250000.00"},
                  {"non_cash_sales", nullptr},
                  {"transaction_count", 7.9},
                  {"expected_cash", "750000"},
                  {"closing_balance", 600000},
                  {"difference", -150000}});
    EXPECT_EQ(rowTexts(report),
              (QStringList{"Dibuka: 05/03/2025 08:00", "Ditutup: kemarin sore", "Modal Awal: Rp 500.000",
                           "Penjualan Tunai: Rp 250.000", "Penjualan Non-Tunai: Rp 0", "Jumlah Transaksi: 7",
                           "Uang Seharusnya: Rp 750.000", "Uang Fisik: Rp 600.000", "Selisih: Rp -150.000"}));
    EXPECT_EQ(differenceTone(report), Tone::Danger);

    // The tone follows the number the value comes to. "0.00", null and the unreadable "abc" all
    // count as 0 and are fine, while a surplus of 25000 is marked as danger just like the shortage
    // of 150000 above.
    const struct {
        Json difference;
        Tone tone;
    } tones[] = {{0, Tone::Success}, {"0.00", Tone::Success}, {nullptr, Tone::Success}, {25000, Tone::Danger},
                 {"abc", Tone::Success}};
    for (const auto &t : tones) {
        show(report, {{"difference", t.difference}});
        EXPECT_EQ(differenceTone(report), t.tone) << t.difference.dump();
    }

    // With no fields at all the times become a dash and the amounts 0, so the screen keeps all
    // nine rows.
    show(report, Json::object());
    EXPECT_EQ(rowTexts(report),
              (QStringList{"Dibuka: -", "Ditutup: -", "Modal Awal: Rp 0", "Penjualan Tunai: Rp 0",
                           "Penjualan Non-Tunai: Rp 0", "Jumlah Transaksi: 0", "Uang Seharusnya: Rp 0",
                           "Uang Fisik: Rp 0", "Selisih: Rp 0"}));
}

TEST(ZReportPage, PrintsThePdfThroughTheDialogAndWaitsForIt) {
    TestEnv env;
    // The report lies on top of the catalogue, which gives done() a screen to go back to.
    env.ui.stack = {Screen::Products, Screen::ZReport};
    ZReportPageState report(env.ui, env.printDialog());
    show(report, {{"opening_balance", 500000}, {"cash_sales", 125000}, {"transaction_count", 3},
                  {"expected_cash", 625000}, {"closing_balance", 625000}, {"difference", 0}});
    // Keeps the fake dialog open, so the report stays in its printing state while the second print
    // and done() are tried. Both must be ignored: one document, no navigation.
    env.printDialog().hold = true;
    report.printPdf();
    EXPECT_TRUE(report.isPrinting());
    report.printPdf();
    report.done();
    EXPECT_EQ(env.printDialog().documents.size(), 1u);
    EXPECT_TRUE(env.ui.navigations.empty()) << "Selesai waits for the print dialog";

    env.printDialog().close();
    // Closing the dialog only lets the print go on; its end arrives through the event loop, so it
    // has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return !report.isPrinting(); }));
    // Not to be used after the next print, which may add to this list and move its contents.
    const PrintDocument &document = env.printDialog().documents[0];
    EXPECT_TRUE(QRegularExpression("^ZReport_\\d{13}$").match(document.name).hasMatch()) << document.name.toStdString();
    // The text is read back from the PDF itself. Labels have no colon here, and the two times that
    // were not given print as a dash.
    EXPECT_EQ(PdfFile(document.toPdf()).lines(),
              (QStringList{"Z-REPORT", "Dibuka -", "Ditutup -", "Modal Awal Rp 500.000", "Penjualan Tunai Rp 125.000",
                           "Penjualan Non-Tunai Rp 0", "Jumlah Transaksi 3", "Uang Seharusnya Rp 625.000",
                           "Uang Fisik Rp 625.000", "Selisih Rp 0"}));
    // A print that succeeds is not announced.
    EXPECT_TRUE(env.ui.snacks.empty());

    // A printer that fails is said; the report stays and can be printed again.
    env.printDialog().hold = false;
    env.printDialog().answer = {PrintOutcome::Kind::Failed, "Printer tidak siap."};
    // Awaited directly, so the printing state can be checked at once without polling.
    run(report.printReport());
    EXPECT_EQ(env.ui.snackTexts(), QStringList{"Gagal mencetak Z-Report: Printer tidak siap."});
    EXPECT_FALSE(report.isPrinting());

    // The same call that was ignored during printing now closes the report, even though the last
    // print failed.
    report.done();
    ASSERT_EQ(env.ui.navigations.size(), 1u);
    EXPECT_EQ(env.ui.navigations[0].operation, "pop");
}

} // namespace
