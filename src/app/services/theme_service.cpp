/*
 * Keeps the theme mode in step with its stored name: load() turns the name into a mode at start,
 * setMode() turns a newly chosen mode back into a name.
 */
#include "services/theme_service.h"

#include "services/till_settings.h"

ThemeService::ThemeService(TillSettings &settings, QObject *parent) : QObject(parent), settings(settings) {}


QString ThemeService::nameOf(Mode mode) {
    switch (mode) {
    case Mode::Light:
        return QStringLiteral("light");
    case Mode::Dark:
        return QStringLiteral("dark");
    // Leaves the switch instead of returning, so a value outside the enum also gets a name.
    case Mode::System:
        break;
    }
    return QStringLiteral("system");
}

QCoro::Task<> ThemeService::load() {
    const QString stored = settings.themeMode();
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
    // Listeners of changed() run before the store holds the new name.
    emit changed();
    settings.setThemeMode(nameOf(mode));
}

void ThemeService::requestMode(ThemeService::Mode mode) { setMode(mode); }
