pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The cart beside the catalogue on a wide window: the lines with small minus and plus buttons, the totals
// and "Lanjut ke Pembayaran", which runs the checkout action the catalogue gives.
Rectangle {
    id: panel
    required property CartService cart
    signal checkout
    // The buttons ask the screen's state, which refuses them while a sale is being recorded.
    signal clearRequested
    signal decreaseRequested(int row)
    signal increaseRequested(int row)
    color: AppColors.surface
    border.width: AppMetrics.outline
    border.color: AppColors.border

    CartTotals {
        id: totals
        cart: panel.cart
    }

    Item {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: AppMetrics.gapLarge
        height: 40
        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: AppMetrics.gapSmall
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "shopping_cart"
                color: AppColors.primaryDark
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Keranjang"
                textStyle: AppTypography.titleMedium
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(24, countText.implicitWidth + 12)
                height: 22
                radius: 11
                color: AppColors.primary
                Accessible.role: Accessible.StaticText
                Accessible.name: totals.totalItems + " item"
                AppText {
                    id: countText
                    anchors.centerIn: parent
                    text: String(totals.totalItems)
                    textStyle: AppTypography.labelMedium
                    font.bold: true
                    color: AppColors.onPrimary
                    Accessible.ignored: true
                }
            }
        }
        AppBarIconButton {
            objectName: "sidePanelClearButton"
            visible: totals.hasLines
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "delete_outline"
            iconColor: AppColors.danger
            tooltip: "Kosongkan keranjang"
            onClicked: panel.clearRequested()
        }
    }

    ListView {
        id: lines
        objectName: "sidePanelLines"
        visible: totals.hasLines
        anchors.top: header.bottom
        anchors.topMargin: AppMetrics.gapSmall
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        anchors.leftMargin: AppMetrics.gapLarge
        anchors.rightMargin: AppMetrics.gapLarge
        clip: true
        model: panel.cart.lines
        delegate: Item {
            id: line
            required property int index
            required property string name
            required property int quantity
            required property string unitName
            required property string priceText
            required property string lineTotalText
            width: ListView.view.width
            height: lineRow.implicitHeight + 2 * AppMetrics.gapSmall
            Row {
                id: lineRow
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: AppMetrics.gapSmall
                Column {
                    width: parent.width - actions.width - parent.spacing
                    spacing: 2
                    AppText {
                        width: parent.width
                        text: line.name
                        textStyle: AppTypography.bodyMedium
                        font.weight: Font.DemiBold
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    AppText {
                        width: parent.width
                        text: line.quantity + " " + line.unitName + " × " + line.priceText
                        textStyle: AppTypography.bodySmall
                        color: AppColors.textSecondary
                        elide: Text.ElideRight
                    }
                }
                Column {
                    id: actions
                    spacing: AppMetrics.gapTiny
                    AppText {
                        anchors.right: parent.right
                        text: line.lineTotalText
                        textStyle: AppTypography.bodyMedium
                        font.weight: Font.Bold
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: AppMetrics.gapTiny
                        QtyButton {
                            implicitWidth: 28
                            implicitHeight: 28
                            iconSize: 16
                            radius: 6
                            iconName: "remove"
                            tooltip: "Kurangi"
                            onClicked: panel.decreaseRequested(line.index)
                        }
                        QtyButton {
                            implicitWidth: 28
                            implicitHeight: 28
                            iconSize: 16
                            radius: 6
                            iconName: "add"
                            tooltip: "Tambah"
                            onClicked: panel.increaseRequested(line.index)
                        }
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppColors.divider
            }
        }
    }

    Column {
        visible: !totals.hasLines
        anchors.centerIn: lines
        width: lines.width
        spacing: AppMetrics.gapSmall
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "shopping_cart"
            size: 48
            color: AppColors.textHint
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Keranjang kosong"
            textStyle: AppTypography.titleSmall
            font.bold: true
            color: AppColors.textSecondary
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Klik produk untuk menambahkan."
            textStyle: AppTypography.bodySmall
            color: AppColors.textHint
        }
    }

    Column {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppMetrics.gapLarge
        spacing: AppMetrics.gapSmall
        Rectangle {
            width: parent.width
            height: 1
            color: AppColors.divider
        }
        AmountRow {
            height: 20
            label: "Subtotal"
            amount: totals.subtotalText
        }
        AmountRow {
            height: 20
            visible: totals.hasDiscount
            label: "Diskon"
            amount: "- " + totals.discountText
            tone: AppColors.success
        }
        AmountRow {
            height: 20
            visible: totals.hasTaxAmount
            label: "Pajak"
            amount: totals.taxText
        }
        Rectangle {
            width: parent.width
            height: 1
            color: AppColors.divider
        }
        AmountRow {
            height: 28
            label: "Total"
            amount: totals.totalText
            labelStyle: AppTypography.titleMedium
            labelWeight: Font.Bold
            labelColor: AppColors.textPrimary
            amountStyle: AppTypography.amountMedium
            amountWeight: Font.Bold
            tone: AppColors.primaryDark
        }
        AppButton {
            objectName: "proceedToPaymentButton"
            width: parent.width
            text: "Lanjut ke Pembayaran"
            iconName: "point_of_sale"
            enabled: totals.hasLines
            onClicked: panel.checkout()
        }
    }
}
