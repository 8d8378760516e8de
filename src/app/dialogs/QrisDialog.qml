pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// "Scan QRIS": the QR image (a QR icon while it cannot be loaded), the total, the invoice and "Menunggu
// pembayaran...". Only "Batal" or the payment's own end closes it.
AppDialog {
    id: dialog
    objectName: "qrisDialog"
    required property QrisController controller
    title: "Scan QRIS"
    onOpened: {
        dialog.controller.start();
        cancelButton.forceActiveFocus();
    }

    Item {
        width: parent.width
        height: 220
        Image {
            id: qrImage
            objectName: "qrImage"
            anchors.centerIn: parent
            width: 220
            height: 220
            fillMode: Image.PreserveAspectFit
            source: dialog.controller.qrUrl
            asynchronous: true
            cache: true
            visible: status === Image.Ready
            Accessible.role: Accessible.Graphic
            Accessible.name: "Kode QRIS"
        }
        AppIcon {
            anchors.centerIn: parent
            visible: qrImage.status !== Image.Ready
            name: "qr_code_2"
            size: 200
            color: AppColors.textSecondary
        }
    }
    AppText {
        objectName: "qrisTotal"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: dialog.controller.totalText
        textStyle: AppTypography.titleMedium
        font.weight: Font.Bold
    }
    AppText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: dialog.controller.invoiceText
        textStyle: AppTypography.bodySmall
        color: AppColors.textSecondary
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: AppMetrics.gapSmall
        AppBusyIndicator {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            text: "Menunggu pembayaran..."
            textStyle: AppTypography.bodyMedium
            color: AppColors.textSecondary
        }
    }

    actions: [
        AppButton {
            id: cancelButton
            objectName: "cancelQrisButton"
            kind: "danger"
            text: "Batal"
            onClicked: dialog.controller.cancel()
        }
    ]
}
