pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// An icon-only button with a tooltip, as app bars use it. The tooltip is also its accessible name.
ToolButton {
    id: button
    property string iconName: ""
    property string tooltip: ""
    property color iconColor: AppColors.textPrimary

    function activate() {
        if (button.enabled)
            button.clicked();
    }

    implicitWidth: AppMetrics.iconButtonSize
    implicitHeight: AppMetrics.iconButtonSize
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: button.tooltip
    Accessible.onPressAction: button.activate()
    Keys.onReturnPressed: button.activate()
    Keys.onEnterPressed: button.activate()

    AppToolTip {
        text: button.tooltip
        visible: (button.hovered || button.visualFocus) && button.tooltip.length > 0
    }
    contentItem: AppIcon {
        name: button.iconName
        size: AppMetrics.iconSize
        color: button.enabled ? button.iconColor : AppColors.textDisabled
    }
    background: Rectangle {
        radius: width / 2
        color: button.pressed ? AppColors.alpha(AppColors.primary, 0.12)
              : button.hovered ? AppColors.alpha(AppColors.primary, 0.08) : "transparent"
        FocusRing {
            shown: button.visualFocus
            targetRadius: parent.radius
        }
    }
}
