pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Buttons of the theme. kind: "filled" (brand colour), "outlined" (brand outline), "text" (lower, no fill),
// "danger" or "success" (filled in that colour) or "dangerText" (a text button in the danger colour).
// Space, Enter and the accessibility press action click it.
Button {
    id: button
    property string kind: "filled"
    property string iconName: ""
    property real iconSize: AppMetrics.iconSizeSmall
    property bool busy: false
    // Busy buttons show only the spinner, unless the label says what is happening ("Memproses...").
    property bool busyKeepsLabel: false
    readonly property bool filled: kind === "filled" || kind === "danger" || kind === "success"
    readonly property bool textKind: kind === "text" || kind === "dangerText"
    readonly property color fillColor: kind === "danger" ? AppColors.danger
                                      : kind === "success" ? AppColors.success : AppColors.primary
    readonly property color labelColor: !enabled ? AppColors.textDisabled
                                       : kind === "danger" || kind === "success" ? "white"
                                       : kind === "dangerText" ? AppColors.danger
                                       : filled ? AppColors.onPrimary : AppColors.primaryDark

    // Runs the button as a click would; a disabled (or busy) button does nothing.
    function activate() {
        if (button.enabled)
            button.clicked();
    }

    implicitHeight: textKind ? AppMetrics.textButtonHeight : AppMetrics.buttonHeight
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: textKind ? AppMetrics.textButtonPaddingH : AppMetrics.buttonPaddingH
    rightPadding: leftPadding
    topPadding: textKind ? AppMetrics.textButtonPaddingV : AppMetrics.buttonPaddingV
    bottomPadding: topPadding
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: button.text
    Accessible.onPressAction: button.activate()
    Keys.onReturnPressed: button.activate()
    Keys.onEnterPressed: button.activate()

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: AppMetrics.gapSmall
            AppBusyIndicator {
                visible: button.busy
                running: button.busy
                width: AppMetrics.iconSizeSmall
                height: AppMetrics.iconSizeSmall
                // A busy button is disabled, but its spinner must still read as work in progress.
                color: button.enabled ? button.labelColor : AppColors.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
            AppIcon {
                visible: button.iconName.length > 0 && !button.busy
                name: button.iconName
                size: button.iconSize
                color: button.labelColor
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                // While busy the spinner replaces the label.
                visible: !button.busy || button.busyKeepsLabel
                text: button.text
                textStyle: button.textKind ? AppTypography.labelLarge : AppTypography.button
                color: button.labelColor
                Accessible.ignored: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        implicitWidth: 64
        implicitHeight: button.implicitHeight
        radius: button.textKind ? AppMetrics.radiusSmall : AppMetrics.radiusControl
        color: button.filled ? (button.enabled ? button.fillColor : AppColors.disabled) : "transparent"
        border.width: button.kind === "outlined" ? AppMetrics.outlineButton : 0
        border.color: button.enabled ? AppColors.primary : AppColors.disabled
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.filled ? AppColors.onPrimary : button.kind === "dangerText" ? AppColors.danger : AppColors.primary
            opacity: button.pressed ? 0.12 : button.hovered ? 0.06 : 0
        }
        FocusRing {
            shown: button.visualFocus
            targetRadius: parent.radius
        }
    }
}
