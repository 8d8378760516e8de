pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The receipt of a finished sale, or of an earlier one printed again: the card as it will be printed,
// printing on the LAN printer or as a PDF, and the way back to the catalogue.
AppPage {
    id: page
    objectName: "receiptPage"

    ReceiptPageState {
        id: state
        services: App
        arguments: page.routeArguments
    }
    Component.onCompleted: {
        state.start();
        doneButton.forceActiveFocus();
    }

    AppBar {
        id: bar
        title: state.title
        scrolled: body.contentY > 0
    }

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

    component AmountRow: Item {
        id: amountRow
        property string label: ""
        property string amount: ""
        property color tone: AppColors.textPrimary
        property bool strong: false
        width: parent ? parent.width : 0
        height: 22
        Accessible.role: Accessible.StaticText
        Accessible.name: amountRow.label + " " + amountRow.amount
        AppText {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: amountRow.label
            textStyle: AppTypography.bodyMedium
            color: amountRow.tone === AppColors.textPrimary ? AppColors.textSecondary : amountRow.tone
            Accessible.ignored: true
        }
        AppText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: amountRow.amount
            textStyle: AppTypography.bodyMedium
            font.weight: amountRow.strong ? Font.Bold : Font.DemiBold
            color: amountRow.tone
            Accessible.ignored: true
        }
    }

    Flickable {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
        contentHeight: content.height + 2 * AppMetrics.gapLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            y: AppMetrics.gapLarge
            x: (parent.width - width) / 2
            width: Math.min(page.width - 2 * AppMetrics.gapLarge, 560)
            spacing: AppMetrics.gapLarge

            Column {
                width: parent.width
                spacing: AppMetrics.gapTiny
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64
                    height: 64
                    radius: 32
                    color: AppColors.successSurface
                    AppIcon {
                        anchors.centerIn: parent
                        name: "check"
                        size: 40
                        color: AppColors.success
                    }
                }
                AppText {
                    objectName: "receiptHeading"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: state.heading
                    textStyle: AppTypography.titleLarge
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: state.subheading
                    textStyle: AppTypography.bodyMedium
                    color: AppColors.textSecondary
                }
            }

            InfoBox {
                objectName: "offlineNote"
                visible: state.queuedOffline
                width: parent.width
                tone: "warning"
                iconName: "cloud_off"
                text: "Transaksi disimpan di perangkat ini dan dikirim ke server saat koneksi kembali."
            }

            AppCard {
                id: card
                objectName: "receiptCard"
                width: parent.width
                padding: AppMetrics.gapHuge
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
                            text: state.shopName
                            textStyle: AppTypography.titleMedium
                            font.weight: Font.Bold
                        }
                        AppText {
                            visible: state.shopAddress.length > 0
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: state.shopAddress
                            textStyle: AppTypography.bodySmall
                            color: AppColors.textSecondary
                        }
                        AppText {
                            visible: state.shopPhone.length > 0
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: state.shopPhone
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
                            value: state.invoiceNo
                        }
                        InfoRow {
                            label: "Metode"
                            value: state.methodText
                        }
                        InfoRow {
                            visible: state.hasCustomer
                            label: "Pelanggan"
                            value: state.customerText
                        }
                        InfoRow {
                            label: "Tanggal"
                            value: state.dateText
                        }
                    }

                    Rectangle {
                        objectName: "pointsNote"
                        visible: state.hasCustomer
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
                        model: state.lines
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
                        AmountRow {
                            label: "Subtotal"
                            amount: state.subtotalText
                        }
                        AmountRow {
                            visible: state.discountText.length > 0
                            label: "Diskon"
                            amount: state.discountText
                            tone: AppColors.danger
                        }
                        AmountRow {
                            visible: state.taxText.length > 0
                            label: "Pajak"
                            amount: state.taxText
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
                        Accessible.name: "TOTAL " + state.totalText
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
                            text: state.totalText
                            textStyle: AppTypography.amountLarge
                            color: AppColors.primaryDark
                            Accessible.ignored: true
                        }
                    }

                    Column {
                        visible: state.cashReceivedText.length > 0 || state.changeText.length > 0
                        width: parent.width
                        spacing: AppMetrics.gapTiny
                        AmountRow {
                            visible: state.cashReceivedText.length > 0
                            label: "Uang Diterima"
                            amount: state.cashReceivedText
                        }
                        AmountRow {
                            visible: state.changeText.length > 0
                            label: "Kembalian"
                            amount: state.changeText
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
        }
    }

    // A LAN print is under way: the receipt waits under a dim layer until the printer has answered.
    Rectangle {
        objectName: "printingOverlay"
        visible: state.printing
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
        color: Qt.rgba(0, 0, 0, 0.35)
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }
        AppCard {
            anchors.centerIn: parent
            width: printingRow.implicitWidth + 2 * AppMetrics.gapHuge
            padding: AppMetrics.gapLarge
            Row {
                id: printingRow
                spacing: AppMetrics.gapMedium
                Accessible.role: Accessible.StaticText
                Accessible.name: "Mengirim ke printer..."
                AppBusyIndicator {
                    width: 24
                    height: 24
                    running: state.printing
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Mengirim ke printer..."
                    textStyle: AppTypography.bodyMedium
                    Accessible.ignored: true
                }
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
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
                    text: "Printer LAN"
                    enabled: !state.printing
                    onClicked: state.printLan()
                }
                AppButton {
                    objectName: "printPdfButton"
                    width: (parent.width - parent.spacing) / 2
                    kind: "outlined"
                    iconName: "picture_as_pdf"
                    text: "PDF"
                    enabled: !state.printing
                    onClicked: state.printPdf()
                }
            }
            AppButton {
                id: doneButton
                objectName: "receiptDoneButton"
                width: parent.width
                iconName: "check"
                text: "Selesai & Kembali"
                enabled: !state.printing
                onClicked: state.finish()
            }
        }
    }
}
