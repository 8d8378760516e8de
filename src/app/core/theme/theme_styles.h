#pragma once

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"

#include <QObject>

class QQmlEngine;

/// The colours and text styles of one theme, and how the QML singletons `AppColors` and `AppTypography` of
/// an engine find them. The theme service owns the application's pair and attaches it to every engine that
/// shows its screens, so two roots (two tests, or a test beside a tool) never share a palette. An engine
/// nobody attached a pair to (a test of the shared controls alone) gets a light pair of its own.
class ThemeStyles : public QObject {
    Q_OBJECT
public:
    explicit ThemeStyles(QObject *parent = nullptr);

    [[nodiscard]] AppColors &colors() { return colorSet; }
    [[nodiscard]] const AppColors &colors() const { return colorSet; }
    [[nodiscard]] AppTypography &typography() { return textStyles; }
    [[nodiscard]] const AppTypography &typography() const { return textStyles; }

    /// Makes this pair the one `engine`'s singletons answer; call before loading any QML into it.
    void attachTo(QQmlEngine &engine);
    /// The pair attached to `engine`, or a light one made for it (owned by the engine) when there is none.
    [[nodiscard]] static ThemeStyles &of(QQmlEngine &engine);

private:
    AppColors colorSet;
    AppTypography textStyles{colorSet};
};
