pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A radio button with its text: a ring in the brand colour with a dot when chosen, a border-coloured ring
// otherwise. Radio buttons with the same parent (or ButtonGroup) exclude each other.
RadioButton {
    id: control

    // Chooses it as a tap would, with the same signals; choosing the chosen one changes nothing.
    function activate() {
        if (!control.enabled || control.checked)
            return;
        control.toggle();
        control.toggled();
        control.clicked();
    }

    focusPolicy: Qt.StrongFocus
    spacing: AppMetrics.gapMedium
    padding: AppMetrics.gapTiny
    leftPadding: padding + AppMetrics.radioSize + spacing

    Accessible.role: Accessible.RadioButton
    Accessible.name: control.text
    Accessible.checkable: true
    Accessible.checked: control.checked
    Accessible.onToggleAction: control.activate()
    Accessible.onPressAction: control.activate()
    Keys.onReturnPressed: control.activate()
    Keys.onEnterPressed: control.activate()

    indicator: Rectangle {
        x: control.padding
        y: (control.height - height) / 2
        width: AppMetrics.radioSize
        height: AppMetrics.radioSize
        radius: width / 2
        color: "transparent"
        border.width: AppMetrics.outlineFocused + 0.4
        border.color: !control.enabled ? AppColors.disabled : control.checked ? AppColors.primary : AppColors.border
        Rectangle {
            anchors.centerIn: parent
            width: parent.width / 2
            height: width
            radius: width / 2
            color: control.enabled ? AppColors.primary : AppColors.disabled
            visible: control.checked
        }
        FocusRing {
            shown: control.visualFocus
            targetRadius: parent.radius
        }
    }
    contentItem: AppText {
        text: control.text
        wrapMode: Text.WordWrap
        textStyle: AppTypography.bodyMedium
        color: control.enabled ? AppColors.textPrimary : AppColors.textDisabled
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
