pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A warning with one "OK". Arguments: title, message.
AppDialog {
    id: dialog
    objectName: "warningDialog"
    title: dialog.args.title || "Peringatan"
    onOpened: okButton.forceActiveFocus()

    Row {
        width: parent.width
        spacing: AppMetrics.gapMedium
        AppIcon {
            name: "warning_amber"
            color: AppColors.warning
        }
        AppText {
            width: parent.width - AppMetrics.iconSize - parent.spacing
            wrapMode: Text.WordWrap
            text: dialog.args.message || ""
            textStyle: AppTypography.bodyMedium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    actions: [
        AppButton {
            id: okButton
            objectName: "okButton"
            text: "OK"
            onClicked: dialog.answered(true)
        }
    ]
}
