pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The small round pin button over a product card: a filled pin when pinned, an outlined one otherwise.
AbstractButton {
    id: button
    property bool pinned: false
    readonly property string tooltip: pinned ? "Lepas pinned" : "Pin produk"
    implicitWidth: 30
    implicitHeight: 30
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: button.tooltip
    Accessible.onPressAction: button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    AppToolTip {
        text: button.tooltip
        visible: button.hovered || button.visualFocus
    }
    contentItem: AppIcon {
        name: button.pinned ? "push_pin" : "push_pin_outline"
        size: 16
        color: button.pinned ? AppColors.primary : AppColors.textSecondary
    }
    background: Rectangle {
        radius: width / 2
        color: AppColors.surface
        border.width: button.pinned ? 0 : 1
        border.color: AppColors.border
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 1
            z: -1
            radius: parent.radius
            color: AppColors.shadowColor(0.12)
        }
        FocusRing {
            shown: button.visualFocus
            targetRadius: parent.radius
        }
    }
}
