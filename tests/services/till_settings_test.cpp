/*
 * Checks the typed settings of the till against the key and text store beneath them. Each test
 * makes a temporary profile, opens a store on its file and puts the settings on top, in that order
 * because each layer uses the one before it. Values often go in on one side and come out on the
 * other: setters are checked by a reopened file and by raw keys, getters by raw text put into the
 * store. Two parameterised suites run one test body over rows of data and callbacks, one for how
 * stored text is read, the other for how often a change signal fires.
 */
#include "services/till_settings.h"

#include "services/preference_keys.h"
#include "services/preferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <ostream>

namespace {
/// A profile's preference file, as shops have it on disk.
struct Profile {
    // Deletes the directory and the file in it when the profile goes, so a profile is declared
    // before the store that uses its file and outlives it. The directory starts empty, which is
    // what makes a new profile fresh.
    QTemporaryDir dir;
    [[nodiscard]] QString file() const { return dir.filePath(QStringLiteral("prefs.ini")); }
};
} // namespace

TEST(TillSettings, aFreshProfileReadsTheDefaults) {
    Profile profile;
    Preferences store(profile.file());
    const TillSettings settings(store);
    EXPECT_FALSE(settings.termsAccepted());
    // Whether an address is stored and which address applies are separate questions: with nothing
    // stored the first answer is false, yet baseUrl still gives the default.
    EXPECT_FALSE(settings.hasBaseUrl());
    EXPECT_EQ(settings.baseUrl(), TillSettings::defaultBaseUrl());
    EXPECT_TRUE(TillSettings::defaultBaseUrl().startsWith(QLatin1String("https://")));
    // Some unset values read as nullopt, so callers have to handle their absence; the device name,
    // theme and cashier name read as empty strings instead.
    EXPECT_EQ(settings.storeId(), std::nullopt);
    EXPECT_EQ(settings.storeDetails(), std::nullopt);
    EXPECT_EQ(settings.deviceName(), QString());
    EXPECT_EQ(settings.legacyAuthToken(), std::nullopt);
    EXPECT_EQ(settings.themeMode(), QString());
    EXPECT_EQ(settings.cashierName(), QString());
    EXPECT_TRUE(settings.setupChecklistShown());
    EXPECT_FALSE(settings.firstSaleDone());
    EXPECT_FALSE(settings.productListView());
    EXPECT_TRUE(settings.bestSellersShown());
    EXPECT_EQ(settings.printerConnection(), TillSettings::PrinterConnection::Lan);
    EXPECT_EQ(settings.printerHost(), std::nullopt);
    EXPECT_EQ(settings.printerPort(), 9100);
    EXPECT_EQ(settings.printerQueue(), std::nullopt);
    EXPECT_EQ(settings.paperWidth(), PaperWidth::Mm58);
    EXPECT_FALSE(settings.printerSetupSkipped());
    EXPECT_TRUE(settings.autoPrint());
    EXPECT_TRUE(settings.soundEnabled());
    EXPECT_FALSE(settings.cashSessionOpen());
    EXPECT_EQ(settings.cashSessionOpeningBalance(), std::nullopt);
}

