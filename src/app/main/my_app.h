#pragma once

#include "core/view_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ThemeService;

/// The root of the screen tree: its title, and the palette that matches the theme mode in effect.
/// Whenever the theme service notifies a change the palette is switched before the screens rebind,
/// so every open screen takes the new colours at once.
class MyAppState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(int themeTransitionMs READ themeTransitionMs CONSTANT)
public:
    /// For QML, which sets `services`.
    explicit MyAppState(QObject *parent = nullptr);
    explicit MyAppState(ThemeService &theme, QObject *parent = nullptr);
    /// Follows `theme`; the composition root calls it for the state its view made.
    void build(ThemeService &theme);

    [[nodiscard]] QString title() const { return QStringLiteral("Selvaro Kasir"); }
    [[nodiscard]] bool isDark() const { return dark; }
    [[nodiscard]] int themeTransitionMs() const { return 200; }

    /// Whether the operating system prefers dark; the "system" mode follows it.
    [[nodiscard]] static bool systemPrefersDark();
    static void setSystemPrefersDarkOverride(int value); // -1: ask the platform, 0: light, 1: dark

signals:
    /// Emitted just before the palette switches, so the view can freeze a picture for the cross-fade.
    void themeAboutToChange();
    void darkChanged();

private:
    void applyTheme();
    ThemeService *themeService = nullptr;
    bool dark = false;
};
