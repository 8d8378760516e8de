pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A finished sale: the invoice, the total, the cash received and the change, and the way back to the
// catalogue for the next customer.
AppPage {
    id: page
    objectName: "receiptPage"

    ReceiptPageState {
        id: state
        services: App
        receipt: page.routeArguments
    }
    Component.onCompleted: doneButton.forceActiveFocus()
    Keys.onEscapePressed: state.done()

    AppBar {
        id: bar
        title: "Transaksi Berhasil"
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: card.height + 2 * AppMetrics.gapHuge
        clip: true
        AppCard {
            id: card
            y: AppMetrics.gapHuge
            x: (parent.width - width) / 2
            width: Math.min(page.width - 2 * AppMetrics.gapLarge, 420)
            padding: AppMetrics.gapHuge
            Column {
                width: parent.width
                spacing: AppMetrics.gapMedium
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "check_circle"
                    size: 64
                    color: AppColors.success
                }
                AppText {
                    objectName: "receiptInvoice"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: state.invoiceText
                    textStyle: AppTypography.titleMedium
                    font.weight: Font.Bold
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Invoice " + text
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: state.itemsText
                    textStyle: AppTypography.bodySmall
                    color: AppColors.textSecondary
                }
                Repeater {
                    model: [
                        { label: "Total", value: state.totalText },
                        { label: "Tunai", value: state.cashText },
                        { label: "Kembalian", value: state.changeText }
                    ]
                    delegate: Item {
                        id: row
                        required property var modelData
                        width: parent.width
                        height: 28
                        Accessible.role: Accessible.StaticText
                        Accessible.name: row.modelData.label + " " + row.modelData.value
                        AppText {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.label
                            textStyle: AppTypography.bodyLarge
                            color: AppColors.textSecondary
                            Accessible.ignored: true
                        }
                        AppText {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.value
                            textStyle: AppTypography.amountMedium
                            color: AppColors.primaryDark
                            Accessible.ignored: true
                        }
                    }
                }
                AppButton {
                    id: doneButton
                    objectName: "receiptDoneButton"
                    width: parent.width
                    text: "Transaksi Baru"
                    iconName: "add_shopping_cart"
                    onClicked: state.done()
                }
            }
        }
    }
}
