pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// "Pembayaran Tunai": the total, the amount received with suggested amounts as chips ("Uang Pas" first
// when it is one of them), "Batal" and "Konfirmasi". The controller decides whether the amount covers the
// total.
AppDialog {
    id: dialog
    objectName: "cashPaymentDialog"
    required property CashPaymentController controller
    title: "Pembayaran Tunai"
    onOpened: receivedField.input.forceActiveFocus()

    Rectangle {
        width: parent.width
        height: totalColumn.implicitHeight + 2 * AppMetrics.gapMedium
        radius: AppMetrics.radiusControl
        color: AppColors.primarySurface
        Column {
            id: totalColumn
            anchors.centerIn: parent
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Total Tagihan"
                textStyle: AppTypography.bodySmall
                color: AppColors.textSecondary
            }
            AppText {
                objectName: "cashTotal"
                anchors.horizontalCenter: parent.horizontalCenter
                text: dialog.controller.totalText
                textStyle: AppTypography.amountLarge
                color: AppColors.primaryDark
                Accessible.role: Accessible.StaticText
                Accessible.name: "Total Tagihan " + text
            }
        }
    }
    AppTextField {
        id: receivedField
        objectName: "cashReceivedField"
        width: parent.width
        label: "Uang Diterima"
        prefixText: "Rp "
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onAccepted: dialog.controller.confirm(receivedField.text)
    }
    Flow {
        width: parent.width
        spacing: AppMetrics.gapSmall
        Repeater {
            model: dialog.controller.chips
            delegate: AppButton {
                id: chip
                required property int index
                required property string label
                required property string digits
                required property bool exact
                objectName: "cashChip" + index
                kind: chip.exact ? "filled" : "outlined"
                implicitHeight: AppMetrics.chipHeight + 8
                text: chip.label
                onClicked: {
                    receivedField.text = chip.digits;
                    receivedField.input.forceActiveFocus();
                }
            }
        }
    }

    actions: [
        AppButton {
            objectName: "confirmCashButton"
            text: "Konfirmasi"
            onClicked: dialog.controller.confirm(receivedField.text)
        },
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Batal"
            onClicked: dialog.close()
        }
    ]
}
