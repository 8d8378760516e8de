pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A name for the cart put on hold; answers the trimmed text (empty is fine), or nothing on "Batal".
AppDialog {
    id: dialog
    objectName: "holdCartDialog"
    title: "Simpan Keranjang"
    onOpened: labelField.input.forceActiveFocus()

    AppText {
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Beri nama untuk keranjang ini (opsional):"
        textStyle: AppTypography.bodyMedium
        color: AppColors.textSecondary
    }
    AppTextField {
        id: labelField
        objectName: "holdLabelField"
        width: parent.width
        placeholder: "Contoh: Pelanggan A"
        onAccepted: dialog.answered(labelField.text.trim())
    }

    actions: [
        AppButton {
            objectName: "saveButton"
            text: "Simpan"
            onClicked: dialog.answered(labelField.text.trim())
        },
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Batal"
            onClicked: dialog.close()
        }
    ]
}
