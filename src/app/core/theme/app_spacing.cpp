/*
 * Sizes are chosen by testing the widest breakpoint first, so a width of 800 gives four columns
 * but a padding of 24.
 */
#include "core/theme/app_spacing.h"

#include <QQmlEngine>

AppSpacing *AppSpacing::create(QQmlEngine *, QJSEngine *) {
    static AppSpacing spacing;
    // The object is a function static, so the engine must not delete it.
    QQmlEngine::setObjectOwnership(&spacing, QQmlEngine::CppOwnership);
    return &spacing;
}

int AppSpacing::screenPadding(qreal width) {
    if (width >= 1024)
        return 32;
    if (width >= 600)
        return 24;
    return 16;
}

int AppSpacing::productGridColumns(qreal width) {
    if (width >= 1024)
        return 5;
    if (width >= 800)
        return 4;
    if (width >= 600)
        return 3;
    return 2;
}

int AppSpacing::productGridGap(qreal width) { return width >= 600 ? 16 : 12; }
