/*
 * Checks the stored preferences and the two services that read them, the API settings and the
 * theme. The first test opens a store on its own file; the others take a fresh TestEnv, whose
 * preferences the services share, so a value written through one side can be checked through the
 * other. Reads give an optional, which keeps a missing value apart from a stored zero or false.
 * Theme calls are coroutines, run to their end with QCoro::waitFor before anything is checked.
 */
#include "services/api/api_service.h"
#include "services/preference_keys.h"
#include "services/theme_service.h"
#include "support/test_env.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(Preferences, valuesSurviveARestartOfTheStore) {
    QTemporaryDir dir;
    const QString file = dir.filePath("prefs.ini");
    {
        // The inner block destroys this store before a second one opens the same path. The values
        // include text with a comma and a space, a fraction and a false, which must come back as a
        // stored false and not as an empty optional.
        Preferences prefs(file);
        prefs.setString("base_url", "http://192.168.1.5:8000, cabang 2");
        prefs.setInt("printer_port", 9101);
        prefs.setDouble("cash_session_opening", 150000.5);
        prefs.setBool("terms_accepted", true);
        prefs.setBool("auto_print_enabled", false);
    }
    Preferences reopened(file);
    EXPECT_EQ(reopened.getString("base_url"), QString("http://192.168.1.5:8000, cabang 2"));
    EXPECT_EQ(reopened.getInt("printer_port"), 9101);
    EXPECT_EQ(reopened.getDouble("cash_session_opening"), 150000.5);
    EXPECT_EQ(reopened.getBool("terms_accepted"), true);
    EXPECT_EQ(reopened.getBool("auto_print_enabled"), false);
}

TEST(Preferences, absentOrMistypedValuesReadAsNone) {
    TestEnv env;
    Preferences &prefs = env.prefs();
    EXPECT_FALSE(prefs.getString("nothing").has_value());
    EXPECT_FALSE(prefs.getInt("nothing").has_value());
    EXPECT_FALSE(prefs.getBool("nothing").has_value());
    // Text that is no number must read as none, not as 0 or false.
    prefs.setString("printer_port", "sembilan");
    EXPECT_FALSE(prefs.getInt("printer_port").has_value());
    EXPECT_FALSE(prefs.getBool("printer_port").has_value());
    prefs.setBool("flag", true);
    prefs.remove("flag");
    EXPECT_FALSE(prefs.contains("flag"));
}

TEST(Preferences, freshInstallationUsesTheDocumentedDefaults) {
    TestEnv env;
    EXPECT_FALSE(env.api().hasAcceptedTerms());
    EXPECT_FALSE(env.api().hasBaseUrl());
    // The default address is only a fallback for reading: hasBaseUrl() stays false while
    // getBaseUrl() returns it.
    EXPECT_EQ(env.api().getBaseUrl(), ApiService::defaultBaseUrl());
    EXPECT_TRUE(ApiService::defaultBaseUrl().startsWith("https://"));
    EXPECT_FALSE(env.api().getStoreId().has_value());
    EXPECT_EQ(env.services->theme().mode(), ThemeService::Mode::System);
}

TEST(Preferences, storeIdIsKeptOnlyAboveZero) {
    TestEnv env;
    env.api().saveStoreId(7);
    EXPECT_EQ(env.api().getStoreId(), 7);
    for (const auto id : {std::optional<qint64>(0), std::optional<qint64>(-3), std::optional<qint64>()}) {
        // Storing 7 anew in each round proves that saving 0, -3 or no id removes an existing key,
        // rather than just skipping the write.
        env.api().saveStoreId(7);
        env.api().saveStoreId(id);
        EXPECT_FALSE(env.prefs().contains(PrefKeys::storeId));
    }
}

// An empty `stored` leaves the key unwritten, as on a first start.
struct ThemeLoadRow {
    std::optional<QString> stored;
    ThemeService::Mode expected;
};

class ThemeLoad : public ::testing::TestWithParam<ThemeLoadRow> {};

TEST_P(ThemeLoad, readsTheStoredModeAndNotifies) {
    TestEnv env;
    if (GetParam().stored)
        env.prefs().setString(PrefKeys::themeMode, *GetParam().stored);
    ThemeService &theme = env.services->theme();
    // The spy must be attached before load(), or the signal would be missed.
    QSignalSpy changed(&theme, &ThemeService::changed);
    QCoro::waitFor(theme.load());
    EXPECT_EQ(theme.mode(), GetParam().expected);
    // One signal is expected even when the result is System, the mode a fresh service already has.
    EXPECT_EQ(changed.count(), 1);
}

// Unknown text such as "blue" falls back to System, and so does "Dark", because the match is
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(Modes, ThemeLoad,
                         ::testing::Values(ThemeLoadRow{QString("light"), ThemeService::Mode::Light},
                                           ThemeLoadRow{QString("dark"), ThemeService::Mode::Dark},
                                           ThemeLoadRow{QString("system"), ThemeService::Mode::System},
                                           ThemeLoadRow{QString("blue"), ThemeService::Mode::System},
                                           ThemeLoadRow{QString("Dark"), ThemeService::Mode::System},
                                           ThemeLoadRow{std::nullopt, ThemeService::Mode::System}));

TEST(ThemeMode, settingTheSameModeTwiceNotifiesAndWritesOnce) {
    TestEnv env;
    ThemeService &theme = env.services->theme();
    QSignalSpy changed(&theme, &ThemeService::changed);
    QCoro::waitFor(theme.setMode(ThemeService::Mode::Dark));
    EXPECT_EQ(env.prefs().getString(PrefKeys::themeMode), QString("dark"));
    // A second write would be visible: put another value under the key and check it stays.
    env.prefs().setString(PrefKeys::themeMode, "sentinel");
    QCoro::waitFor(theme.setMode(ThemeService::Mode::Dark));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(env.prefs().getString(PrefKeys::themeMode), QString("sentinel"));
}

TEST(ThemeMode, notifiesBeforeWriting) {
    TestEnv env;
    ThemeService &theme = env.services->theme();
    // Starts with a value so that the check for none below fails if the signal never arrives.
    std::optional<QString> storedWhenNotified = QString("unset");
    QObject::connect(&theme, &ThemeService::changed,
                     [&] { storedWhenNotified = env.prefs().getString(PrefKeys::themeMode); });
    QCoro::waitFor(theme.setMode(ThemeService::Mode::Light));
    // During the signal the key is still absent, so a handler has to take the new mode from the
    // service, not from the preferences.
    EXPECT_FALSE(storedWhenNotified.has_value());
    EXPECT_EQ(env.prefs().getString(PrefKeys::themeMode), QString("light"));
}
