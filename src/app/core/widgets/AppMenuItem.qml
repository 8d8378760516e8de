pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// One entry of an AppPopupMenu: an optional icon and the text (bodyMedium); `destructive` entries are in
// the danger colour. Enter, Space and the accessibility press action choose it.
MenuItem {
    id: item
    property string iconName: ""
    property bool destructive: false
    readonly property color tone: !enabled ? AppColors.textDisabled
                                 : destructive ? AppColors.danger : AppColors.textPrimary

    // A menu item turns its click into `triggered` by itself: emitting both would run the entry twice
    // (two history screens, two sign-outs).
    function activate() {
        if (item.enabled)
            item.clicked();
    }

    implicitHeight: AppMetrics.textButtonHeight + 4
    leftPadding: AppMetrics.gapLarge
    rightPadding: AppMetrics.gapLarge
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.MenuItem
    Accessible.name: item.text
    Accessible.onPressAction: item.activate()
    Keys.onReturnPressed: item.activate()
    Keys.onEnterPressed: item.activate()

    contentItem: Row {
        spacing: AppMetrics.gapMedium
        AppIcon {
            visible: item.iconName.length > 0
            name: item.iconName
            size: AppMetrics.iconSizeSmall
            color: item.destructive ? item.tone : AppColors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            text: item.text
            textStyle: AppTypography.bodyMedium
            color: item.tone
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
    }
    background: Rectangle {
        color: item.down ? AppColors.alpha(AppColors.primary, 0.10)
              : item.highlighted ? AppColors.alpha(AppColors.primary, 0.06) : "transparent"
        FocusRing {
            anchors.margins: AppMetrics.focusRingGap
            shown: item.visualFocus
            targetRadius: AppMetrics.radiusSmall
        }
    }
}
