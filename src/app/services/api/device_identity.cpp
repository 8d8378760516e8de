/*
 * Settles the device name once in the settings, so later calls skip the host lookup.
 */
#include "services/api/device_identity.h"

#include "services/till_settings.h"

#include <QHostInfo>

QString DeviceIdentity::deviceName() {
    const QString stored = settings.deviceName();
    if (!stored.isEmpty())
        return stored;
    const QString name = nameFor(QHostInfo::localHostName(), QUuid::createUuid());
    settings.setDeviceName(name);
    return name;
}

QString DeviceIdentity::nameFor(const QString &hostName, const QUuid &id) {
    // With braces, "{" would take one of the eight characters: 1a2b3c4d would become {1a2b3c.
    const QString hex = id.toString(QUuid::WithoutBraces).toLower();
    return QStringLiteral("Windows-%1-%2").arg(hostName, hex.left(8));
}
