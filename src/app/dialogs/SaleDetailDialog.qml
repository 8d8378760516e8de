pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// One sale's lines, as a bottom sheet, from its controller. "Cetak Ulang Struk" asks for the receipt again.
// The sheet opens at 72 % of the window and is dragged between 45 % and 95 %; everything in it scrolls as
// one column, so a long sale never hides its total or its buttons.
AppDialog {
    id: dialog
    required property SaleDetailController controller
    objectName: "saleDetailDialog"
    asSheet: true
    sheetShare: 0.72
    sheetMinShare: 0.45
    sheetMaxShare: 0.95
    onOpened: reprintButton.forceActiveFocus()

    Item {
        width: parent.width
        height: header.implicitHeight
        Row {
            id: header
            width: parent.width - closeButton.width
            spacing: AppMetrics.gapMedium
            IconBadge {
                size: 44
                iconName: "receipt_long"
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                AppText {
                    text: "Detail Transaksi"
                    textStyle: AppTypography.labelSmall
                    color: AppColors.textSecondary
                }
                AppText {
                    objectName: "detailInvoice"
                    text: dialog.controller.invoice
                    textStyle: AppTypography.titleMedium
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                }
            }
        }
        AppBarIconButton {
            id: closeButton
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            tooltip: "Tutup"
            onClicked: dialog.controller.dismiss()
        }
    }

    InfoBox {
        visible: dialog.controller.status.length > 0
        width: parent.width
        tone: "warning"
        iconName: "cloud_upload"
        text: dialog.controller.status + ": transaksi ini tersimpan di perangkat dan belum masuk ke server."
    }

    Repeater {
        model: [{ label: "Kasir", value: dialog.controller.cashier }, { label: "Tanggal", value: dialog.controller.date }]
        delegate: AmountRow {
            id: infoRow
            required property var modelData
            label: infoRow.modelData.label
            amount: infoRow.modelData.value
            labelStyle: AppTypography.bodySmall
        }
    }

    AppText {
        text: "DAFTAR BARANG"
        textStyle: AppTypography.labelSmall
        font.weight: Font.Bold
        color: AppColors.textSecondary
    }

    Column {
        id: lines
        width: parent.width
        spacing: AppMetrics.gapSmall
        Repeater {
            model: dialog.controller.lines
            delegate: Row {
                id: lineRow
                required property string quantity
                required property string name
                required property string amount
                width: parent.width
                spacing: AppMetrics.gapMedium
                Accessible.role: Accessible.StaticText
                Accessible.name: lineRow.quantity + " " + lineRow.name + " " + lineRow.amount
                Rectangle {
                    width: 40
                    height: 28
                    radius: 6
                    color: AppColors.surfaceAlt
                    AppText {
                        anchors.centerIn: parent
                        text: lineRow.quantity
                        textStyle: AppTypography.labelMedium
                        font.weight: Font.Bold
                        Accessible.ignored: true
                    }
                }
                AppText {
                    width: parent.width - 40 - amountText.implicitWidth - 2 * parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    text: lineRow.name
                    textStyle: AppTypography.bodyMedium
                    color: AppColors.textPrimary
                    Accessible.ignored: true
                }
                AppText {
                    id: amountText
                    anchors.verticalCenter: parent.verticalCenter
                    text: lineRow.amount
                    textStyle: AppTypography.bodyMedium
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
                    Accessible.ignored: true
                }
            }
        }
    }

    Rectangle {
        width: parent.width
        height: 48
        radius: AppMetrics.radiusControl
        color: AppColors.primarySurface
        Accessible.role: Accessible.StaticText
        Accessible.name: "TOTAL " + dialog.controller.total
        AppText {
            anchors.left: parent.left
            anchors.leftMargin: AppMetrics.gapMedium
            anchors.verticalCenter: parent.verticalCenter
            text: "TOTAL"
            textStyle: AppTypography.titleSmall
            font.weight: Font.Bold
            color: AppColors.primaryDark
            Accessible.ignored: true
        }
        AppText {
            anchors.right: parent.right
            anchors.rightMargin: AppMetrics.gapMedium
            anchors.verticalCenter: parent.verticalCenter
            text: dialog.controller.total
            textStyle: AppTypography.amountMedium
            color: AppColors.primaryDark
            Accessible.ignored: true
        }
    }

    // Side by side where both labels fit, one above the other on a narrow window.
    Grid {
        id: buttons
        width: parent.width
        columns: width < 480 ? 1 : 2
        spacing: AppMetrics.gapMedium
        readonly property real buttonWidth: (width - (columns - 1) * spacing) / columns
        AppButton {
            objectName: "saleWhatsAppButton"
            width: buttons.buttonWidth
            kind: "outlined"
            iconName: "send"
            text: "Kirim WhatsApp"
            onClicked: dialog.controller.sendWhatsApp()
        }
        AppButton {
            id: reprintButton
            objectName: "reprintButton"
            width: buttons.buttonWidth
            iconName: "print"
            text: "Cetak Ulang Struk"
            onClicked: dialog.controller.reprint()
        }
    }
}
