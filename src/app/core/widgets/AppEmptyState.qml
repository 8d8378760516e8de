pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Centred empty state: a disc with an icon, a title, a message and, only when both the label and an
// action handler are given, an outlined button.
Item {
    id: empty
    property string icon: "inbox"
    property string title: ""
    property string message: ""
    property string actionLabel: ""
    property var action: null
    readonly property bool hasAction: actionLabel.length > 0 && typeof action === "function"
    implicitWidth: column.implicitWidth + 2 * AppMetrics.gapHuge
    implicitHeight: column.implicitHeight + 2 * AppMetrics.gapHuge

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * AppMetrics.gapHuge, 420)
        spacing: 0
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 112
            height: 112
            radius: 56
            color: AppColors.primarySurface
            AppIcon {
                anchors.centerIn: parent
                name: empty.icon
                size: 64
                color: AppColors.primaryDark
            }
        }
        Item { width: 1; height: 20 }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: empty.title
            textStyle: AppTypography.titleMedium
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            color: AppColors.textPrimary
        }
        Item { width: 1; height: AppMetrics.gapTiny }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: empty.message
            textStyle: AppTypography.bodySmall
            color: AppColors.textSecondary
        }
        Item { width: 1; height: AppMetrics.gapLarge; visible: empty.hasAction }
        AppButton {
            objectName: "emptyStateAction"
            visible: empty.hasAction
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "outlined"
            iconName: "add"
            text: empty.actionLabel
            onClicked: empty.action.call(empty)
        }
    }
}
