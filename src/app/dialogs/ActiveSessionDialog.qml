import QtQuick
import Kasir

// Warns that the account is active on another device; answers true for "Gunakan di sini".
AppDialog {
    id: dialog
    objectName: "activeSessionDialog"
    width: Math.min(parent ? parent.width - 48 : 420, 420)

    Rectangle {
        width: 52; height: 52; radius: 14
        color: AppColors.warningSurface
        AppIcon { anchors.centerIn: parent; name: "devices"; size: 28; color: AppColors.warning }
    }
    AppText {
        text: "Akun sedang aktif"
        textStyle: AppTypography.titleLarge
        font.weight: Font.Black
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
        height: infoColumn.implicitHeight + 24
        radius: 12
        color: AppColors.surfaceAlt
        border.width: 1
        border.color: AppColors.border
        Column {
            id: infoColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12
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
        spacing: 8
        AppButton {
            objectName: "cancelButton"
            width: (parent.width - 8) / 3
            kind: "outlined"
            text: "Batal"
            onClicked: dialog.answered(false)
        }
        AppButton {
            objectName: "useHereButton"
            width: (parent.width - 8) * 2 / 3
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
        AppIcon { name: row.iconName; size: 20; color: AppColors.textSecondary; anchors.verticalCenter: parent.verticalCenter }
        Column {
            width: row.width - 30
            AppText { text: row.label; textStyle: AppTypography.labelSmall; color: AppColors.textHint }
            AppText {
                width: parent.width
                wrapMode: Text.WrapAnywhere
                text: row.value
                textStyle: AppTypography.bodyMedium
                color: AppColors.textPrimary
            }
        }
    }
}
