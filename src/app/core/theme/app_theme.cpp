/*
 * Maps a palette's roles onto the toolkit scheme, taking the primary pair from AppColors instead
 * of the palette passed in.
 */
#include "core/theme/app_theme.h"

#include "core/theme/app_colors.h"

AppColorScheme AppTheme::colorSchemeFor(const AppPalette &p, bool dark) {
    const QColor white(Qt::white);
    AppColorScheme s;
    s.dark = dark;
    s.primary = AppColors::primary();
    s.onPrimary = AppColors::onPrimary();
    s.secondary = p.secondary;
    s.onSecondary = white;
    s.error = p.danger;
    s.onError = white;
    s.surface = p.surface;
    s.onSurface = p.textPrimary;
    s.primaryContainer = p.primarySurface;
    s.onPrimaryContainer = p.primaryDark;
    s.secondaryContainer = p.secondarySurface;
    s.onSecondaryContainer = p.secondary;
    s.errorContainer = p.dangerSurface;
    s.onErrorContainer = p.danger;
    s.surfaceContainerHighest = p.surfaceAlt;
    s.onSurfaceVariant = p.textSecondary;
    s.outline = p.border;
    s.outlineVariant = p.divider;
    s.shadow = p.shadow;
    s.scrim = p.overlay;
    // The inverse pair depends on the mode: dark uses its alternate surface with its normal text
    // colour, light uses its text colour as the surface with white on it.
    s.inverseSurface = dark ? p.surfaceAlt : p.textPrimary;
    s.onInverseSurface = dark ? p.textPrimary : white;
    s.inversePrimary = p.primaryLight;
    return s;
}

AppColorScheme AppTheme::build(const AppPalette &palette, bool dark) {
    // The palette is installed before the mapping, which reads AppColors again.
    AppColors::setPalette(palette);
    return colorSchemeFor(palette, dark);
}
