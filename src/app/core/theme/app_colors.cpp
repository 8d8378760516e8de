/*
 * Hands QML the colours owned by its engine's theme, and announces a palette switch so that
 * bindings read their roles again.
 */
#include "core/theme/app_colors.h"

#include "core/theme/theme_styles.h"

#include <QQmlEngine>
#include <algorithm>

AppColors::AppColors(QObject *parent) : QObject(parent) {}

AppColors *AppColors::create(QQmlEngine *engine, QJSEngine *) {
    AppColors *colors = &ThemeStyles::of(*engine).colors();
    // Keeps the QML engine from deleting an object that the theme owns.
    QQmlEngine::setObjectOwnership(colors, QQmlEngine::CppOwnership);
    return colors;
}

void AppColors::setPalette(const AppPalette &palette) {
    // Palettes are compared and kept by address, so one passed in must outlive its use here.
    if (current == &palette)
        return;
    current = &palette;
    emit paletteChanged();
}

QColor AppColors::alpha(const QColor &color, qreal x) {
    QColor c = color;
    c.setAlphaF(float(std::clamp(x, 0.0, 1.0)));
    return c;
}

QColor AppColors::shadowColor(qreal opacity) const { return alpha(palette().shadow, opacity); }
