pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// An on/off switch with its text before it: on, a white thumb on a brand-coloured track; off, a
// textSecondary thumb on a disabled-coloured track with a border outline. A check box underneath, so
// assistive tools know it as one (Qt 6.4 gives a Switch the role of a plain button).
CheckBox {
    id: control
    // A second line under the text, also the switch's accessible description.
    property string subtitle: ""

    // Toggles as a tap would, with the same signals.
    function activate() {
        if (!control.enabled)
            return;
        control.toggle();
        control.toggled();
        control.clicked();
    }

    focusPolicy: Qt.StrongFocus
    spacing: AppMetrics.gapMedium
    padding: AppMetrics.gapTiny
    rightPadding: padding + AppMetrics.switchWidth + (text.length > 0 ? spacing : 0)

    Accessible.role: Accessible.CheckBox
    Accessible.name: control.text
    Accessible.description: control.subtitle
    Accessible.checkable: true
    Accessible.checked: control.checked
    Accessible.onToggleAction: control.activate()
    Accessible.onPressAction: control.activate()
    Keys.onReturnPressed: control.activate()
    Keys.onEnterPressed: control.activate()

    indicator: Rectangle {
        x: control.width - width - control.padding
        y: (control.height - height) / 2
        width: AppMetrics.switchWidth
        height: AppMetrics.switchHeight
        radius: height / 2
        color: !control.enabled ? AppColors.disabled : control.checked ? AppColors.primary : AppColors.disabled
        border.width: control.checked ? 0 : AppMetrics.outline
        border.color: AppColors.border
        Behavior on color { ColorAnimation { duration: AppMetrics.pressMs } }
        Rectangle {
            readonly property real trackWidth: AppMetrics.switchWidth
            readonly property real trackHeight: AppMetrics.switchHeight
            width: control.checked ? trackHeight - 8 : trackHeight - 12
            height: width
            radius: width / 2
            x: (trackHeight - width) / 2 + (control.checked ? trackWidth - trackHeight : 0)
            anchors.verticalCenter: parent.verticalCenter
            color: control.checked ? "white" : (control.enabled ? AppColors.textSecondary : AppColors.textDisabled)
            Behavior on x { NumberAnimation { duration: AppMetrics.pressMs; easing.type: Easing.OutCubic } }
        }
        FocusRing {
            shown: control.visualFocus
            targetRadius: parent.radius
        }
    }
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Column {
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            AppText {
                width: parent.width
                text: control.text
                wrapMode: Text.WordWrap
                textStyle: AppTypography.bodyMedium
                color: control.enabled ? AppColors.textPrimary : AppColors.textDisabled
                Accessible.ignored: true
            }
            AppText {
                objectName: "switchSubtitle"
                visible: control.subtitle.length > 0
                width: parent.width
                text: control.subtitle
                wrapMode: Text.WordWrap
                textStyle: AppTypography.bodySmall
                color: control.enabled ? AppColors.textSecondary : AppColors.textDisabled
                Accessible.ignored: true
            }
        }
    }
}
