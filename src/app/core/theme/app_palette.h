#pragma once

#include <QColor>

/// One complete set of colour roles. Two constant instances exist: light and dark.
struct AppPalette {
    bool dark = false;
    QColor primary, primaryDark, primaryLight, primarySurface, onPrimary;
    QColor secondary, secondarySurface, onSecondary;
    QColor background, surface, surfaceAlt, overlay;
    QColor textPrimary, textSecondary, textHint, textDisabled;
    QColor success, successSurface, warning, warningSurface, danger, dangerSurface, info, infoSurface;
    QColor border, divider, disabled, shadow;

    [[nodiscard]] static const AppPalette &light();
    [[nodiscard]] static const AppPalette &darkPalette();
};
