#pragma once

#include "core/theme/app_palette.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// The palette in effect and its colour roles. Every reader takes the role from the current palette at the
/// moment it reads, so switching the palette repaints everything on the next binding update. One instance
/// belongs to each theme (ThemeStyles); QML reaches the one attached to its engine as the singleton.
/// The brand colours and the busy dimming are the same in both palettes, so they stay static.
class AppColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY paletteChanged)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryDark READ primaryDark NOTIFY paletteChanged)
    Q_PROPERTY(QColor primaryLight READ primaryLight NOTIFY paletteChanged)
    Q_PROPERTY(QColor primarySurface READ primarySurface NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondarySurface READ secondarySurface NOTIFY paletteChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY paletteChanged)
    Q_PROPERTY(QColor background READ background NOTIFY paletteChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY paletteChanged)
    Q_PROPERTY(QColor surfaceAlt READ surfaceAlt NOTIFY paletteChanged)
    Q_PROPERTY(QColor overlay READ overlay NOTIFY paletteChanged)
    Q_PROPERTY(QColor busyOverlay READ busyOverlay CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY paletteChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY paletteChanged)
    Q_PROPERTY(QColor textHint READ textHint NOTIFY paletteChanged)
    Q_PROPERTY(QColor textDisabled READ textDisabled NOTIFY paletteChanged)
    Q_PROPERTY(QColor success READ success NOTIFY paletteChanged)
    Q_PROPERTY(QColor successSurface READ successSurface NOTIFY paletteChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY paletteChanged)
    Q_PROPERTY(QColor warningSurface READ warningSurface NOTIFY paletteChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY paletteChanged)
    Q_PROPERTY(QColor dangerSurface READ dangerSurface NOTIFY paletteChanged)
    Q_PROPERTY(QColor info READ info NOTIFY paletteChanged)
    Q_PROPERTY(QColor infoSurface READ infoSurface NOTIFY paletteChanged)
    Q_PROPERTY(QColor border READ border NOTIFY paletteChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY paletteChanged)
    Q_PROPERTY(QColor disabled READ disabled NOTIFY paletteChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY paletteChanged)
public:
    /// The singleton factory: the colours attached to the engine that asks.
    static AppColors *create(QQmlEngine *engine, QJSEngine *);

    /// The current palette: the light one until something switches it.
    [[nodiscard]] const AppPalette &palette() const { return *current; }
    /// Notifies only when the palette really changes.
    void setPalette(const AppPalette &palette);
    [[nodiscard]] bool isDark() const { return palette().dark; }

    [[nodiscard]] static QColor primary() { return QColor::fromRgba(0xFF00D4B2); }
    [[nodiscard]] static QColor onPrimary() { return QColor::fromRgba(0xFF003731); }
    [[nodiscard]] QColor primaryDark() const { return palette().primaryDark; }
    [[nodiscard]] QColor primaryLight() const { return palette().primaryLight; }
    [[nodiscard]] QColor primarySurface() const { return palette().primarySurface; }
    [[nodiscard]] QColor secondary() const { return palette().secondary; }
    [[nodiscard]] QColor secondarySurface() const { return palette().secondarySurface; }
    [[nodiscard]] QColor onSecondary() const { return palette().onSecondary; }
    [[nodiscard]] QColor background() const { return palette().background; }
    [[nodiscard]] QColor surface() const { return palette().surface; }
    [[nodiscard]] QColor surfaceAlt() const { return palette().surfaceAlt; }
    [[nodiscard]] QColor overlay() const { return palette().overlay; }
    /// The lighter dimming over a screen that waits for work in progress (a sale being recorded, a print):
    /// lighter than a dialog's barrier, since the screen stays in view; the same in both palettes.
    [[nodiscard]] static QColor busyOverlay() { return QColor::fromRgba(0x59000000); }
    [[nodiscard]] QColor textPrimary() const { return palette().textPrimary; }
    [[nodiscard]] QColor textSecondary() const { return palette().textSecondary; }
    [[nodiscard]] QColor textHint() const { return palette().textHint; }
    [[nodiscard]] QColor textDisabled() const { return palette().textDisabled; }
    [[nodiscard]] QColor success() const { return palette().success; }
    [[nodiscard]] QColor successSurface() const { return palette().successSurface; }
    [[nodiscard]] QColor warning() const { return palette().warning; }
    [[nodiscard]] QColor warningSurface() const { return palette().warningSurface; }
    [[nodiscard]] QColor danger() const { return palette().danger; }
    [[nodiscard]] QColor dangerSurface() const { return palette().dangerSurface; }
    [[nodiscard]] QColor info() const { return palette().info; }
    [[nodiscard]] QColor infoSurface() const { return palette().infoSurface; }
    [[nodiscard]] QColor border() const { return palette().border; }
    [[nodiscard]] QColor divider() const { return palette().divider; }
    [[nodiscard]] QColor disabled() const { return palette().disabled; }
    [[nodiscard]] QColor shadow() const { return palette().shadow; }

    /// `color` with its alpha replaced by `x` clamped to 0..1.
    [[nodiscard]] Q_INVOKABLE static QColor alpha(const QColor &color, qreal x);
    /// The shadow colour with opacity applied, for QML's drop shadows.
    [[nodiscard]] Q_INVOKABLE QColor shadowColor(qreal opacity = 0.06) const;

signals:
    void paletteChanged();

private:
    // Only a theme makes one: Qt 6.4 builds a default-constructible singleton itself and never asks create().
    friend class ThemeStyles;
    explicit AppColors(QObject *parent = nullptr);

    const AppPalette *current = &AppPalette::light();
};
