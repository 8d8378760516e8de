#include "core/theme/app_colors.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_typography.h"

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
    for (const Row row : {Row{1.5, 255}, Row{-1, 0}, Row{1, 255}, Row{0, 0}, Row{0.5, 128}}) {
        const QColor c = AppColors::alpha(half, row.x);
        EXPECT_EQ(c.alpha(), row.alpha) << row.x;
        EXPECT_EQ(c.rgb() & 0xFFFFFF, 0x123456u) << "colour channels stay";
    }
}

TEST(AppColorsPalette, switchingThePaletteChangesRolesAndTextStyles) {
    AppColors::setPalette(AppPalette::light());
    EXPECT_EQ(AppColors::instance().background().rgba(), 0xFFF7F9FAu);
    EXPECT_EQ(AppTypography::bodyMedium().color.rgba(), 0xFF5B6670u);
    AppColors::setPalette(AppPalette::darkPalette());
    EXPECT_EQ(AppColors::instance().background().rgba(), 0xFF0E1316u);
    EXPECT_EQ(AppTypography::titleLarge().color.rgba(), 0xFFF2F6F8u);
    EXPECT_EQ(AppTypography::amountSmall().color.rgba(), 0xFF5FE6D0u);
    // The brand colour and the colour on it are the same in both palettes.
    EXPECT_EQ(AppColors::primary().rgba(), 0xFF00D4B2u);
    EXPECT_EQ(AppTypography::button().color.rgba(), 0xFF003731u);
    AppColors::setPalette(AppPalette::light());
}

