pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// The payment method sheet: the total and two choices, cash and QRIS; the controller closes it with the
// choice, or keeps it open and says why QRIS cannot be used offline.
AppDialog {
    id: dialog
    objectName: "paymentMethodSheet"
    required property PaymentSheetController controller
    title: "Pilih Pembayaran"
    onOpened: cashTile.forceActiveFocus()

    component PaymentOptionTile: AppCardTappable {
        id: tile
        property string icon: ""
        property color tone: AppColors.primary
        property string title: ""
        property string subtitle: ""
        width: parent ? parent.width : 0
        accessibleName: tile.title
        Accessible.description: tile.subtitle
        Row {
            width: parent.width
            spacing: AppMetrics.gapMedium
            Rectangle {
                width: 48
                height: 48
                radius: AppMetrics.radiusControl
                color: AppColors.alpha(tile.tone, 0.12)
                AppIcon {
                    anchors.centerIn: parent
                    name: tile.icon
                    color: tile.tone
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 48 - 24 - 2 * parent.spacing
                spacing: 2
                AppText {
                    width: parent.width
                    text: tile.title
                    textStyle: AppTypography.titleSmall
                    font.weight: Font.Bold
                    Accessible.ignored: true
                }
                AppText {
                    width: parent.width
                    text: tile.subtitle
                    textStyle: AppTypography.bodySmall
                    color: AppColors.textSecondary
                    wrapMode: Text.WordWrap
                    Accessible.ignored: true
                }
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
                color: AppColors.textSecondary
            }
        }
    }

    AppText {
        objectName: "paymentTotal"
        width: parent.width
        text: dialog.controller.totalText
        textStyle: AppTypography.titleMedium
        font.weight: Font.Bold
        color: AppColors.primaryDark
    }
    PaymentOptionTile {
        id: cashTile
        objectName: "cashOption"
        icon: "payments"
        tone: AppColors.success
        title: "Tunai (Cash)"
        subtitle: "Bayar dengan uang fisik"
        onTapped: dialog.controller.chooseCash()
    }
    PaymentOptionTile {
        objectName: "qrisOption"
        icon: "qr_code_2"
        tone: AppColors.info
        title: "QRIS / Transfer"
        subtitle: "Bayar via QRIS atau transfer bank"
        onTapped: dialog.controller.chooseQris()
    }
}
