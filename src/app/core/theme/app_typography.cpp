/*
 * Computes each text role when it is read, from the palette that the colours object holds at that
 * moment, so no style is cached here. A palette change is passed on as stylesChanged, which makes
 * QML bindings read the roles again. QML does not construct this type itself: the factory hands
 * out the instance inside the engine's ThemeStyles. The role getters differ only in the values
 * they give to base.
 */
#include "core/theme/app_typography.h"

#include "core/theme/app_colors.h"
#include "core/theme/theme_styles.h"

#include <QQmlEngine>

// Only a reference is kept, so the colours must outlive this object; ThemeStyles ensures that by
// declaring its colours before its text styles.
AppTypography::AppTypography(const AppColors &colors, QObject *parent) : QObject(parent), colors(colors) {
    connect(&colors, &AppColors::paletteChanged, this, &AppTypography::stylesChanged);
}

AppTypography *AppTypography::create(QQmlEngine *engine, QJSEngine *) {
    AppTypography *typography = &ThemeStyles::of(*engine).typography();
    // The instance is a member of ThemeStyles and not a heap object of its own, so the engine must
    // never delete it.
    QQmlEngine::setObjectOwnership(typography, QQmlEngine::CppOwnership);
    return typography;
}

TextStyle AppTypography::base(const QColor &color, int weight, qreal height, qreal size, qreal letterSpacing,
                              bool tabular) {
    TextStyle style;
    QFont font; // the platform's default family
    // Pixel sizes are whole numbers, so a fraction would be cut off here while style.size kept it.
    font.setPixelSize(int(size));
    font.setWeight(QFont::Weight(weight));
    // Absolute spacing is in pixels: amountLarge passes -0.5 and draws its digits half a pixel
    // closer together.
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    // QFont::setFeature exists only from Qt 6.7 on, hence the version check.
    if (tabular)
        font.setFeature(QFont::Tag("tnum"), 1);
#else
    Q_UNUSED(tabular) // DejaVu and Segoe UI digits are tabular already
#endif
    style.font = font;
    style.color = color;
    // QFont carries no line height, so the factor travels beside it: 44 at 1.15 gives lines of
    // 50.6 pixels.
    style.lineHeight = height;
    style.size = size;
    style.weight = weight;
    return style;
}

TextStyle AppTypography::displayLarge() const { return base(colors.palette().textPrimary, 700, 1.15, 44, 0, false); }
TextStyle AppTypography::displayMedium() const { return base(colors.palette().textPrimary, 700, 1.18, 36, 0, false); }
TextStyle AppTypography::displaySmall() const { return base(colors.palette().textPrimary, 700, 1.2, 32, 0, false); }
TextStyle AppTypography::headlineLarge() const { return base(colors.palette().textPrimary, 700, 1.22, 28, 0, false); }
TextStyle AppTypography::headlineMedium() const { return base(colors.palette().textPrimary, 700, 1.25, 24, 0, false); }
TextStyle AppTypography::headlineSmall() const { return base(colors.palette().textPrimary, 600, 1.28, 22, 0, false); }
TextStyle AppTypography::titleLarge() const { return base(colors.palette().textPrimary, 600, 1.3, 18, 0, false); }
TextStyle AppTypography::titleMedium() const { return base(colors.palette().textPrimary, 600, 1.32, 16, 0, false); }
TextStyle AppTypography::titleSmall() const { return base(colors.palette().textPrimary, 600, 1.34, 14, 0, false); }
TextStyle AppTypography::bodyLarge() const { return base(colors.palette().textPrimary, 400, 1.45, 16, 0, false); }
TextStyle AppTypography::bodyMedium() const { return base(colors.palette().textSecondary, 400, 1.45, 14, 0, false); }
TextStyle AppTypography::bodySmall() const { return base(colors.palette().textSecondary, 400, 1.4, 12, 0, false); }
TextStyle AppTypography::labelLarge() const { return base(colors.palette().textPrimary, 600, 1.2, 14, 0, false); }
TextStyle AppTypography::labelMedium() const { return base(colors.palette().textSecondary, 600, 1.2, 12, 0, false); }
TextStyle AppTypography::labelSmall() const { return base(colors.palette().textHint, 500, 1.2, 11, 0, false); }
// The three amount roles ask for tabular figures, so digits of equal width line up in a column.
TextStyle AppTypography::amountSmall() const { return base(colors.palette().primaryDark, 600, 1.2, 14, 0, true); }
TextStyle AppTypography::amountMedium() const { return base(colors.palette().textPrimary, 700, 1.2, 18, 0, true); }
TextStyle AppTypography::amountLarge() const { return base(colors.palette().textPrimary, 800, 1.15, 28, -0.5, true); }
TextStyle AppTypography::error() const { return base(colors.palette().danger, 500, 1.3, 12, 0, false); }
TextStyle AppTypography::hint() const { return base(colors.palette().textHint, 400, 1.3, 14, 0, false); }
// The colour comes from AppColors directly, not from the palette as in the other roles.
TextStyle AppTypography::button() const { return base(AppColors::onPrimary(), 700, 1.2, 16, 0.2, false); }
