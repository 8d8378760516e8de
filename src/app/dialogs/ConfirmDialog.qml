pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A question with a confirm and a cancel button. Arguments: title, message, confirmText, cancelText,
// destructive. Answers true on confirm, false on cancel.
AppDialog {
    id: dialog
    objectName: "confirmDialog"
    title: dialog.args.title || ""

    AppText {
        width: parent.width
        wrapMode: Text.WordWrap
        text: dialog.args.message || ""
        textStyle: AppTypography.bodyMedium
    }

    actions: [
        AppButton {
            objectName: "confirmButton"
            kind: dialog.args.destructive ? "danger" : "filled"
            text: dialog.args.confirmText || "Ya"
            onClicked: dialog.answered(true)
        },
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: dialog.args.cancelText || "Batal"
            onClicked: dialog.answered(false)
        }
    ]
}
