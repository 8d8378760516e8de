/*
 * Turns the theme mode into a light or dark palette and applies it to the colours held by the
 * theme service. `build` connects to the service's change signal and applies the theme once
 * straight away.
 */
#include "main/my_app.h"

#include "core/theme/app_colors.h"
#include "services/theme_service.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
int systemDarkOverride = -1;
}

MyAppState::MyAppState(QObject *parent) : ViewState(parent) {}

MyAppState::MyAppState(ThemeService &theme, QObject *parent) : ViewState(parent) { build(theme); }

void MyAppState::build(ThemeService &theme) {
    themeService = &theme;
    connect(themeService, &ThemeService::changed, this, &MyAppState::applyTheme);
    applyTheme();
}

bool MyAppState::systemPrefersDark() {
    if (systemDarkOverride >= 0)
        return systemDarkOverride == 1;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255, so a window colour of #202020 (32) counts as dark and #F0F0F0
    // (240) as light.
    return window.lightness() < 128;
}

void MyAppState::setSystemPrefersDarkOverride(int value) { systemDarkOverride = value; }

void MyAppState::applyTheme() {
    if (!themeService)
        return;
    const auto mode = themeService->mode();
    const bool wantDark = mode == ThemeService::Mode::Dark || (mode == ThemeService::Mode::System && systemPrefersDark());
    AppColors &colors = themeService->colors();
    // The flag alone is not enough: `dark` starts false whatever palette the service holds, so the
    // palette's identity is compared too.
    if (wantDark == dark && &colors.palette() == (dark ? &AppPalette::darkPalette() : &AppPalette::light()))
        return;
    emit themeAboutToChange();
    dark = wantDark;
    colors.setPalette(dark ? AppPalette::darkPalette() : AppPalette::light());
    emit darkChanged();
}
