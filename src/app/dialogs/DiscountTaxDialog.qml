pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// The cart's discount in Rupiah and tax rate in percent. "Terapkan" (or Enter in the tax field) hands both
// texts to the controller, which sets them on the cart or says under a field why it refused it.
AppDialog {
    id: dialog
    objectName: "discountTaxDialog"
    required property DiscountTaxController controller
    title: "Diskon & Pajak"
    onOpened: discountField.input.forceActiveFocus()

    AppTextField {
        id: discountField
        objectName: "discountField"
        width: parent.width
        label: "Diskon (Rp)"
        prefixText: "Rp "
        text: dialog.controller.initialDiscount
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        errorText: dialog.controller.discountError
        onAccepted: taxField.input.forceActiveFocus()
    }
    AppTextField {
        id: taxField
        objectName: "taxField"
        width: parent.width
        label: "Pajak / PPN (%)"
        text: dialog.controller.initialTax
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        errorText: dialog.controller.taxError
        onAccepted: dialog.controller.apply(discountField.text, taxField.text)
        suffix: AppText {
            text: "%"
            textStyle: AppTypography.bodyLarge
            color: AppColors.textSecondary
            Accessible.ignored: true
        }
    }

    actions: [
        AppButton {
            objectName: "applyButton"
            text: "Terapkan"
            onClicked: dialog.controller.apply(discountField.text, taxField.text)
        },
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Batal"
            onClicked: dialog.close()
        }
    ]
}
