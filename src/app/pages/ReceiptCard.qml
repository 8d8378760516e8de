pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// The receipt as a card, laid out as it will be printed: the shop, the sale's details, the lines and the
// amounts.
AppCard {
    id: card
    objectName: "receiptCard"
    required property ReceiptPageState receipt
    padding: AppMetrics.gapHuge

    // A row of short dashes across the card, as torn receipt paper shows them.
    component DashedDivider: Item {
        id: dashes
        width: parent ? parent.width : 0
        height: 1
        readonly property int count: Math.max(2, Math.floor(width / 7))
        Repeater {
            model: dashes.count
            delegate: Rectangle {
                required property int index
                x: index * (dashes.width - width) / (dashes.count - 1)
                width: 4
                height: 1
                color: AppColors.border
            }
        }
    }

    component InfoRow: Item {
        id: info
        property string label: ""
        property string value: ""
        width: parent ? parent.width : 0
        height: Math.max(labelText.implicitHeight, valueText.implicitHeight)
        Accessible.role: Accessible.StaticText
        Accessible.name: info.label + " " + info.value
        AppText {
            id: labelText
            width: 96
            text: info.label
            textStyle: AppTypography.bodySmall
            color: AppColors.textSecondary
            Accessible.ignored: true
        }
        AppText {
            id: valueText
            x: 96
            width: parent.width - 96
            wrapMode: Text.Wrap
            text: info.value
            textStyle: AppTypography.bodySmall
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
            Accessible.ignored: true
        }
    }

    // The shared row with the card's rule: a toned row colours its label too, a strong one is bold.
    component ReceiptAmountRow: AmountRow {
        id: toned
        property bool strong: false
        height: 22
        labelColor: toned.tone === AppColors.textPrimary ? AppColors.textSecondary : toned.tone
        amountWeight: toned.strong ? Font.Bold : Font.DemiBold
    }

    Column {
        width: parent.width
        spacing: AppMetrics.gapMedium

        Column {
            width: parent.width
            spacing: 2
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "storefront"
                size: 32
                color: AppColors.primary
            }
            AppText {
                objectName: "receiptShopName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: card.receipt.shopName
                textStyle: AppTypography.titleMedium
                font.weight: Font.Bold
            }
            AppText {
                visible: card.receipt.shopAddress.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: card.receipt.shopAddress
                textStyle: AppTypography.bodySmall
                color: AppColors.textSecondary
            }
            AppText {
                visible: card.receipt.shopPhone.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: card.receipt.shopPhone
                textStyle: AppTypography.bodySmall
                color: AppColors.textSecondary
            }
        }

        DashedDivider {}

        Column {
            width: parent.width
            spacing: AppMetrics.gapTiny
            InfoRow {
                objectName: "receiptInvoice"
                label: "No. Invoice"
                value: card.receipt.invoiceNo
            }
            InfoRow {
                label: "Metode"
                value: card.receipt.methodText
            }
            InfoRow {
                visible: card.receipt.hasCustomer
                label: "Pelanggan"
                value: card.receipt.customerText
            }
            InfoRow {
                label: "Tanggal"
                value: card.receipt.dateText
            }
        }

        Rectangle {
            objectName: "pointsNote"
            visible: card.receipt.hasCustomer
            width: parent.width
            height: pointsRow.implicitHeight + 2 * AppMetrics.gapSmall
            radius: AppMetrics.radiusSmall
            color: AppColors.warningSurface
            Accessible.role: Accessible.StaticText
            Accessible.name: pointsText.text
            Row {
                id: pointsRow
                x: AppMetrics.gapMedium
                y: AppMetrics.gapSmall
                width: parent.width - 2 * AppMetrics.gapMedium
                spacing: AppMetrics.gapSmall
                AppIcon {
                    name: "star"
                    size: 16
                    color: AppColors.warning
                }
                AppText {
                    id: pointsText
                    width: parent.width - 16 - parent.spacing
                    wrapMode: Text.WordWrap
                    text: "Poin pelanggan saat ini tercatat di sistem."
                    textStyle: AppTypography.bodySmall
                    color: AppColors.warning
                    Accessible.ignored: true
                }
            }
        }

        DashedDivider {}

        Repeater {
            model: card.receipt.lines
            delegate: Column {
                id: line
                required property string name
                required property string detail
                required property string amount
                width: parent.width
                spacing: 2
                Accessible.role: Accessible.StaticText
                Accessible.name: line.name + ", " + line.detail + ", " + line.amount
                AppText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: line.name
                    textStyle: AppTypography.bodyMedium
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
                    Accessible.ignored: true
                }
                Item {
                    width: parent.width
                    height: detailText.implicitHeight
                    AppText {
                        id: detailText
                        anchors.left: parent.left
                        width: parent.width - amountText.implicitWidth - AppMetrics.gapSmall
                        elide: Text.ElideRight
                        text: line.detail
                        textStyle: AppTypography.bodySmall
                        color: AppColors.textSecondary
                        Accessible.ignored: true
                    }
                    AppText {
                        id: amountText
                        anchors.right: parent.right
                        text: line.amount
                        textStyle: AppTypography.bodyMedium
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                        Accessible.ignored: true
                    }
                }
            }
        }

        DashedDivider {}

        Column {
            width: parent.width
            spacing: AppMetrics.gapTiny
            ReceiptAmountRow {
                label: "Subtotal"
                amount: card.receipt.subtotalText
            }
            ReceiptAmountRow {
                visible: card.receipt.discountText.length > 0
                label: "Diskon"
                amount: card.receipt.discountText
                tone: AppColors.danger
            }
            ReceiptAmountRow {
                visible: card.receipt.taxText.length > 0
                label: "Pajak"
                amount: card.receipt.taxText
                tone: AppColors.warning
            }
        }

        Rectangle {
            objectName: "receiptTotal"
            width: parent.width
            height: 52
            radius: AppMetrics.radiusControl
            color: AppColors.primarySurface
            Accessible.role: Accessible.StaticText
            Accessible.name: "TOTAL " + card.receipt.totalText
            AppText {
                anchors.left: parent.left
                anchors.leftMargin: AppMetrics.gapMedium
                anchors.verticalCenter: parent.verticalCenter
                text: "TOTAL"
                textStyle: AppTypography.titleMedium
                font.weight: Font.Bold
                color: AppColors.primaryDark
                Accessible.ignored: true
            }
            AppText {
                anchors.right: parent.right
                anchors.rightMargin: AppMetrics.gapMedium
                anchors.verticalCenter: parent.verticalCenter
                text: card.receipt.totalText
                textStyle: AppTypography.amountLarge
                color: AppColors.primaryDark
                Accessible.ignored: true
            }
        }

        Column {
            visible: card.receipt.cashReceivedText.length > 0 || card.receipt.changeText.length > 0
            width: parent.width
            spacing: AppMetrics.gapTiny
            ReceiptAmountRow {
                visible: card.receipt.cashReceivedText.length > 0
                label: "Uang Diterima"
                amount: card.receipt.cashReceivedText
            }
            ReceiptAmountRow {
                visible: card.receipt.changeText.length > 0
                label: "Kembalian"
                amount: card.receipt.changeText
                strong: true
            }
        }

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Terima Kasih Atas Kunjungan Anda"
            textStyle: AppTypography.bodySmall
            font.italic: true
            color: AppColors.textSecondary
        }
    }
}
