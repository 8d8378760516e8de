pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A pill-shaped chip. kind "filter": toggles on and off on its own (a check box to assistive tools);
// kind "choice": one of a group, chosen by a tap (a radio button). Selected chips are tinted in the brand
// colours; no check mark.
AbstractButton {
    id: chip
    property string kind: "filter"
    property string iconName: ""
    readonly property bool choice: kind === "choice"

    // Runs the chip as a tap would; choosing the chosen choice chip changes nothing.
    function activate() {
        if (!chip.enabled || (chip.choice && chip.checked))
            return;
        chip.toggle();
        chip.toggled();
        chip.clicked();
    }

    checkable: true
    autoExclusive: choice
    focusPolicy: Qt.StrongFocus
    implicitHeight: AppMetrics.chipHeight
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: AppMetrics.chipPaddingH
    rightPadding: AppMetrics.chipPaddingH
    topPadding: AppMetrics.chipPaddingV
    bottomPadding: AppMetrics.chipPaddingV

    Accessible.role: chip.choice ? Accessible.RadioButton : Accessible.CheckBox
    Accessible.name: chip.text
    Accessible.checkable: true
    Accessible.checked: chip.checked
    Accessible.onToggleAction: chip.activate()
    Accessible.onPressAction: chip.activate()
    Keys.onReturnPressed: chip.activate()
    Keys.onEnterPressed: chip.activate()

    contentItem: Row {
        spacing: AppMetrics.gapTiny + 2
        AppIcon {
            visible: chip.iconName.length > 0
            name: chip.iconName
            size: 16
            color: chip.checked ? AppColors.primaryDark : AppColors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            text: chip.text
            textStyle: AppTypography.labelMedium
            font.weight: chip.checked ? Font.Bold : Font.DemiBold
            color: !chip.enabled ? AppColors.textDisabled : chip.checked ? AppColors.primaryDark : AppColors.textPrimary
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: height / 2
        color: !chip.enabled ? AppColors.disabled : chip.checked ? AppColors.primarySurface : AppColors.surfaceAlt
        border.width: AppMetrics.outline
        border.color: AppColors.border
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppColors.primary
            opacity: chip.pressed ? 0.10 : chip.hovered ? 0.06 : 0
        }
        FocusRing {
            shown: chip.visualFocus
            targetRadius: parent.radius
        }
    }
}
