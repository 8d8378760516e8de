pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// "Sesi Kasir": one amount for both actions, the opening balance or the cash counted at closing.
AppDialog {
    id: dialog
    objectName: "cashSessionDialog"
    required property CashSessionController controller
    title: "Sesi Kasir"
    onOpened: amountField.input.forceActiveFocus()

    AppText {
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Masukkan nominal uang laci (Modal Awal / Uang Akhir):"
        textStyle: AppTypography.bodyMedium
    }
    AppTextField {
        id: amountField
        objectName: "cashSessionAmount"
        width: parent.width
        placeholder: "Nominal uang laci"
        prefixText: "Rp "
        inputMethodHints: Qt.ImhFormattedNumbersOnly
    }

    Row {
        width: parent.width
        spacing: AppMetrics.gapSmall
        AppButton {
            objectName: "openSessionButton"
            width: (parent.width - parent.spacing) / 2
            kind: "success"
            text: "Buka Kasir"
            iconName: "lock_open"
            onClicked: dialog.controller.open(amountField.text)
        }
        AppButton {
            objectName: "closeSessionButton"
            width: (parent.width - parent.spacing) / 2
            kind: "danger"
            text: "Tutup Kasir"
            iconName: "lock"
            onClicked: dialog.controller.close(amountField.text)
        }
    }

    actions: [
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Batal"
            onClicked: dialog.close()
        }
    ]
}
