/*
 * Checks how a device name is built from a user name and a UUID, and that the first name made is
 * written to the preferences and reused from there.
 */
#include "services/api/device_identity.h"

#include "services/preference_keys.h"
#include "services/preferences.h"
#include "services/till_settings.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DeviceIdentity, theNameKeepsItsWindowsFormOnEverySystem) {
    const QUuid id(QStringLiteral("0BADCAFE-1234-4567-89ab-0123456789ab"));
    // The suffix is the first eight hex digits of the UUID in lower case: 0BADCAFE gives 0badcafe.
    EXPECT_EQ(DeviceIdentity::nameFor(QStringLiteral("kasir2"), id), QStringLiteral("Windows-kasir2-0badcafe"));
}

TEST(DeviceIdentity, aNameIsMadeOnceAndKeptAfterwards) {
    QTemporaryDir dir;
    Preferences store(dir.filePath(QStringLiteral("prefs.ini")));
    TillSettings settings(store);
    DeviceIdentity identity(settings);

    const QString made = identity.deviceName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Windows-.+-[0-9a-f]{8}$")).match(made).hasMatch())
        << made.toStdString();
    EXPECT_EQ(store.getString(PrefKeys::deviceName), made);
    EXPECT_EQ(identity.deviceName(), made) << "made once";
    // A second identity over the same settings stands in for a restart.
    EXPECT_EQ(DeviceIdentity(settings).deviceName(), made) << "kept for the next start";

    settings.setDeviceName(QStringLiteral("Windows-KASIR2-0badcafe"));
    EXPECT_EQ(identity.deviceName(), QStringLiteral("Windows-KASIR2-0badcafe")) << "a stored name is used as it is";
}
