pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A choice chip: one of a group of pills (siblings, or a ButtonGroup) of which one is chosen, a radio
// button to assistive tools. Looks like AppChip.
RadioButton {
    id: chip
    property string iconName: ""

    // Chooses it as a tap would; choosing the chosen one changes nothing.
    function activate() {
        if (!chip.enabled || chip.checked)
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

    Accessible.role: Accessible.RadioButton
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
