#pragma once

#include "main/app_services.h"
#include "platform/connectivity.h"
#include "platform/secure_storage.h"
#include "services/preferences.h"
#include "support/fake_ports.h"
#include "support/fake_ui.h"

#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>

/// A composition root for one test: preferences in a temporary INI file, secure storage in memory,
/// a scripted Ui, fake connectivity and a temporary application-data directory. Tests that need one
/// service hand it over from here; state classes get exactly the parts they take.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();

    QTemporaryDir dir;
    FakeUi ui;
    std::unique_ptr<AppServices> services;

    Preferences &prefs() const { return services->preferences(); }
    ApiService &api() const { return services->api(); }
    MemorySecureStorage &secure() const { return static_cast<MemorySecureStorage &>(services->secureStorage()); }
    FakeConnectivity &connectivity() const { return static_cast<FakeConnectivity &>(services->connectivity()); }
    FakeUrlLauncher &launcher() const { return static_cast<FakeUrlLauncher &>(services->urlLauncher()); }
    FakeAudioPlayer &audio() const { return static_cast<FakeAudioPlayer &>(services->audio()); }
    FakeBarcodeCamera &camera() const { return static_cast<FakeBarcodeCamera &>(services->camera()); }
    FakeHaptics &haptics() const { return static_cast<FakeHaptics &>(services->haptics()); }
    FakeOnScreenKeyboard &onScreenKeyboard() const {
        return static_cast<FakeOnScreenKeyboard &>(services->onScreenKeyboard());
    }
    FakePrintDialog &printDialog() const { return static_cast<FakePrintDialog &>(services->printDialog()); }
    [[nodiscard]] QString dataDir() const;
};

/// Puts the process in a fixed time zone (POSIX TZ text, e.g. "WIB-7") for as long as it lives, then
/// restores the previous one; date tests use it so they read the same everywhere.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    std::optional<std::string> previous;
};

/// A JSON file under tests/data, keys in file order; a missing or broken file fails the test and yields null.
[[nodiscard]] nlohmann::ordered_json jsonFixture(const char *name);

/// Runs the event loop until `done` is true or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);
