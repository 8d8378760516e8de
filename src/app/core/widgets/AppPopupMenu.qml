pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A popup menu on the surface colour with a border outline and radius 12; its entries are AppMenuItems.
// Open it with popup() at the pointer or open() under the control it belongs to.
Menu {
    id: menu
    topPadding: AppMetrics.gapSmall
    bottomPadding: AppMetrics.gapSmall
    implicitWidth: Math.max(180, contentWidth + leftPadding + rightPadding)
    background: Rectangle {
        implicitWidth: 180
        color: AppColors.surface
        radius: AppMetrics.radiusControl
        border.width: AppMetrics.outline
        border.color: AppColors.border
    }
}
