#pragma once

#include <QString>
#include <QUuid>

class TillSettings;

/// This installation as the store server knows it: the device name sent with every sign-in, which the
/// server shows when another device holds the session. Made once per installation and kept.
class DeviceIdentity {
public:
    explicit DeviceIdentity(TillSettings &settings) : settings(settings) {}

    /// The kept name; on first use a new one is made (nameFor this computer and a fresh id) and kept.
    [[nodiscard]] QString deviceName();
    /// "Windows-" + host name + "-" + the id's first 8 hex digits. Every till's name has had this form since
    /// the first version, on every system, and shops' servers list their devices by it; so it keeps it.
    [[nodiscard]] static QString nameFor(const QString &hostName, const QUuid &id);

private:
    TillSettings &settings;
};
