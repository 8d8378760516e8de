pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The floating action button: brand colour with onPrimary icon (and label when it has text), radius 16,
// lifted by 2 at rest, 3 when focused or hovered, 4 when pressed. Its accessible name is its text, or its
// tooltip when it shows only an icon.
Button {
    id: fab
    property string iconName: "add"
    property string tooltip: ""
    readonly property int elevation: pressed ? 4 : (hovered || visualFocus) ? 3 : 2

    function activate() {
        if (fab.enabled)
            fab.clicked();
    }

    implicitWidth: text.length > 0 ? Math.max(AppMetrics.fabSize, implicitContentWidth + 2 * AppMetrics.gapLarge)
                                   : AppMetrics.fabSize
    implicitHeight: AppMetrics.fabSize
    padding: AppMetrics.gapLarge
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: fab.text.length > 0 ? fab.text : fab.tooltip
    Accessible.onPressAction: fab.activate()
    Keys.onReturnPressed: fab.activate()
    Keys.onEnterPressed: fab.activate()

    AppToolTip {
        text: fab.tooltip
        visible: fab.text.length === 0 && fab.tooltip.length > 0 && (fab.hovered || fab.visualFocus)
    }
    contentItem: Row {
        spacing: AppMetrics.gapSmall
        AppIcon {
            name: fab.iconName
            color: fab.enabled ? AppColors.onPrimary : AppColors.textDisabled
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            visible: fab.text.length > 0
            text: fab.text
            textStyle: AppTypography.button
            color: fab.enabled ? AppColors.onPrimary : AppColors.textDisabled
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
    }
    background: Item {
        // The shadow grows with the elevation: offset and spread follow it.
        Repeater {
            model: 3
            Rectangle {
                required property int index
                x: -index
                y: fab.elevation - index + 1
                width: fab.width + 2 * index
                height: fab.height + 2 * index
                radius: AppMetrics.radiusCard + index
                color: AppColors.shadowColor(0.05 * fab.elevation / (index + 2))
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: AppMetrics.radiusCard
            color: fab.enabled ? AppColors.primary : AppColors.disabled
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: AppColors.onPrimary
                opacity: fab.pressed ? 0.12 : fab.hovered ? 0.06 : 0
            }
            FocusRing {
                shown: fab.visualFocus
                targetRadius: parent.radius
            }
        }
    }
}
