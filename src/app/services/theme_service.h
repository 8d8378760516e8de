#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class TillSettings;

/// Holds the theme mode (system, light or dark) and tells its listeners when it changes.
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

signals:
    void changed();

private:
    TillSettings &settings;
    Mode currentMode = Mode::System;
};
