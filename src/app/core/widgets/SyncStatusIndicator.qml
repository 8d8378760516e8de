pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The sync status pill of the catalogue's app bar: online or not, sales waiting or failed. Tapping it
// synchronises now or opens the failed sales.
AbstractButton {
    id: pill
    property bool showLabel: false

    SyncStatusIndicatorState {
        id: state
        services: App
        showLabel: pill.showLabel
    }

    implicitHeight: 32
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: AppMetrics.gapMedium
    rightPadding: AppMetrics.gapMedium
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: state.tooltip
    Accessible.onPressAction: state.tap()
    Keys.onReturnPressed: state.tap()
    Keys.onEnterPressed: state.tap()
    onClicked: state.tap()

    AppToolTip {
        text: state.tooltip
        visible: pill.hovered || pill.visualFocus
    }
    contentItem: Row {
        spacing: AppMetrics.gapTiny
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: !state.syncing
            name: state.icon
            size: 18
            color: state.color
        }
        AppBusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            visible: state.syncing
            running: state.syncing
            width: 16
            height: 16
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            visible: state.showLabel
            text: state.label
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: state.color
        }
    }
    background: Rectangle {
        radius: 20
        color: AppColors.alpha(state.color, 0.10)
        border.width: 1
        border.color: AppColors.alpha(state.color, 0.35)
        FocusRing {
            shown: pill.visualFocus
            targetRadius: parent.radius
        }
    }
}
