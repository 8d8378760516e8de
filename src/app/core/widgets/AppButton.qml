import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Buttons of the theme. kind: "filled" (primary, 48 high, radius 12), "outlined" (primary outline 1.2),
// "text" (40 high, radius 8), "danger" (filled in the danger colour).
Button {
    id: button
    property string kind: "filled"
    property string iconName: ""
    property real iconSize: 20
    property bool busy: false
    readonly property bool filled: kind === "filled" || kind === "danger"
    readonly property color fillColor: kind === "danger" ? AppColors.danger : AppColors.primary
    readonly property color labelColor: !enabled ? AppColors.textDisabled
                                       : kind === "danger" ? "white"
                                       : filled ? AppColors.onPrimary : AppColors.primaryDark

    implicitHeight: kind === "text" ? 40 : 48
    leftPadding: kind === "text" ? 12 : 24
    rightPadding: leftPadding
    topPadding: kind === "text" ? 8 : 12
    bottomPadding: topPadding
    focusPolicy: Qt.StrongFocus

    contentItem: Item {
        implicitWidth: contentRow.implicitWidth
        implicitHeight: contentRow.implicitHeight
        Row {
            id: contentRow
            anchors.centerIn: parent
            spacing: 8
            AppBusyIndicator {
                visible: button.busy
                running: button.busy
                width: 20
                height: 20
                color: button.labelColor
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
                visible: !button.busy
                text: button.text
                textStyle: button.kind === "text" ? AppTypography.labelLarge : AppTypography.button
                color: button.labelColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        implicitWidth: 64
        implicitHeight: button.implicitHeight
        radius: button.kind === "text" ? 8 : 12
        color: button.filled ? (button.enabled ? button.fillColor : AppColors.disabled) : "transparent"
        border.width: button.kind === "outlined" ? 1.2 : (button.visualFocus ? 2 : 0)
        border.color: button.kind === "outlined" ? (button.enabled ? AppColors.primary : AppColors.disabled)
                                                 : AppColors.primaryDark
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.filled ? AppColors.onPrimary : AppColors.primary
            opacity: button.pressed ? 0.12 : button.hovered ? 0.06 : 0
        }
    }
}
