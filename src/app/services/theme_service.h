#pragma once

#include "core/theme/theme_styles.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class TillSettings;

/// Holds the theme mode (system, light or dark) and tells its listeners when it changes, and owns the
/// colours and text styles the screens are drawn with (the root's view switches their palette).
class ThemeService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by App.theme")
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(QString modeName READ modeName NOTIFY changed)
public:
    enum class Mode { System, Light, Dark };
    Q_ENUM(Mode)

    explicit ThemeService(TillSettings &settings, QObject *parent = nullptr);

    [[nodiscard]] Mode mode() const { return currentMode; }
    [[nodiscard]] QString modeName() const { return nameOf(currentMode); }
    [[nodiscard]] static QString nameOf(Mode mode);

    /// Reads "theme_mode" ("light", "dark", anything else or absent: system), then notifies.
    QCoro::Task<> load();
    /// Does nothing when `mode` is current; otherwise notifies at once, then writes the name.
    QCoro::Task<> setMode(Mode mode);
    Q_INVOKABLE void requestMode(ThemeService::Mode mode);

    [[nodiscard]] AppColors &colors() { return styles.colors(); }
    [[nodiscard]] const AppColors &colors() const { return styles.colors(); }
    [[nodiscard]] const AppTypography &typography() const { return styles.typography(); }
    /// Makes these colours and text styles the ones `engine`'s QML reads as `AppColors` and `AppTypography`.
    void attachTo(QQmlEngine &engine) { styles.attachTo(engine); }

signals:
    void changed();

private:
    TillSettings &settings;
    ThemeStyles styles;
    Mode currentMode = Mode::System;
};
