/*
 * Checks the theme layer from plain numbers up to QML: spacing chosen by width, alpha replacement,
 * the effect of a palette switch on colours and text styles, and the separation of themes between
 * engines. The palette tests build their own ThemeStyles, which start light, so a switch in one
 * test does not reach the next.
 */
#include "core/theme/app_colors.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_typography.h"
#include "core/theme/theme_styles.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>
#include <QSignalSpy>

#include <gtest/gtest.h>

struct WidthRow {
    qreal width;
    int padding;
    int columns;
    int gap;
};

class SpacingByWidth : public ::testing::TestWithParam<WidthRow> {};

TEST_P(SpacingByWidth, followsTheWidthThresholds) {
    const auto &row = GetParam();
    EXPECT_EQ(AppSpacing::screenPadding(row.width), row.padding);
    EXPECT_EQ(AppSpacing::productGridColumns(row.width), row.columns);
    EXPECT_EQ(AppSpacing::productGridGap(row.width), row.gap);
}

// Each threshold is tested on both sides: 1024/1023, 800/799 and 600/599. The column count changes
// at all three, the padding only at 1024 and 600, and the gap only at 600.
INSTANTIATE_TEST_SUITE_P(Thresholds, SpacingByWidth,
                         ::testing::Values(WidthRow{1280, 32, 5, 16}, WidthRow{1024, 32, 5, 16},
                                           WidthRow{1023, 24, 4, 16}, WidthRow{800, 24, 4, 16},
                                           WidthRow{799, 24, 3, 16}, WidthRow{600, 24, 3, 16},
                                           WidthRow{599, 16, 2, 12}, WidthRow{320, 16, 2, 12}));

TEST(AppColorsAlpha, replacesTheAlphaClampedToZeroAndOne) {
    const QColor half = QColor::fromRgba(0x80123456);
    struct Row {
        qreal x;
        int alpha;
    };
    // The alpha is replaced, not multiplied: x = 1 gives 255 although the input has 0x80. For 0.5,
    // 127.5 must round up to 128.
    for (const Row row : {Row{1.5, 255}, Row{-1, 0}, Row{1, 255}, Row{0, 0}, Row{0.5, 128}}) {
        const QColor c = AppColors::alpha(half, row.x);
        EXPECT_EQ(c.alpha(), row.alpha) << row.x;
        // rgb() reports an opaque alpha byte, so the mask leaves only the colour channels to
        // compare.
        EXPECT_EQ(c.rgb() & 0xFFFFFF, 0x123456u) << "colour channels stay";
    }
}

TEST(AppColorsPalette, switchingThePaletteChangesRolesAndTextStyles) {
    ThemeStyles theme;
    // Held by reference, so the checks after the switch read the same live objects.
    const AppColors &colors = theme.colors();
    const AppTypography &text = theme.typography();
    // The spy must exist before the first switch, or the one expected signal would be missed.
    QSignalSpy restyled(&text, &AppTypography::stylesChanged);
    EXPECT_EQ(colors.background().rgba(), 0xFFF7F9FAu) << "light until switched";
    EXPECT_EQ(text.bodyMedium().color.rgba(), 0xFF5B6670u);
    theme.colors().setPalette(AppPalette::darkPalette());
    theme.colors().setPalette(AppPalette::darkPalette());
    EXPECT_EQ(restyled.count(), 1) << "the same palette again is no change";
    EXPECT_TRUE(colors.isDark());
    EXPECT_EQ(colors.background().rgba(), 0xFF0E1316u);
    EXPECT_EQ(text.titleLarge().color.rgba(), 0xFFF2F6F8u);
    EXPECT_EQ(text.amountSmall().color.rgba(), 0xFF5FE6D0u);
    EXPECT_EQ(colors.shadowColor(1.0).rgba(), 0xFF000000u);
    // The brand colour and the colour on it are the same in both palettes.
    EXPECT_EQ(AppColors::primary().rgba(), 0xFF00D4B2u);
    EXPECT_EQ(text.button().color.rgba(), 0xFF003731u);
}

// Each theme keeps its own palette: a test or a tool that switches one leaves every other as it was.
TEST(AppColorsPalette, eachThemeAndEachEngineKeepItsOwnPalette) {
    // Declared before the engine it is attached to, so it is destroyed after that engine.
    ThemeStyles shown;
    ThemeStyles other;
    shown.colors().setPalette(AppPalette::darkPalette());
    EXPECT_FALSE(other.colors().isDark());

    QQmlEngine attached;
    // Attaching comes before the first lookup, because of() gives an engine without a theme one of
    // its own, as the bare engine below shows.
    shown.attachTo(attached);
    EXPECT_EQ(&ThemeStyles::of(attached), &shown);

    // What the views read: the engine's singletons are the attached pair, not ones Qt made on its own.
    attached.addImportPath(QStringLiteral(KASIR_BIN_DIR "/data"));
    QQmlComponent component(&attached);
    // One property reads each singleton, so both halves of the attached pair are covered.
    component.setData("import QtQuick\nimport Kasir\nQtObject {\n"
                      "    property bool dark: AppColors.dark\n"
                      "    property color body: AppTypography.bodyMedium.color\n}\n",
                      QUrl());
    // The caller owns the created object. Declared last, it is deleted before the component and
    // the engine.
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    EXPECT_TRUE(view->property("dark").toBool());
    // Compared with the C++ theme's own value, not a literal, so it holds whatever the dark
    // palette contains.
    EXPECT_EQ(view->property("body").value<QColor>(), shown.typography().bodyMedium().color);

    QQmlEngine bare;
    // Kept by reference, so the address comparison below can tell a reused theme from a second
    // one.
    ThemeStyles &own = ThemeStyles::of(bare);
    EXPECT_NE(&own, &shown);
    EXPECT_EQ(&ThemeStyles::of(bare), &own) << "made once for the engine";
    EXPECT_FALSE(own.colors().isDark());
}
