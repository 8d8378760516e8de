pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Asks for the second-factor code; answers the trimmed text, or nothing on "Batal".
AppDialog {
    id: dialog
    objectName: "twoFactorDialog"
    title: "Verifikasi 2FA"
    onOpened: codeField.input.forceActiveFocus()

    AppTextField {
        id: codeField
        objectName: "twoFactorCode"
        width: parent.width
        label: "Kode 2FA"
        placeholder: "123456 atau recovery code"
        prefixIcon: "pin"
        onAccepted: dialog.answered(codeField.text.trim())
    }

    actions: [
        AppButton {
            objectName: "verifyButton"
            text: "Verifikasi"
            onClicked: dialog.answered(codeField.text.trim())
        },
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Batal"
            onClicked: dialog.close()
        }
    ]
}
