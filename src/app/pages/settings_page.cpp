/*
 * Connects the settings screen to the theme, till settings and sound services. Theme mode and
 * sound are read from their services each time, while autoPrint is a copy that load refreshes and
 * setAutoPrint keeps in step with the store. Before build the getters give defaults and the
 * setters do nothing.
 */
#include "pages/settings_page.h"

#include "pages/terms_privacy_page.h"

#include "core/ui.h"
#include "services/till_settings.h"
#include "services/sound_service.h"
#include "services/theme_service.h"

SettingsPageState::SettingsPageState(QObject *parent) : ViewState(parent) {}

SettingsPageState::SettingsPageState(ThemeService &theme, TillSettings &settings, SoundService &sound, Ui &ui,
                                     QObject *parent)
    : ViewState(parent) {
    build(Deps{theme, settings, sound, ui});
}

void SettingsPageState::build(const Deps &deps) {
    theme = &deps.theme;
    settings = &deps.settings;
    sound = &deps.sound;
    ui = &deps.ui;
    // A change of mode from anywhere selects its chip here too.
    connect(theme, &ThemeService::changed, this, &SettingsPageState::changed);
    // Also emits changed(), so bindings read before build, when the mode was System and sound was
    // on, are evaluated again.
    load();
}

QString SettingsPageState::version() { return QStringLiteral(KASIR_VERSION); }

ThemeService::Mode SettingsPageState::themeMode() const {
    return theme ? theme->mode() : ThemeService::Mode::System;
}

// Emits nothing itself: the view is updated through the theme's own changed signal, connected in
// build.
void SettingsPageState::setThemeMode(ThemeService::Mode mode) {
    if (theme)
        theme->requestMode(mode);
}

void SettingsPageState::load() {
    if (!settings)
        return;
    autoPrint = settings->autoPrint();
    emit changed();
}

void SettingsPageState::setAutoPrint(bool on) {
    if (!settings)
        return;
    settings->setAutoPrint(on);
    autoPrint = on;
    emit changed();
}

bool SettingsPageState::isSoundEnabled() const { return sound ? sound->isSoundEnabled() : true; }

void SettingsPageState::setSoundEnabled(bool on) {
    // Setting the value already held neither stores nor signals, unlike setAutoPrint, which writes
    // on each call.
    if (!sound || on == sound->isSoundEnabled())
        return;
    sound->setSoundEnabled(on);
    emit changed();
}

void SettingsPageState::openPrinterSetup() {
    if (ui)
        (void)ui->push(Screen::PrinterSetup);
}

void SettingsPageState::openPrivacyPolicy() {
    if (ui)
        (void)ui->push(Screen::TermsPrivacy,
                       TermsPrivacyPageState::arguments(TermsPrivacyPageState::Document::Privacy));
}

void SettingsPageState::back() {
    if (ui)
        ui->pop();
}
