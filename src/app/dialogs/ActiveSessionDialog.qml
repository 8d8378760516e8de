pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Warns that the account is active on another device; answers true for "Gunakan di sini".
AppDialog {
    id: dialog
    objectName: "activeSessionDialog"
    width: Math.min(parent ? parent.width - 48 : 420, 420)

    IconBadge {
        size: 52
        iconSize: 28
        iconName: "devices"
        color: AppColors.warningSurface
        iconColor: AppColors.warning
    }
    AppText {
        text: "Akun sedang aktif"
        textStyle: AppTypography.titleLarge
        font.weight: Font.Black
        Accessible.role: Accessible.Heading
    }
    AppText {
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Akun ini sedang dipakai di perangkat lain. Pindahkan sesi hanya jika Anda yakin."
        textStyle: AppTypography.bodyMedium
        color: AppColors.textSecondary
    }
    Rectangle {
        width: parent.width
        height: infoColumn.implicitHeight + 2 * AppMetrics.gapMedium
        radius: AppMetrics.radiusControl
        color: AppColors.surfaceAlt
        border.width: AppMetrics.outline
        border.color: AppColors.border
        Column {
            id: infoColumn
            x: AppMetrics.gapMedium
            y: AppMetrics.gapMedium
            width: parent.width - 2 * AppMetrics.gapMedium
            spacing: AppMetrics.gapMedium
            InfoRow {
                iconName: "computer"
                label: "Perangkat"
                value: dialog.args.deviceName || ""
            }
            InfoRow {
                objectName: "lastSeenRow"
                visible: dialog.args.lastSeen !== undefined
                iconName: "schedule"
                label: "Terakhir aktif"
                value: dialog.args.lastSeen || ""
            }
        }
    }
    Row {
        width: parent.width
        spacing: AppMetrics.gapSmall
        AppButton {
            objectName: "cancelButton"
            width: (parent.width - parent.spacing) / 3
            kind: "outlined"
            text: "Batal"
            onClicked: dialog.answered(false)
        }
        AppButton {
            objectName: "useHereButton"
            width: (parent.width - parent.spacing) * 2 / 3
            text: "Gunakan di sini"
            onClicked: dialog.answered(true)
        }
    }

    component InfoRow: Row {
        id: row
        property string iconName
        property string label
        property string value
        spacing: 10
        width: parent ? parent.width : 0
        // One entry for assistive tools: "Perangkat: Windows-…".
        Accessible.role: Accessible.StaticText
        Accessible.name: row.label + ": " + row.value
        AppIcon {
            name: row.iconName
            size: AppMetrics.iconSizeSmall
            color: AppColors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            width: row.width - AppMetrics.iconSizeSmall - row.spacing
            AppText {
                text: row.label
                textStyle: AppTypography.labelSmall
                color: AppColors.textHint
                Accessible.ignored: true
            }
            AppText {
                width: parent.width
                wrapMode: Text.WrapAnywhere
                text: row.value
                textStyle: AppTypography.bodyMedium
                color: AppColors.textPrimary
                Accessible.ignored: true
            }
        }
    }
}
