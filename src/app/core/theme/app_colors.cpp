#include "core/theme/app_colors.h"

#include <QQmlEngine>
#include <algorithm>

namespace {
const AppPalette *currentPalette = nullptr;
}

AppColors &AppColors::instance() {
    static AppColors colors;
    return colors;
}

AppColors *AppColors::create(QQmlEngine *, QJSEngine *) {
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

const AppPalette &AppColors::palette() { return currentPalette ? *currentPalette : AppPalette::light(); }

void AppColors::setPalette(const AppPalette &palette) {
    if (currentPalette == &palette)
        return;
    currentPalette = &palette;
    emit instance().paletteChanged();
}

QColor AppColors::alpha(const QColor &color, qreal x) {
    QColor c = color;
    c.setAlphaF(float(std::clamp(x, 0.0, 1.0)));
    return c;
}

QColor AppColors::shadowColor(qreal opacity) { return alpha(palette().shadow, opacity); }
