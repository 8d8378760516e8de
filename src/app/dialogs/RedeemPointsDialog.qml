pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// "Tukar Poin": the points available, the most that can be redeemed and the value of one; the discount is
// shown as the number is typed.
AppDialog {
    id: dialog
    objectName: "redeemPointsDialog"
    required property RedeemPointsController controller
    title: "Tukar Poin"
    onOpened: pointsField.input.forceActiveFocus()

    Repeater {
        model: [dialog.controller.availableText, dialog.controller.maximumText, dialog.controller.rateText]
        delegate: AppText {
            required property string modelData
            text: modelData
            textStyle: AppTypography.bodyMedium
        }
    }
    AppTextField {
        id: pointsField
        objectName: "pointsField"
        width: parent.width
        label: "Jumlah poin"
        text: dialog.controller.initialPoints
        inputMethodHints: Qt.ImhDigitsOnly
        onAccepted: dialog.controller.apply(pointsField.text)
    }
    AppText {
        objectName: "pointsDiscount"
        text: dialog.controller.discountText(pointsField.text)
        textStyle: AppTypography.titleSmall
        font.weight: Font.Bold
        color: AppColors.success
    }

    actions: [
        AppButton {
            objectName: "applyPointsButton"
            text: "Terapkan"
            onClicked: dialog.controller.apply(pointsField.text)
        },
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Batal"
            onClicked: dialog.controller.cancelRedeem()
        }
    ]
}
