pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// "Habis" in the danger colours, "Stok <n>" in warning (1 to 5) or success colours (above 5): a pill with
// an outline in its text colour at 25 %.
Rectangle {
    id: badge
    property string text: ""
    property int level: 2 // 0 out of stock, 1 low, 2 plenty
    readonly property color tone: level === 0 ? AppColors.danger : level === 1 ? AppColors.warning : AppColors.success
    implicitWidth: label.implicitWidth + 2 * AppMetrics.gapSmall
    implicitHeight: label.implicitHeight + AppMetrics.gapTiny
    radius: height / 2
    color: level === 0 ? AppColors.dangerSurface : level === 1 ? AppColors.warningSurface : AppColors.successSurface
    border.width: 1
    border.color: AppColors.alpha(badge.tone, 0.25)
    AppText {
        id: label
        anchors.centerIn: parent
        text: badge.text
        font.pixelSize: 10
        font.bold: true
        color: badge.tone
    }
}
