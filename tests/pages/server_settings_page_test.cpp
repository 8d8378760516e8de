/*
 * Takes the server address screen's state through loading, editing and saving, and checks what is
 * stored, said and navigated to. A table of addresses runs through one parameterised test: a row
 * with an error must leave the preference unset, and a row without one must store the trimmed text
 * and lead to the login screen. Separate tests cover a blank address, online mode, how the screen
 * opens, and a screen destroyed in the middle of a save. Each test has its own TestEnv, so no
 * stored address carries over, and loads the settings before it edits or saves.
 */
#include "pages/server_settings_page.h"
#include "services/api/api_service.h"
#include "services/preference_keys.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {
struct SaveRow {
    QString address;
    std::optional<QString> error; // none: stored and the login screen follows
};

// GoogleTest finds this operator beside SaveRow and names a failing row by its address instead of
// dumping its bytes.
std::ostream &operator<<(std::ostream &os, const SaveRow &row) { return os << row.address.toStdString(); }

// Runs the whole save, including the shortened pause before the login screen, so callers can check
// messages and navigation as soon as it returns.
void saveNow(ServerSettingsPageState &state) {
    state.pauseBeforeLogin = std::chrono::milliseconds(1);
    QCoro::waitFor(state.saveUrl());
}
} // namespace

class ServerAddress : public ::testing::TestWithParam<SaveRow> {};

TEST_P(ServerAddress, isCheckedThenStoredTrimmed) {
    TestEnv env;
    ServerSettingsPageState state(env.api(), env.ui);
    state.loadCurrentSettings();
    state.setMode(ServerSettingsPageState::Mode::Local);
    state.setAddress(GetParam().address);
    saveNow(state);
    if (GetParam().error) {
        // An ASSERT, because the next lines index the first snack.
        ASSERT_EQ(env.ui.snacks.size(), 1u);
        EXPECT_EQ(env.ui.snacks[0].text, *GetParam().error);
        EXPECT_EQ(env.ui.snacks[0].kind, SnackKind::Error);
        // Nothing was stored beforehand, so this also shows that loading the settings does not
        // write the default address.
        EXPECT_FALSE(env.prefs().contains(PrefKeys::baseUrl));
        EXPECT_TRUE(env.ui.navigations.empty());
    } else {
        EXPECT_EQ(env.prefs().getString(PrefKeys::baseUrl), GetParam().address.trimmed());
        EXPECT_EQ(env.ui.snackTexts(), QStringList{"Alamat server berhasil disimpan."});
        ASSERT_EQ(env.ui.navigations.size(), 1u);
        EXPECT_EQ(env.ui.navigations[0].target, "/login");
    }
}

const QString publicHttp = QStringLiteral("Gunakan HTTPS untuk alamat publik.");
const QString invalid = QStringLiteral("Alamat server tidak valid.");

INSTANTIATE_TEST_SUITE_P(
    Table, ServerAddress,
    ::testing::Values(SaveRow{"http://192.168.1.10:8000", {}}, SaveRow{"http://172.15.0.1", publicHttp},
                      SaveRow{"http://172.32.0.1", publicHttp}, SaveRow{"http://172.20.5.5", {}},
                      SaveRow{"http://172.16.0.1:8000", {}}, SaveRow{"http://172.31.255.1", {}},
                      SaveRow{"https://kasir.tokoku.com", {}}, SaveRow{"https://203.0.113.7:8443/api", {}},
                      SaveRow{"ftp://10.0.0.1", "Gunakan http atau https."},
                      SaveRow{"192.168.1.10:8000", invalid}, SaveRow{"https://", invalid},
                      SaveRow{"http://LOCALHOST:8000", {}}, SaveRow{"  http://10.0.0.5:8000  ", {}},
                      SaveRow{"http://[::1]:8000", {}}, SaveRow{"http://8.8.8.8", publicHttp},
                      SaveRow{"http://192.169.0.1", publicHttp}));

TEST(ServerSettingsPage, anEmptyLocalAddressIsRefused) {
    TestEnv env;
    ServerSettingsPageState state(env.api(), env.ui);
    state.loadCurrentSettings();
    state.setMode(ServerSettingsPageState::Mode::Local);
    // Spaces alone count as empty and get a message of their own, not the one for an invalid
    // address.
    state.setAddress("   ");
    saveNow(state);
    EXPECT_EQ(env.ui.snackTexts(), QStringList{"Alamat server lokal tidak boleh kosong."});
    EXPECT_FALSE(env.prefs().contains(PrefKeys::baseUrl));
}

TEST(ServerSettingsPage, onlineModeStoresTheDefaultServerWhateverTheFieldHolds) {
    TestEnv env;
    ServerSettingsPageState state(env.api(), env.ui);
    state.loadCurrentSettings();
    // A valid local address is put in the field first, so a save that read the field in online
    // mode would store the wrong server and fail here.
    state.setAddress("http://192.168.1.10:8000");
    state.setMode(ServerSettingsPageState::Mode::Online);
    saveNow(state);
    EXPECT_EQ(env.prefs().getString(PrefKeys::baseUrl), ApiService::defaultBaseUrl());
    EXPECT_EQ(env.ui.navigationTargets(), QStringList{"/login"});
}

TEST(ServerSettingsPage, withNothingStoredItOpensOnlineWithTheDefaultAddress) {
    TestEnv env;
    ServerSettingsPageState state(env.api(), env.ui);
    // The state counts as loading from its construction on, and loadCurrentSettings ends that
    // before it returns.
    EXPECT_TRUE(state.isLoading());
    state.loadCurrentSettings();
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.mode(), ServerSettingsPageState::Mode::Online);
    EXPECT_EQ(state.address(), ApiService::defaultBaseUrl());
    state.setMode(ServerSettingsPageState::Mode::Local);
    EXPECT_EQ(state.address(), ApiService::defaultBaseUrl()) << "switching shows that address in the field";
}

TEST(ServerSettingsPage, aStoredLocalAddressOpensInLocalModeNormalised) {
    TestEnv env;
    // Loading drops the outer spaces and the trailing "/api/", so the field shows only scheme,
    // host and port.
    env.prefs().setString(PrefKeys::baseUrl, " http://192.168.1.10:8000/api/ ");
    ServerSettingsPageState state(env.api(), env.ui);
    state.loadCurrentSettings();
    EXPECT_EQ(state.mode(), ServerSettingsPageState::Mode::Local);
    EXPECT_EQ(state.address(), "http://192.168.1.10:8000");
}

TEST(ServerSettingsPage, aScreenClosedDuringThePauseDoesNotNavigate) {
    TestEnv env;
    // Held by a plain pointer so that it can be destroyed while its save is still suspended.
    auto *state = new ServerSettingsPageState(env.api(), env.ui);
    state->loadCurrentSettings();
    state->setMode(ServerSettingsPageState::Mode::Local);
    state->setAddress("http://10.0.0.2:8000");
    state->pauseBeforeLogin = std::chrono::milliseconds(100);
    // The call runs up to the pause and then returns, so the address is already stored and
    // announced while the navigation is still to come.
    auto saving = state->saveUrl();
    EXPECT_TRUE(state->isSaving()) << "the button stays disabled during the pause";
    state->save(); // a second tap during the pause does nothing
    delete state;
    // The save runs to its end after the screen is gone; only then is "nothing happened" a finding.
    QCoro::waitFor(std::move(saving));
    // Gives a navigation that was queued rather than called directly the chance to show up before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(env.ui.snackTexts(), QStringList{"Alamat server berhasil disimpan."});
    EXPECT_TRUE(env.ui.navigations.empty());
}
