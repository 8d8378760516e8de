pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A small minus or plus beside a cart line's quantity: an icon on a brand-tinted square, named by its
// tooltip ("Kurangi", "Tambah"), worked by Space, Enter and the accessibility press action.
ToolButton {
    id: qty
    property string iconName: ""
    property string tooltip: ""
    property real iconSize: 18
    property real radius: AppMetrics.radiusSmall

    function activate() {
        if (qty.enabled)
            qty.clicked();
    }

    implicitWidth: 32
    implicitHeight: 32
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qty.tooltip
    Accessible.onPressAction: qty.activate()
    Keys.onReturnPressed: qty.activate()
    Keys.onEnterPressed: qty.activate()
    AppToolTip {
        text: qty.tooltip
        visible: qty.hovered || qty.visualFocus
    }
    contentItem: AppIcon {
        name: qty.iconName
        size: qty.iconSize
        color: qty.enabled ? AppColors.primaryDark : AppColors.textDisabled
    }
    background: Rectangle {
        radius: qty.radius
        color: !qty.enabled ? AppColors.alpha(AppColors.textDisabled, 0.08)
              : qty.pressed ? AppColors.alpha(AppColors.primary, 0.2) : AppColors.alpha(AppColors.primary, 0.1)
        FocusRing {
            shown: qty.visualFocus
            targetRadius: parent.radius
        }
    }
}
