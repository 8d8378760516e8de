/*
 * Reads and writes typed settings through the one QSettings object that each instance owns, kept
 * in the user's own INI file or in a file the caller names. Setters store the value in its native
 * type, but after a reload the same key comes back as text, so the getters have to accept both
 * forms. No getter supplies a default: the caller gets none and picks its own. contains only asks
 * whether the key exists, so it can be true where getInt gives none.
 */
#include "services/preferences.h"

#include <QCoreApplication>

Preferences::Preferences()
    : settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Selvaro", "Kasir")) {}

Preferences::Preferences(const QString &iniFile)
    : settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

// INI files keep every value as text, so each getter converts strictly and treats a value that does not
// convert as absent, the same as a key of another type.
std::optional<QString> Preferences::getString(const QString &key) const {
    const QVariant v = settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QStringList) // QSettings reads "a,b" back as a list
        return v.toStringList().join(',');
    return v.toString();
}

std::optional<int> Preferences::getInt(const QString &key) const {
    const QVariant v = settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // Going through text gives one rule for a fresh int and a reloaded string: 9100 and "9100"
    // both read as 9100, while "58mm" or an empty text reads as none.
    const int value = v.toString().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> Preferences::getDouble(const QString &key) const {
    const QVariant v = settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const double value = v.toString().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<bool> Preferences::getBool(const QString &key) const {
    const QVariant v = settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    // A value set in this run is still a real bool; one loaded from the file is text and must
    // match exactly, so "1" or "True" reads as none.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = v.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

bool Preferences::contains(const QString &key) const { return settings->contains(key); }

void Preferences::setString(const QString &key, const QString &value) { settings->setValue(key, value); }
void Preferences::setInt(const QString &key, int value) { settings->setValue(key, value); }
void Preferences::setDouble(const QString &key, double value) { settings->setValue(key, value); }
void Preferences::setBool(const QString &key, bool value) { settings->setValue(key, value); }
void Preferences::remove(const QString &key) { settings->remove(key); }
void Preferences::sync() { settings->sync(); }
