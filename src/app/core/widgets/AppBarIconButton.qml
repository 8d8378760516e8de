import QtQuick
import QtQuick.Controls.Basic
import Kasir

// An icon button for app bars, with a tooltip.
ToolButton {
    id: button
    property string iconName: ""
    property string tooltip: ""
    property color iconColor: AppColors.textPrimary
    implicitWidth: 40
    implicitHeight: 40
    Accessible.name: tooltip
    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.text: tooltip
    ToolTip.delay: 500
    contentItem: AppIcon {
        name: button.iconName
        size: 24
        color: button.enabled ? button.iconColor : AppColors.textDisabled
    }
    background: Rectangle {
        radius: 20
        color: button.pressed ? AppColors.alpha(AppColors.primary, 0.12)
              : (button.hovered || button.visualFocus) ? AppColors.alpha(AppColors.primary, 0.08) : "transparent"
    }
}
