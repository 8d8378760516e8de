pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The cart screen: the lines with their units and quantities, the totals, discount and tax, hold and the
// held carts, and in cart-only mode a scan bar that a hand scanner or the keyboard types product codes into.
AppPage {
    id: page
    objectName: "cartPage"

    CartPageState {
        id: state
        services: App
        arguments: page.routeArguments
        onScanFieldReset: {
            if (scanBar.visible) {
                scanField.text = "";
                scanField.input.forceActiveFocus();
            }
        }
    }
    readonly property CartTotals totals: state.totals
    // Delegates reach the state through the page: inside them `state` is the delegate's own state name.
    readonly property CartPageState cartState: state
    readonly property bool narrow: page.width < 600

    Component.onCompleted: state.start()

    AppBar {
        id: bar
        title: "Keranjang"
        showBack: true
        scrolled: lines.contentY > 0
        onBackClicked: state.close()

        ConnectionBadge {
            anchors.verticalCenter: parent.verticalCenter
            online: state.online
            compact: page.narrow
        }
        AppBarIconButton {
            objectName: "soundButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: state.soundEnabled ? "volume_up" : "volume_off"
            tooltip: state.soundEnabled ? "Matikan Suara" : "Aktifkan Suara"
            onClicked: state.toggleSound()
        }
        AppBarIconButton {
            objectName: "heldCartsButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "inventory"
            tooltip: "Keranjang Tersimpan"
            enabled: state.cart.heldCount > 0 && !state.processing
            onClicked: state.showHeldCarts()
            AppBadge {
                visible: state.cart.heldCount > 0
                anchors.right: parent.right
                anchors.top: parent.top
                text: String(state.cart.heldCount)
            }
        }
        AppBarIconButton {
            objectName: "customerButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "person"
            tooltip: "Pelanggan"
            onClicked: state.openCustomers()
        }
        AppBarIconButton {
            objectName: "clearCartButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "delete_sweep"
            tooltip: "Kosongkan Keranjang"
            enabled: page.totals.hasLines
            onClicked: state.requestClear()
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.visible ? bottomBar.top : parent.bottom

        Rectangle {
            id: scanBar
            visible: state.cartOnlyMode
            width: parent.width
            height: visible ? scanRow.implicitHeight + 2 * AppMetrics.gapMedium : 0
            color: AppColors.surface
            Row {
                id: scanRow
                anchors.fill: parent
                anchors.margins: AppMetrics.gapMedium
                spacing: AppMetrics.gapSmall
                AppTextField {
                    id: scanField
                    objectName: "scanField"
                    width: parent.width - cameraButton.width - parent.spacing
                    placeholder: "Scan barcode / ketik kode produk"
                    prefixIcon: "qr_code_scanner"
                    inputMethodHints: Qt.ImhNoPredictiveText
                    onAccepted: state.submitScan(scanField.text)
                    suffix: AppBusyIndicator {
                        visible: state.scanLookup
                        width: 18
                        height: 18
                    }
                }
                AppBarIconButton {
                    id: cameraButton
                    objectName: "cameraScanButton"
                    anchors.verticalCenter: scanField.verticalCenter
                    iconName: "photo_camera"
                    tooltip: "Scan kamera"
                    enabled: !state.scanLookup
                    onClicked: {
                        scanField.input.focus = false;
                        state.openCameraScanner();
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

        Rectangle {
            id: customerBanner
            objectName: "customerBanner"
            visible: state.hasCustomer && page.totals.hasLines
            anchors.top: scanBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: visible ? AppMetrics.gapLarge : 0
            anchors.bottomMargin: 0
            height: visible ? 56 : 0
            radius: AppMetrics.radiusControl
            color: AppColors.primarySurface
            Row {
                anchors.left: parent.left
                anchors.leftMargin: AppMetrics.gapMedium
                anchors.verticalCenter: parent.verticalCenter
                spacing: AppMetrics.gapMedium
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "person"
                    color: AppColors.primaryDark
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    AppText {
                        text: "Pelanggan"
                        textStyle: AppTypography.labelSmall
                        color: AppColors.textSecondary
                    }
                    AppText {
                        objectName: "customerBannerText"
                        text: state.customerText
                        textStyle: AppTypography.titleSmall
                        font.weight: Font.Bold
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Pelanggan " + text
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: AppMetrics.gapSmall
                anchors.verticalCenter: parent.verticalCenter
                AppBarIconButton {
                    objectName: "redeemPointsButton"
                    iconName: "redeem"
                    tooltip: "Tukar Poin"
                    onClicked: state.redeemPoints()
                }
                AppBarIconButton {
                    objectName: "removeCustomerBannerButton"
                    iconName: "close"
                    tooltip: "Hapus pelanggan"
                    onClicked: state.removeCustomer()
                }
            }
        }

        ListView {
            id: lines
            objectName: "cartLines"
            visible: page.totals.hasLines
            anchors.top: customerBanner.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            spacing: AppMetrics.gapMedium
            topMargin: AppMetrics.gapLarge
            bottomMargin: AppMetrics.gapLarge
            leftMargin: AppMetrics.gapLarge
            rightMargin: AppMetrics.gapLarge
            model: state.cart.lines
            interactive: !state.processing
            delegate: CartLineTile {
                id: lineTile
                width: ListView.view.width - AppMetrics.gapLarge * 2
                onIncreased: page.cartState.increase(lineTile.index)
                onDecreased: page.cartState.decrease(lineTile.index)
                onUnitChosen: unit => page.cartState.chooseUnit(lineTile.index, unit)
                onRemoved: page.cartState.removeLine(lineTile.index)
            }
        }

        AppEmptyState {
            objectName: "cartEmptyState"
            visible: !page.totals.hasLines
            anchors.top: scanBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            icon: "shopping_cart"
            title: "Keranjang masih kosong"
            message: "Scan barcode atau tambahkan produk untuk memulai transaksi."
        }

        // Checkout, QRIS or a cash-session call is under way: the list waits under a dark layer.
        BusyOverlay {
            objectName: "processingOverlay"
            visible: state.processing
            anchors.fill: parent
        }
    }

    Rectangle {
        id: bottomBar
        objectName: "cartBottomBar"
        visible: page.totals.hasLines
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? summary.implicitHeight + 2 * AppMetrics.gapLarge : 0
        color: AppColors.surface
        Rectangle {
            width: parent.width
            height: 1
            color: AppColors.divider
        }
        Column {
            id: summary
            anchors.fill: parent
            anchors.margins: AppMetrics.gapLarge
            spacing: AppMetrics.gapSmall
            AmountRow {
                label: "Subtotal"
                amount: page.totals.subtotalText
            }
            AmountRow {
                visible: page.totals.hasDiscount
                label: "Diskon"
                amount: "- " + page.totals.discountText
                tone: AppColors.danger
                labelColor: AppColors.danger
            }
            AmountRow {
                visible: page.totals.hasTaxRate
                label: page.totals.taxLabel
                amount: "+ " + page.totals.taxText
                tone: AppColors.warning
                labelColor: AppColors.warning
            }
            Rectangle {
                width: parent.width
                height: 1
                color: AppColors.divider
            }
            Item {
                width: parent.width
                height: totalColumn.implicitHeight
                Column {
                    id: totalColumn
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    AppText {
                        text: "Total Tagihan"
                        textStyle: AppTypography.bodySmall
                        color: AppColors.textSecondary
                    }
                    AppText {
                        objectName: "cartTotal"
                        text: page.totals.totalText
                        textStyle: AppTypography.amountLarge
                        color: AppColors.primaryDark
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Total Tagihan " + text
                    }
                }
                AppButton {
                    objectName: "discountTaxButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "text"
                    iconName: "percent"
                    text: "Diskon/Pajak"
                    onClicked: state.showDiscountTaxDialog()
                }
            }
            Row {
                width: parent.width
                spacing: AppMetrics.gapMedium
                AppButton {
                    objectName: "holdButton"
                    width: (parent.width - parent.spacing) / 3
                    kind: "outlined"
                    iconName: "pause"
                    busy: state.processing
                    busyKeepsLabel: true
                    text: "Hold"
                    enabled: !state.processing
                    onClicked: state.showHoldDialog()
                }
                AppButton {
                    objectName: "checkoutButton"
                    width: (parent.width - parent.spacing) * 2 / 3
                    iconName: "point_of_sale"
                    busy: state.processing
                    busyKeepsLabel: true
                    text: state.processing ? "Memproses..." : "Checkout"
                    enabled: !state.processing
                    onClicked: state.startCheckout()
                }
            }
        }
    }
}
