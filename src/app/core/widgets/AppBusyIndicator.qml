pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

BusyIndicator {
    id: busy
    implicitWidth: 24
    implicitHeight: 24
    property color color: AppColors.primary
    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: Math.max(2, busy.width / 10)
            border.color: AppColors.alpha(busy.color, 0.25)
        }
        Rectangle {
            width: Math.max(2, busy.width / 10) * 1.6
            height: width
            radius: width / 2
            color: busy.color
            x: busy.width / 2 - width / 2 + (busy.width / 2 - width / 2) * Math.cos(angle)
            y: busy.height / 2 - height / 2 + (busy.height / 2 - height / 2) * Math.sin(angle)
            property real angle
            NumberAnimation on angle {
                running: busy.running && busy.visible
                from: 0
                to: Math.PI * 2
                duration: 900
                loops: Animation.Infinite
            }
        }
    }
}