TEST(TillSettings, everyValueSurvivesARestartUnderItsKeyAndStoredForm) {
    Profile profile;
    {
        // The inner scope ends both objects before the file is opened again, so the values read
        // afterwards cannot come from state kept in this first pair.
        Preferences store(profile.file());
        TillSettings settings(store);
        // The values set here differ from their defaults, such as port 9101 against 9100 and sound
        // off against on. With a default value, a setting that was never written would still seem
        // to survive.
        settings.setTermsAccepted(true);
        // The outer spaces and the final slash are there to expose any trimming on the way in or
        // out.
        settings.setBaseUrl(QStringLiteral(" http://192.168.1.5:8000/api/ "));
        // This is 2^53 + 1: a trip through a double would give 9007199254740992, one less, and
        // fail the comparisons below.
        settings.setStoreId(9007199254740993LL); // beyond a double's exact integers and beyond int
        settings.setStoreDetails(QStringLiteral(R"({"store_id":7,"data":{"name":"Toko Maju"}})"));
        settings.setDeviceName(QStringLiteral("Windows-KASIR2-0badcafe"));
        settings.setThemeMode(QStringLiteral("dark"));
        settings.setCashierName(QStringLiteral("Budi"));
        settings.setSetupChecklistShown(false);
        settings.markFirstSaleDone();
        settings.setProductListView(true);
        settings.setBestSellersShown(false);
        settings.setPrinterConnection(TillSettings::PrinterConnection::System);
        settings.setPrinterHost(QStringLiteral("192.168.1.50"));
        settings.setPrinterPort(9101);
        settings.setPrinterQueue(QStringLiteral("POS-58"));
        settings.setPaperWidth(PaperWidth::Mm80);
        settings.setPrinterSetupSkipped(true);
        settings.setAutoPrint(false);
        settings.setSoundEnabled(false);
        // The half is exact in binary, so the balance can be compared for equality, and it would
        // be lost if the amount passed through an integer.
        settings.rememberCashSessionOpen(150000.5);
    }
    Preferences reopened(profile.file());
    const TillSettings settings(reopened);
    EXPECT_TRUE(settings.termsAccepted());
    EXPECT_TRUE(settings.hasBaseUrl());
    EXPECT_EQ(settings.baseUrl(), QStringLiteral(" http://192.168.1.5:8000/api/ ")) << "kept as typed";
    EXPECT_EQ(settings.storeId(), 9007199254740993LL);
    EXPECT_EQ(settings.storeDetails(), QStringLiteral(R"({"store_id":7,"data":{"name":"Toko Maju"}})"));
    EXPECT_EQ(settings.deviceName(), QStringLiteral("Windows-KASIR2-0badcafe"));
    EXPECT_EQ(settings.themeMode(), QStringLiteral("dark"));
    EXPECT_EQ(settings.cashierName(), QStringLiteral("Budi"));
    EXPECT_FALSE(settings.setupChecklistShown());
    EXPECT_TRUE(settings.firstSaleDone());
    EXPECT_TRUE(settings.productListView());
    EXPECT_FALSE(settings.bestSellersShown());
    EXPECT_EQ(settings.printerConnection(), TillSettings::PrinterConnection::System);
    EXPECT_EQ(settings.printerHost(), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(settings.printerPort(), 9101);
    EXPECT_EQ(settings.printerQueue(), QStringLiteral("POS-58"));
    EXPECT_EQ(settings.paperWidth(), PaperWidth::Mm80);
    EXPECT_TRUE(settings.printerSetupSkipped());
    EXPECT_FALSE(settings.autoPrint());
    EXPECT_FALSE(settings.soundEnabled());
    EXPECT_TRUE(settings.cashSessionOpen());
    EXPECT_EQ(settings.cashSessionOpeningBalance(), 150000.5);

    // The forms an older till wrote and reads back: the keys and their text.
    EXPECT_EQ(reopened.getString(PrefKeys::storeId), QStringLiteral("9007199254740993"));
    EXPECT_EQ(reopened.getString(PrefKeys::printerConnection), QStringLiteral("system"));
    // Mm80 is stored as the number 80, so a change to the enum must not change what is written.
    EXPECT_EQ(reopened.getInt(PrefKeys::paperWidth), 80);
    EXPECT_EQ(reopened.getBool(PrefKeys::hasFirstTransaction), true);
    EXPECT_EQ(reopened.getBool(PrefKeys::isSoundEnabled), false);
    EXPECT_EQ(reopened.getBool(PrefKeys::showSetupChecklist), false);
    // This key holds a flag, and true stands for the list view.
    EXPECT_EQ(reopened.getBool(PrefKeys::productViewMode), true);
}

// A missing key and an empty value are not the same to the settings: a stored empty base URL, for
// one, still counts as set. That is why the test asks the store whether the key exists instead of
// asking a getter.
TEST(TillSettings, forgettingRemovesTheKeysInsteadOfWritingEmptyValues) {
    Profile profile;
    Preferences store(profile.file());
    TillSettings settings(store);
    settings.setStoreId(7);
    settings.setStoreDetails(QStringLiteral("{}"));
    settings.rememberCashSessionOpen(500000.0);
    store.setString(PrefKeys::legacyAuthToken, QStringLiteral("lama"));

    // forgetStore has to clear both the id and the details, and forgetCashSession both the open
    // flag and the opening balance, so these three calls empty five keys.
    settings.forgetStore();
    settings.forgetCashSession();
    settings.forgetLegacyAuthToken();
    for (const char *key : {PrefKeys::storeId, PrefKeys::storeDetails, PrefKeys::cashSessionOpen,
                            PrefKeys::cashSessionOpening, PrefKeys::legacyAuthToken})
        EXPECT_FALSE(store.contains(QString::fromLatin1(key))) << key;

    // Stores 7 first so that there is a key to remove. The id was already forgotten above, so
    // setting 0 alone would pass even if the setter ignored it.
    settings.setStoreId(7);
    settings.setStoreId(0);
    EXPECT_FALSE(store.contains(PrefKeys::storeId)) << "an id of 0 is no store";
}

struct StoredFormRow {
    const char *key;
    QString stored;
    // Takes the settings as const, so a row can call getters but cannot change what it is judging.
    std::function<bool(const TillSettings &)> readsAsExpected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failing row would be shown as raw bytes.
void PrintTo(const StoredFormRow &row, std::ostream *os) { *os << row.key << " = " << row.stored.toStdString(); }

class StoredForms : public ::testing::TestWithParam<StoredFormRow> {};

TEST_P(StoredForms, valuesThatDoNotReadFallBackToTheDefault) {
    Profile profile;
    Preferences store(profile.file());
    // Goes in as text even for keys that hold numbers or flags, which lets a row store something
    // the typed setters could not write.
    store.setString(GetParam().key, GetParam().stored);
    const TillSettings settings(store);
    EXPECT_TRUE(GetParam().readsAsExpected(settings)) << GetParam().key << " = " << GetParam().stored.toStdString();
}

// Unusable text gives the default: "76" is neither 58 nor 80 and reads as Mm58, "SYSTEM" fails the
// case-sensitive match and reads as Lan, and "ya" is no flag, so sound stays on. A negative id
// such as -3 counts as no store. The rows with "42" and "false" are the counterpart, showing that
// good text is not replaced by a default. The empty base URL does not fall back either: it is
// present, so it is returned empty.
INSTANTIATE_TEST_SUITE_P(
    Reading, StoredForms,
    ::testing::Values(
        StoredFormRow{PrefKeys::storeId, QStringLiteral("toko"), [](auto &s) { return !s.storeId(); }},
        StoredFormRow{PrefKeys::storeId, QStringLiteral("-3"), [](auto &s) { return !s.storeId(); }},
        StoredFormRow{PrefKeys::storeId, QStringLiteral("42"), [](auto &s) { return s.storeId() == 42; }},
        StoredFormRow{PrefKeys::paperWidth, QStringLiteral("76"),
                      [](auto &s) { return s.paperWidth() == PaperWidth::Mm58; }},
        StoredFormRow{PrefKeys::printerConnection, QStringLiteral("SYSTEM"),
                      [](auto &s) { return s.printerConnection() == TillSettings::PrinterConnection::Lan; }},
        StoredFormRow{PrefKeys::printerPort, QStringLiteral("sembilan"),
                      [](auto &s) { return s.printerPort() == 9100; }},
        StoredFormRow{PrefKeys::isSoundEnabled, QStringLiteral("ya"), [](auto &s) { return s.soundEnabled(); }},
        StoredFormRow{PrefKeys::autoPrintEnabled, QStringLiteral("false"), [](auto &s) { return !s.autoPrint(); }},
        StoredFormRow{PrefKeys::baseUrl, QString(), [](auto &s) { return s.hasBaseUrl() && s.baseUrl().isEmpty(); }}));

struct ChangeRow {
    const char *name;
    // The signals carry no value, so one pointer type fits every row and a listener has to read
    // the new value from its getter.
    void (TillSettings::*signal)();
    std::function<void(TillSettings &)> change;  // away from the default
    std::function<void(TillSettings &)> revert;  // back to the default, or none when it only goes one way
};

void PrintTo(const ChangeRow &row, std::ostream *os) { *os << row.name; }

class ChangeSignals : public ::testing::TestWithParam<ChangeRow> {};

// Applies the same change twice and then undoes it, so the expected count runs 1, 1, 2. A setter
// that signalled on every call would reach 2 at the second step.
TEST_P(ChangeSignals, fireOncePerRealChange) {
    Profile profile;
    Preferences store(profile.file());
    TillSettings settings(store);
    // The spy counts only what is emitted after it is connected, so it has to exist before the
    // first change.
    QSignalSpy spy(&settings, GetParam().signal);
    GetParam().change(settings);
    EXPECT_EQ(spy.count(), 1);
    GetParam().change(settings);
    EXPECT_EQ(spy.count(), 1) << "the same value again is no change";
    // A std::function made from nullptr tests false, so the first sale row, which has no way back,
    // ends after the repeat check.
    if (GetParam().revert) {
        GetParam().revert(settings);
        EXPECT_EQ(spy.count(), 2);
    }
}

using PC = TillSettings::PrinterConnection;
INSTANTIATE_TEST_SUITE_P(
    Values, ChangeSignals,
    ::testing::Values(
        ChangeRow{"terms", &TillSettings::termsAcceptedChanged, [](auto &s) { s.setTermsAccepted(true); },
                  [](auto &s) { s.setTermsAccepted(false); }},
        ChangeRow{"baseUrl", &TillSettings::baseUrlChanged, [](auto &s) { s.setBaseUrl(QStringLiteral("http://a")); },
                  [](auto &s) { s.setBaseUrl(TillSettings::defaultBaseUrl()); }},
        ChangeRow{"storeId", &TillSettings::storeIdChanged, [](auto &s) { s.setStoreId(7); },
                  [](auto &s) { s.forgetStore(); }},
        ChangeRow{"storeDetails", &TillSettings::storeDetailsChanged,
                  [](auto &s) { s.setStoreDetails(QStringLiteral("{}")); }, [](auto &s) { s.forgetStore(); }},
        ChangeRow{"deviceName", &TillSettings::deviceNameChanged,
                  [](auto &s) { s.setDeviceName(QStringLiteral("Windows-a-1")); },
                  [](auto &s) { s.setDeviceName(QString()); }},
        ChangeRow{"themeMode", &TillSettings::themeModeChanged, [](auto &s) { s.setThemeMode(QStringLiteral("dark")); },
                  [](auto &s) { s.setThemeMode(QString()); }},
        ChangeRow{"cashierName", &TillSettings::cashierNameChanged,
                  [](auto &s) { s.setCashierName(QStringLiteral("Budi")); }, [](auto &s) { s.setCashierName({}); }},
        ChangeRow{"checklist", &TillSettings::setupChecklistShownChanged,
                  [](auto &s) { s.setSetupChecklistShown(false); }, [](auto &s) { s.setSetupChecklistShown(true); }},
        ChangeRow{"firstSale", &TillSettings::firstSaleDoneChanged, [](auto &s) { s.markFirstSaleDone(); }, nullptr},
        ChangeRow{"listView", &TillSettings::productListViewChanged, [](auto &s) { s.setProductListView(true); },
                  [](auto &s) { s.setProductListView(false); }},
        ChangeRow{"bestSellers", &TillSettings::bestSellersShownChanged,
                  [](auto &s) { s.setBestSellersShown(false); }, [](auto &s) { s.setBestSellersShown(true); }},
        ChangeRow{"connection", &TillSettings::printerConnectionChanged,
                  [](auto &s) { s.setPrinterConnection(PC::System); },
                  [](auto &s) { s.setPrinterConnection(PC::Lan); }},
        ChangeRow{"host", &TillSettings::printerHostChanged, [](auto &s) { s.setPrinterHost(QStringLiteral("10.0.0.9")); },
                  [](auto &s) { s.setPrinterHost(QStringLiteral("10.0.0.8")); }},
        ChangeRow{"port", &TillSettings::printerPortChanged, [](auto &s) { s.setPrinterPort(9101); },
                  [](auto &s) { s.setPrinterPort(9100); }},
        ChangeRow{"queue", &TillSettings::printerQueueChanged, [](auto &s) { s.setPrinterQueue(QStringLiteral("POS")); },
                  [](auto &s) { s.setPrinterQueue(QStringLiteral("POS-2")); }},
        ChangeRow{"paper", &TillSettings::paperWidthChanged, [](auto &s) { s.setPaperWidth(PaperWidth::Mm80); },
                  [](auto &s) { s.setPaperWidth(PaperWidth::Mm58); }},
        ChangeRow{"skipped", &TillSettings::printerSetupSkippedChanged,
                  [](auto &s) { s.setPrinterSetupSkipped(true); }, [](auto &s) { s.setPrinterSetupSkipped(false); }},
        ChangeRow{"autoPrint", &TillSettings::autoPrintChanged, [](auto &s) { s.setAutoPrint(false); },
                  [](auto &s) { s.setAutoPrint(true); }},
        ChangeRow{"sound", &TillSettings::soundEnabledChanged, [](auto &s) { s.setSoundEnabled(false); },
                  [](auto &s) { s.setSoundEnabled(true); }},
        ChangeRow{"cashSession", &TillSettings::cashSessionOpenChanged, [](auto &s) { s.rememberCashSessionOpen(); },
                  [](auto &s) { s.forgetCashSession(); }},
        ChangeRow{"opening", &TillSettings::cashSessionOpeningBalanceChanged,
                  [](auto &s) { s.rememberCashSessionOpen(500000.0); }, [](auto &s) { s.forgetCashSession(); }}),
    [](const auto &info) { return std::string(info.param.name); });
