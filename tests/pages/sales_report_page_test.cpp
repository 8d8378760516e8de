// The daily report and the settings screen against a scripted store server and the fake ports.
#include "pages/terms_privacy_page.h"
#include "pages/sales_report_page.h"
#include "pages/settings_page.h"
#include "services/preference_keys.h"
#include "services/sound_service.h"
#include "services/theme_service.h"
#include "support/sync_test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// The zone comes before the page so that times are read in it: 01:05 UTC is expected as 08:05. The
// fixture's own page serves the offline test; the table test builds a new one for each case.
class SalesReportTest : public SyncFixture {
public:
    ScopedTimeZone wib{"WIB-7"};
    SalesReportPageState state{env.api(), env.connectivity(), env.ui};
};

TEST_F(SalesReportTest, WithoutANetworkItSaysSoAndAsksNothing) {
    // The network is taken away before loading. The empty request list at the end shows that the
    // page checks connectivity first and does not wait for a request to fail.
    env.connectivity().set({Connectivity::Kind::None});
    run(state.loadSummary());
    EXPECT_EQ(state.errorText(), "Anda sedang offline. Laporan memerlukan koneksi internet.");
    EXPECT_TRUE(state.isConnectionError());
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SalesReportTest, ShowsTheDayAsTheServerSumsItUp) {
    // An empty "data" object is a valid day of zeros, while a success with no "data" at all is an
    // error. In the first case the unreadable date is shown as sent, an unreadable amount becomes
    // "-", an entry lacking everything stays as a row of dashes, and the bare 7 is dropped.
    const struct {
        const char *name;
        int status;
        std::string body;
        QString error, total, count;
        QStringList rows;
    } cases[] = {
        {"a day with sales", 200,
         R"({"data":{"total_sales":"1250000.00","total_transactions":12,"recent_sales":[
              {"invoice_number":"INV-1","created_at":"2026-12-17T01:05:00Z","total_amount":25000},
              {"invoice_number":"INV-2","created_at":"kemarin","total_amount":"abc"},
              {"created_at":null}, 7]}})",
         "", "Rp 1.250.000", "12", {"INV-1|08:05|Rp 25.000", "INV-2|kemarin|-", "-|-|-"}},
        {"an empty day", 200, R"({"data":{}})", "", "Rp 0", "0", {}},
        {"a success without data", 200, R"({"status":"success"})",
         "Server tidak mengirim data laporan. Coba lagi nanti.", "Rp 0", "0", {}},
        {"a refusal", 500, R"({"message":"SocketException: Connection reset"})", "", "", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/api/sales/summary", c.status, c.body);
        // A new page for each case, so no error or rows from the previous one can make it pass.
        SalesReportPageState report(env.api(), env.connectivity(), env.ui);
        run(report.loadSummary());
        if (c.status != 200) {
            EXPECT_FALSE(report.errorText().isEmpty());
            // Status 500 alone would not count as a connection problem; the words
            // "SocketException" in the server's message make it one.
            EXPECT_TRUE(report.isConnectionError()) << report.errorText().toStdString();
            continue;
        }
        EXPECT_EQ(report.errorText(), c.error);
        if (!c.error.isEmpty())
            continue;
        EXPECT_EQ(report.totalSalesText(), c.total);
        EXPECT_EQ(report.transactionsText(), c.count);
        // Each row is joined into one text, so a mismatch shows the whole row.
        QStringList rows;
        for (const auto &row : report.recentSales()->rows())
            rows << row.invoice + "|" + row.time + "|" + row.total;
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(SalesReportErrors, ConnectionProblemsAreToldApart) {
    // The decision rests on the text alone, so these phrases matter. Letter case is ignored, as
    // the first entry shows, and an ordinary server error must stay outside.
    const struct {
        const char *text;
        bool connection;
    } cases[] = {{"SOCKETEXCEPTION: refused", true},  {"Tidak dapat terhubung ke server", true},
                 {"Failed host lookup: x", true},     {"ClientException", true},
                 {"Anda sedang offline.", true},      {"Server error 500", false}};
    for (const auto &c : cases)
        EXPECT_EQ(SalesReportPageState::isConnectionError(c.text), c.connection) << c.text;
}

TEST(SettingsPage, ReadsTheSwitchesAndAppliesTheThemeAtOnce) {
    TestEnv env;
    env.ui.stack = {Screen::Products, Screen::Settings};
    auto &s = *env.services;
    {
        // Lives in its own block so that it is gone before the second page loads. What that page
        // then shows must come from the stored preferences.
        SettingsPageState fresh(s.theme(), s.settings(), s.sound(), env.ui);
        fresh.load();
        EXPECT_TRUE(fresh.isAutoPrint()) << "on for a fresh installation";
        EXPECT_TRUE(fresh.isSoundEnabled());
        EXPECT_EQ(fresh.themeMode(), ThemeService::Mode::System);
        fresh.setAutoPrint(false);
        fresh.setSoundEnabled(false);
    }
    SettingsPageState settings(s.theme(), s.settings(), s.sound(), env.ui);
    settings.load();
    EXPECT_FALSE(settings.isAutoPrint());
    EXPECT_EQ(env.prefs().getBool(PrefKeys::autoPrintEnabled), false);
    EXPECT_FALSE(settings.isSoundEnabled());
    EXPECT_EQ(env.prefs().getBool(PrefKeys::isSoundEnabled), false);

    // Has to be attached before the mode changes, or the signal would be missed.
    QSignalSpy themeChanged(&s.theme(), &ThemeService::changed);
    settings.setThemeMode(ThemeService::Mode::Dark);
    EXPECT_EQ(s.theme().mode(), ThemeService::Mode::Dark) << "applied before anything is stored";
    EXPECT_EQ(themeChanged.size(), 1);
    // Storing finishes later than applying, so the preference is waited for, while the mode and
    // the signal above are checked at once.
    EXPECT_TRUE(waitUntil([&] { return env.prefs().getString(PrefKeys::themeMode) == QStringLiteral("dark"); }));
    EXPECT_EQ(settings.themeMode(), ThemeService::Mode::Dark);

    // The macro is fixed at build time and must be a string literal to fit in QStringLiteral. The
    // next check catches a build that defines it as empty.
    EXPECT_EQ(SettingsPageState::version(), QStringLiteral(KASIR_VERSION));
    EXPECT_FALSE(SettingsPageState::version().isEmpty());

    settings.openPrinterSetup();
    settings.openPrivacyPolicy();
    EXPECT_EQ(env.ui.navigationTargets(), (QStringList{"/printer-setup", "TermsPrivacyPage"}));
    // Opens the target page with the arguments that were sent, which checks both sides of the
    // handover. The privacy page was opened last, so its navigation is at the back; tabs count
    // from 0, so 1 is the second.
    TermsPrivacyPageState opened;
    opened.setArguments(env.ui.navigations.back().arguments);
    EXPECT_EQ(opened.firstDocument(), TermsPrivacyPageState::Document::Privacy);
    EXPECT_EQ(opened.firstTab(), 1);
}

} // namespace
