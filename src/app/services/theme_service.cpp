#include "services/theme_service.h"

#include "services/preference_keys.h"
#include "services/preferences.h"

ThemeService::ThemeService(Preferences &prefs, QObject *parent) : QObject(parent), prefs(prefs) {}


QString ThemeService::nameOf(Mode mode) {
    switch (mode) {
    case Mode::Light:
        return QStringLiteral("light");
    case Mode::Dark:
        return QStringLiteral("dark");
    case Mode::System:
        break;
    }
    return QStringLiteral("system");
}

QCoro::Task<> ThemeService::load() {
    const QString stored = prefs.getString(PrefKeys::themeMode).value_or(QString());
    if (stored == QLatin1String("light"))
        currentMode = Mode::Light;
    else if (stored == QLatin1String("dark"))
        currentMode = Mode::Dark;
    else
        currentMode = Mode::System;
    emit changed();
    co_return;
}

QCoro::Task<> ThemeService::setMode(Mode mode) {
    if (mode == currentMode)
        co_return;
    currentMode = mode;
    emit changed();
    prefs.setString(PrefKeys::themeMode, nameOf(mode));
}

void ThemeService::requestMode(ThemeService::Mode mode) { setMode(mode); }
