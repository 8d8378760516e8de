pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// "Buka Kasir": the opening balance of the cash drawer. Only an amount above 0 closes it.
AppDialog {
    id: dialog
    objectName: "openingBalanceDialog"
    required property AmountController controller
    title: dialog.controller.title
    onOpened: amountField.input.forceActiveFocus()

    AppText {
        width: parent.width
        wrapMode: Text.WordWrap
        text: dialog.controller.message
        textStyle: AppTypography.bodyMedium
    }
    AppTextField {
        id: amountField
        objectName: "openingBalanceField"
        width: parent.width
        label: dialog.controller.fieldLabel
        placeholder: "Modal awal"
        prefixText: "Rp "
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onAccepted: dialog.controller.submit(amountField.text)
    }

    actions: [
        AppButton {
            objectName: "openSessionButton"
            text: dialog.controller.confirmText
            onClicked: dialog.controller.submit(amountField.text)
        },
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Batal"
            onClicked: dialog.close()
        }
    ]
}
