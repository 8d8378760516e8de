#include "main/my_app.h"

#include "core/theme/app_colors.h"
#include "main/app_services.h"
#include "services/sync_trigger.h"
#include "services/theme_service.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
int systemDarkOverride = -1;
}

MyAppState::MyAppState(QObject *parent) : QObject(parent) {
    ThemeService &theme = ThemeService::instance();
    connect(&theme, &ThemeService::changed, this, &MyAppState::applyTheme);
    applyTheme();
    // Queued sales go out whenever the connection returns, for as long as the application runs.
    new SyncTrigger(AppServices::current().connectivity(), this);
}

bool MyAppState::systemPrefersDark() {
    if (systemDarkOverride >= 0)
        return systemDarkOverride == 1;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
}

void MyAppState::setSystemPrefersDarkOverride(int value) { systemDarkOverride = value; }

void MyAppState::applyTheme() {
    const auto mode = ThemeService::instance().mode();
    const bool wantDark = mode == ThemeService::Mode::Dark || (mode == ThemeService::Mode::System && systemPrefersDark());
    if (wantDark == dark && &AppColors::palette() == (dark ? &AppPalette::darkPalette() : &AppPalette::light()))
        return;
    emit themeAboutToChange();
    dark = wantDark;
    AppColors::setPalette(dark ? AppPalette::darkPalette() : AppPalette::light());
    emit darkChanged();
}
