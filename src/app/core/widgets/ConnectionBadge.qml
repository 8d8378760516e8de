pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Online or offline: a Wi-Fi icon and the word in the success colour, or a crossed-out Wi-Fi icon and
// "Offline" in the danger colour; the tooltip (also its accessible name) says what offline means. Compact
// shows the icon alone, for narrow app bars.
Rectangle {
    id: badge
    property bool online: true
    property bool compact: false
    readonly property color tone: online ? AppColors.success : AppColors.danger
    readonly property string tip: online ? "Online" : "Offline (Mode Lokal)"
    implicitWidth: chipRow.implicitWidth + 2 * (compact ? AppMetrics.gapSmall : AppMetrics.gapMedium)
    implicitHeight: 30
    radius: 12
    color: AppColors.alpha(tone, 0.10)
    border.width: 1
    border.color: tone
    Accessible.role: Accessible.StaticText
    Accessible.name: tip
    HoverHandler { id: hover }
    AppToolTip {
        text: badge.tip
        visible: hover.hovered
    }
    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: AppMetrics.gapTiny
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.online ? "wifi" : "wifi_off"
            size: 16
            color: badge.tone
        }
        AppText {
            visible: !badge.compact
            anchors.verticalCenter: parent.verticalCenter
            text: badge.online ? "Online" : "Offline"
            textStyle: AppTypography.labelMedium
            font.bold: true
            color: badge.tone
            Accessible.ignored: true
        }
    }
}
