#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

/// The per-user preference store: plain texts, integers, reals and booleans that survive restarts.
/// Every getter returns none when the key is absent (or holds a value of another type).
class Preferences {
public:
    /// The user's own store (QSettings, organisation "Selvaro", application "Kasir").
    Preferences();
    /// A store kept in one INI file; used by tests and by tools that need a private profile.
    explicit Preferences(const QString &iniFile);

    [[nodiscard]] std::optional<QString> getString(const QString &key) const;
    [[nodiscard]] std::optional<int> getInt(const QString &key) const;
    [[nodiscard]] std::optional<double> getDouble(const QString &key) const;
    [[nodiscard]] std::optional<bool> getBool(const QString &key) const;
    [[nodiscard]] bool contains(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, int value);
    void setDouble(const QString &key, double value);
    void setBool(const QString &key, bool value);
    void remove(const QString &key);
    /// Writes pending changes to disk; QSettings otherwise does so lazily.
    void sync();

private:
    std::unique_ptr<QSettings> settings;
};
