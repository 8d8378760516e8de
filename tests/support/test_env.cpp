/*
 * Builds the application's services on fakes and temporary paths, and gives tests helpers for
 * fixtures, waiting and the time zone. The TestEnv constructor fills a set of ports and moves them
 * into AppServices, after which tests reach the fakes through the accessors of TestEnv.
 */
#include "support/test_env.h"

#include "platform/os_services.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <QThread>
#include <cstdlib>
#include <ctime>

TestEnv::TestEnv() {
    AppServices::Ports ports;
    ports.preferences = std::make_unique<Preferences>(dir.filePath(QStringLiteral("prefs.ini")));
    ports.secureStorage = std::make_unique<MemorySecureStorage>();
    ports.connectivity = std::make_unique<FakeConnectivity>();
    QDir(dir.path()).mkpath(QStringLiteral("appdata"));
    ports.directories = std::make_unique<FixedAppDirectories>(dir.filePath(QStringLiteral("appdata")));
    ports.urlLauncher = std::make_unique<FakeUrlLauncher>();
    ports.lifecycle = std::make_unique<AppLifecycle>();
    ports.audio = std::make_unique<FakeAudioPlayer>();
    ports.camera = std::make_unique<FakeBarcodeCamera>();
    ports.haptics = std::make_unique<FakeHaptics>();
    ports.printDialog = std::make_unique<FakePrintDialog>();
    ports.onScreenKeyboard = std::make_unique<FakeOnScreenKeyboard>();
    // A plain pointer to a member, unlike the owned ports around it. TestEnv declares ui before
    // services, so the services are destroyed first and do not outlive it.
    ports.ui = &ui;
    services = std::make_unique<AppServices>(std::move(ports));
}

TestEnv::~TestEnv() = default;

QString TestEnv::dataDir() const { return dir.filePath(QStringLiteral("appdata")); }

nlohmann::ordered_json jsonFixture(const char *name) {
    QFile file(QStringLiteral(KASIR_TEST_DATA_DIR "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "fixture missing: " << file.fileName().toStdString();
        return nullptr;
    }
    const QByteArray text = file.readAll();
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check turns into a test failure.
    auto parsed = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        ADD_FAILURE() << "fixture is not JSON: " << name;
        return nullptr;
    }
    return parsed;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // Asks once more, so a condition that became true during the last round still counts after the
    // deadline.
    return done();
}

ScopedTimeZone::ScopedTimeZone(const char *zone) {
    // The old value is copied into a string because setenv may invalidate the pointer from getenv.
    if (const char *old = std::getenv("TZ"))
        previous = old;
    setenv("TZ", zone, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (previous)
        setenv("TZ", previous->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
