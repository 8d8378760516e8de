pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The theme's tooltip: a surfaceAlt box with a border outline, radius 8, padding 12×8, bodySmall text.
ToolTip {
    id: tip
    delay: AppMetrics.toolTipDelayMs
    leftPadding: AppMetrics.tooltipPaddingH
    rightPadding: AppMetrics.tooltipPaddingH
    topPadding: AppMetrics.tooltipPaddingV
    bottomPadding: AppMetrics.tooltipPaddingV
    contentItem: AppText {
        text: tip.text
        textStyle: AppTypography.bodySmall
        color: AppColors.textPrimary
        wrapMode: Text.WordWrap
    }
    background: Rectangle {
        color: AppColors.surfaceAlt
        radius: AppMetrics.radiusSmall
        border.width: AppMetrics.outline
        border.color: AppColors.border
    }
}
