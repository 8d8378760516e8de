pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A filter chip: a pill that toggles on and off on its own, a check box to assistive tools. Selected chips
// are tinted in the brand colours; no check mark. For one choice out of several use AppChoiceChip.
CheckBox {
    id: chip
    property string iconName: ""

    // Toggles as a tap would, with the same signals.
    function activate() {
        if (!chip.enabled)
            return;
        chip.toggle();
        chip.toggled();
        chip.clicked();
    }

    focusPolicy: Qt.StrongFocus
    implicitHeight: AppMetrics.chipHeight
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: AppMetrics.chipPaddingH
    rightPadding: AppMetrics.chipPaddingH
    topPadding: AppMetrics.chipPaddingV
    bottomPadding: AppMetrics.chipPaddingV

    Accessible.role: Accessible.CheckBox
    Accessible.name: chip.text
    Accessible.checkable: true
    Accessible.checked: chip.checked
    Accessible.onToggleAction: chip.activate()
    Accessible.onPressAction: chip.activate()
    Keys.onReturnPressed: chip.activate()
    Keys.onEnterPressed: chip.activate()

    indicator: null
    contentItem: ChipLabel {
        control: chip
        iconName: chip.iconName
    }
    background: ChipFace {
        control: chip
    }
}
