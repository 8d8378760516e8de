#pragma once

#include "services/theme_service.h"
#include "core/view_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class TillSettings;
class SoundService;
class Ui;

/// The few settings a cashier may change on the till: the colour theme (applied at once everywhere), the
/// printer, automatic printing after a payment and the sounds; and the version of this build.
class SettingsPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ThemeService::Mode themeMode READ themeMode WRITE setThemeMode NOTIFY changed)
    Q_PROPERTY(bool autoPrint READ isAutoPrint WRITE setAutoPrint NOTIFY changed)
    Q_PROPERTY(bool soundEnabled READ isSoundEnabled WRITE setSoundEnabled NOTIFY changed)
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    struct Deps {
        ThemeService &theme;
        TillSettings &settings;
        SoundService &sound;
        Ui &ui;
    };

    /// For QML, which sets `services`.
    explicit SettingsPageState(QObject *parent = nullptr);
    SettingsPageState(ThemeService &theme, TillSettings &settings, SoundService &sound, Ui &ui, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    /// "system", "light" or "dark", as the theme holds it.
    [[nodiscard]] ThemeService::Mode themeMode() const;
    /// Applies the mode to every screen at once and stores it.
    void setThemeMode(ThemeService::Mode mode);
    [[nodiscard]] bool isAutoPrint() const { return autoPrint; }
    /// Stores "auto_print_enabled" (one write per flip).
    void setAutoPrint(bool on);
    [[nodiscard]] bool isSoundEnabled() const;
    void setSoundEnabled(bool on);
    /// The version of this build ("1.0.5").
    [[nodiscard]] static QString version();

    /// Reads the stored switches; the view calls it when shown.
    Q_INVOKABLE void load();
    /// "Atur Printer": the printer setup on top of this screen.
    Q_INVOKABLE void openPrinterSetup();
    /// "Kebijakan Privasi": the terms screen on its privacy tab.
    Q_INVOKABLE void openPrivacyPolicy();
    Q_INVOKABLE void back();

signals:
    void changed();

private:

    ThemeService *theme = nullptr;
    TillSettings *settings = nullptr;
    SoundService *sound = nullptr;
    Ui *ui = nullptr;
    bool autoPrint = true;
};
