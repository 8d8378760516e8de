pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// "Tambah Pelanggan": name (required), phone, e-mail and address; saving works offline too.
AppDialog {
    id: dialog
    objectName: "addCustomerDialog"
    required property AddCustomerController controller
    title: "Tambah Pelanggan"
    onOpened: nameField.input.forceActiveFocus()

    AppTextField {
        id: nameField
        objectName: "customerNameField"
        width: parent.width
        label: "Nama Pelanggan"
        prefixIcon: "person"
        enabled: !dialog.controller.saving
    }
    AppTextField {
        id: phoneField
        objectName: "customerPhoneField"
        width: parent.width
        label: "No HP"
        prefixIcon: "phone"
        inputMethodHints: Qt.ImhDialableCharactersOnly
        enabled: !dialog.controller.saving
    }
    AppTextField {
        id: emailField
        objectName: "customerEmailField"
        width: parent.width
        label: "Email (opsional)"
        prefixIcon: "mail"
        inputMethodHints: Qt.ImhEmailCharactersOnly
        enabled: !dialog.controller.saving
    }
    AppTextArea {
        id: addressField
        objectName: "customerAddressField"
        width: parent.width
        label: "Alamat (opsional)"
        prefixIcon: "location_on"
        lines: 2
        enabled: !dialog.controller.saving
    }
    AppText {
        visible: dialog.controller.errorText.length > 0
        width: parent.width
        wrapMode: Text.WordWrap
        text: dialog.controller.errorText
        textStyle: AppTypography.error
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    actions: [
        AppButton {
            objectName: "saveCustomerButton"
            text: "Simpan"
            busy: dialog.controller.saving
            enabled: !dialog.controller.saving
            onClicked: dialog.controller.save(nameField.text, phoneField.text, emailField.text, addressField.text)
        },
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Batal"
            enabled: !dialog.controller.saving
            onClicked: dialog.close()
        }
    ]
}
