pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// The receipt screen's actions along its foot: print on the receipt printer or as a PDF, send by
// WhatsApp, and back to the catalogue.
Rectangle {
    id: actionBar
    required property ReceiptPageState receipt

    // Puts the keyboard on "Selesai & Kembali", the action most often next.
    function focusDone() {
        doneButton.forceActiveFocus();
    }

    height: actions.implicitHeight + 2 * AppMetrics.gapLarge
    color: AppColors.surface
    Rectangle {
        width: parent.width
        height: 1
        color: AppColors.divider
    }
    Column {
        id: actions
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * AppMetrics.gapLarge, 560)
        spacing: AppMetrics.gapMedium
        Row {
            width: parent.width
            spacing: AppMetrics.gapMedium
            AppButton {
                objectName: "printLanButton"
                width: (parent.width - parent.spacing) / 2
                kind: "outlined"
                iconName: "print"
                text: actionBar.receipt.printerButtonText
                enabled: !actionBar.receipt.printing
                onClicked: actionBar.receipt.printLan()
            }
            AppButton {
                objectName: "printPdfButton"
                width: (parent.width - parent.spacing) / 2
                kind: "outlined"
                iconName: "picture_as_pdf"
                text: "PDF"
                enabled: !actionBar.receipt.printing
                onClicked: actionBar.receipt.printPdf()
            }
        }
        AppButton {
            objectName: "whatsAppButton"
            width: parent.width
            kind: "outlined"
            iconName: "send"
            text: "Kirim WhatsApp"
            enabled: !actionBar.receipt.printing
            onClicked: actionBar.receipt.sendWhatsApp()
        }
        AppButton {
            id: doneButton
            objectName: "receiptDoneButton"
            width: parent.width
            iconName: "check"
            text: "Selesai & Kembali"
            enabled: !actionBar.receipt.printing
            onClicked: actionBar.receipt.finish()
        }
    }
}
