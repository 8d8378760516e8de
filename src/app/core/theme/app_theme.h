#pragma once

#include "core/theme/app_palette.h"

/// The toolkit-level colour scheme for a palette. Our controls are our own (Basic style), so the scheme
/// is what they and any stock control read their roles from.
struct AppColorScheme {
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface;
    QColor primaryContainer, onPrimaryContainer, secondaryContainer, onSecondaryContainer;
    QColor errorContainer, onErrorContainer, surfaceContainerHighest, onSurfaceVariant;
    QColor outline, outlineVariant, shadow, scrim, inverseSurface, onInverseSurface, inversePrimary;
    bool dark = false;
};

class AppTheme {
public:
    [[nodiscard]] static AppColorScheme colorSchemeFor(const AppPalette &palette, bool dark);
    /// Builds the scheme of a palette and makes that palette the current one first.
    [[nodiscard]] static AppColorScheme build(const AppPalette &palette, bool dark);
    [[nodiscard]] static AppColorScheme light() { return build(AppPalette::light(), false); }
    [[nodiscard]] static AppColorScheme dark() { return build(AppPalette::darkPalette(), true); }
};
