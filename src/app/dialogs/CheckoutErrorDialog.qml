pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// "Checkout Gagal" with the reason. When the reason is about the cash session, the first button opens one
// (answers true); "Tutup" closes without an answer. The cart stays as it is.
AppDialog {
    id: dialog
    objectName: "checkoutErrorDialog"
    title: "Checkout Gagal"

    Row {
        width: parent.width
        spacing: AppMetrics.gapMedium
        AppIcon {
            name: "error_outline"
            color: AppColors.danger
        }
        AppText {
            objectName: "checkoutErrorMessage"
            width: parent.width - AppMetrics.iconSize - parent.spacing
            wrapMode: Text.WordWrap
            text: dialog.args.message || ""
            textStyle: AppTypography.bodyMedium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The action row puts its first entry on the right: declared last, "Buka Kasir Sekarang" stands first
    // from the left and "Tutup" last.
    actions: [
        AppButton {
            objectName: "closeButton"
            kind: dialog.args.offerOpenSession ? "text" : "filled"
            text: "Tutup"
            onClicked: dialog.close()
        },
        AppButton {
            objectName: "openSessionButton"
            visible: dialog.args.offerOpenSession === true
            text: "Buka Kasir Sekarang"
            onClicked: dialog.answered(true)
        }
    ]
}
