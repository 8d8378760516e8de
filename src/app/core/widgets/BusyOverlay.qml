pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Work in progress over a part of a screen (a sale being recorded, a print, a receipt being fetched): a
// dimming layer that takes every tap and hover, so nothing under it reacts, with a white progress ring; with
// a message, a small card holding the ring and the message instead. Assistive tools meet it as a busy
// indicator named by its message.
Rectangle {
    id: overlay
    property string message: ""
    color: AppColors.busyOverlay
    Accessible.role: Accessible.Indicator
    Accessible.name: overlay.message

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
    AppBusyIndicator {
        visible: overlay.message.length === 0
        running: overlay.visible && visible
        anchors.centerIn: parent
        width: 40
        height: 40
        color: "white"
    }
    AppCard {
        visible: overlay.message.length > 0
        anchors.centerIn: parent
        width: messageRow.implicitWidth + 2 * AppMetrics.gapHuge
        padding: AppMetrics.gapLarge
        Row {
            id: messageRow
            spacing: AppMetrics.gapMedium
            AppBusyIndicator {
                width: 24
                height: 24
                running: overlay.visible && parent.visible
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: overlay.message
                textStyle: AppTypography.bodyMedium
                Accessible.ignored: true
            }
        }
    }
}
