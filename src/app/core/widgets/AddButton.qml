pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The square add button of a product card: primary when the product can be added, greyed out otherwise.
AbstractButton {
    id: button
    implicitWidth: 34
    implicitHeight: 34
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: "Tambah ke keranjang"
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()
    AppToolTip {
        text: "Tambah ke keranjang"
        visible: button.hovered || button.visualFocus
    }
    contentItem: AppIcon {
        name: "add"
        size: 20
        color: button.enabled ? AppColors.onPrimary : AppColors.textDisabled
    }
    background: Rectangle {
        radius: 8
        color: button.enabled ? (button.pressed ? AppColors.primaryDark : AppColors.primary) : AppColors.disabled
        FocusRing {
            shown: button.visualFocus
            targetRadius: parent.radius
        }
    }
}
