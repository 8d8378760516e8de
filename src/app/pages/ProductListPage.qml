pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kasir

// The cashier's home screen: the catalogue as a grid or a list with search, categories, pins and best
// sellers; the cart beside it on a wide window, a bottom navigation on a narrow one.
AppPage {
    id: page
    objectName: "productListPage"

    ProductListPageState {
        id: state
        services: App
        onFocusSearchRequested: searchField.input.forceActiveFocus()
    }
    readonly property ProductCatalog catalog: state.catalog
    readonly property var layout: state.layoutFor(page.width)
    readonly property var skeletonLayout: state.skeletonLayoutFor(page.width)
    readonly property bool roomy: page.width >= 620

    Component.onCompleted: state.start()

    focus: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F1) {
            searchField.input.forceActiveFocus();
            event.accepted = true;
        } else if (event.key === Qt.Key_F5) {
            page.catalog.reload();
            event.accepted = true;
        } else if (event.key === Qt.Key_Back) {
            state.requestExit();
            event.accepted = true;
        }
    }

    AppBar {
        id: bar
        title: state.cashierTitle
        subtitle: "Katalog Produk"
        scrolled: body.scrolled

        SyncStatusIndicator {
            anchors.verticalCenter: parent.verticalCenter
            showLabel: page.roomy
        }
        ConnectionBadge {
            id: connectionChip
            visible: page.roomy
            anchors.verticalCenter: parent.verticalCenter
            online: page.catalog.online
        }
        AppBarIconButton {
            anchors.verticalCenter: parent.verticalCenter
            iconName: "visibility_off"
            tooltip: "Sembunyikan Produk"
            onClicked: state.openCart(true)
        }
        AppBarIconButton {
            anchors.verticalCenter: parent.verticalCenter
            iconName: "qr_code_scanner"
            tooltip: "Scan Barcode"
            onClicked: state.openScanner()
        }
        AppBarIconButton {
            anchors.verticalCenter: parent.verticalCenter
            iconName: "account_balance_wallet"
            tooltip: state.cashSessionOpen ? "Tutup Kasir" : "Buka Kasir"
            onClicked: state.openCashSessionDialog()
        }
        AppBarIconButton {
            id: menuButton
            objectName: "menuButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "more_vert"
            tooltip: "Menu"
            onClicked: menu.open()
            AppPopupMenu {
                id: menu
                objectName: "catalogMenu"
                width: 260
                y: menuButton.height
                x: menuButton.width - width
                AppText {
                    leftPadding: AppMetrics.gapLarge
                    rightPadding: AppMetrics.gapLarge
                    topPadding: AppMetrics.gapSmall
                    bottomPadding: AppMetrics.gapSmall
                    text: state.cashierTitle
                    textStyle: AppTypography.titleSmall
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                }
                MenuSeparator {}
                AppMenuItem {
                    text: "Tampilkan Panduan Awal"
                    iconName: "rocket_launch"
                    onTriggered: state.menuAction(ProductListPageState.SetupGuide)
                }
                MenuSeparator {}
                AppMenuItem {
                    text: "Muat Ulang"
                    iconName: "refresh"
                    onTriggered: state.menuAction(ProductListPageState.Refresh)
                }
                AppMenuItem {
                    text: page.catalog.listView ? "Tampilan Grid" : "Tampilan Daftar"
                    iconName: page.catalog.listView ? "grid_view" : "view_list"
                    onTriggered: state.menuAction(ProductListPageState.ToggleView)
                }
                AppMenuItem {
                    text: page.catalog.showBestSellers ? "Sembunyikan Terlaris" : "Tampilkan Terlaris"
                    iconName: page.catalog.showBestSellers ? "visibility_off" : "visibility"
                    onTriggered: state.menuAction(ProductListPageState.ToggleBestSellers)
                }
                MenuSeparator {}
                AppMenuItem {
                    text: "Laporan Penjualan"
                    iconName: "bar_chart"
                    onTriggered: state.menuAction(ProductListPageState.Reports)
                }
                AppMenuItem {
                    text: "Riwayat Transaksi"
                    iconName: "history"
                    onTriggered: state.menuAction(ProductListPageState.History)
                }
                AppMenuItem {
                    text: "Pengaturan"
                    iconName: "settings"
                    onTriggered: state.menuAction(ProductListPageState.Settings)
                }
                AppMenuItem {
                    text: "Logout"
                    iconName: "logout"
                    destructive: true
                    onTriggered: state.menuAction(ProductListPageState.Logout)
                }
            }
        }
    }

    // The catalogue and the cart panel, centred and at most 1600 wide (1200 on a narrow window).
    Item {
        id: content
        objectName: "catalogueContent"
        anchors.top: bar.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, page.layout.wide ? 1600 : 1200)
        anchors.bottom: page.layout.wide ? parent.bottom : navigation.top

        Item {
            id: catalogueColumn
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: page.layout.wide ? parent.width - AppMetrics.cartPanelWidth : parent.width

            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: AppMetrics.gapLarge
                anchors.rightMargin: AppMetrics.gapLarge
                spacing: AppMetrics.gapMedium

                SetupChecklist {
                    Layout.fillWidth: true
                    Layout.topMargin: AppMetrics.gapMedium
                    visible: !page.catalog.loading && state.checklistShown
                    steps: state.checklist
                    onStepActivated: step => state.runChecklistStep(step)
                    onCloseRequested: state.closeChecklist()
                }

                // Search and categories.
                Column {
                    Layout.fillWidth: true
                    Layout.topMargin: AppMetrics.gapMedium
                    spacing: AppMetrics.gapSmall
                    AppTextField {
                        id: searchField
                        objectName: "searchField"
                        width: parent.width
                        placeholder: "Cari produk / Scan barcode..."
                        prefixIcon: "search"
                        onTextChanged: if (page.catalog.searchText !== text) page.catalog.searchText = text
                        onAccepted: page.catalog.submitSearch(text)
                        suffix: AppBarIconButton {
                            visible: searchField.text.length > 0
                            iconName: "close"
                            tooltip: "Hapus pencarian"
                            onClicked: page.catalog.clearSearch()
                        }
                        Connections {
                            target: page.catalog
                            function onSearchTextChanged() {
                                if (searchField.text !== page.catalog.searchText)
                                    searchField.text = page.catalog.searchText;
                            }
                        }
                    }
                    ListView {
                        id: chips
                        objectName: "categoryChips"
                        width: parent.width
                        height: 36
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        model: page.catalog.categories
                        delegate: AppChoiceChip {
                            id: chip
                            required property string name
                            required property bool selected
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            text: chip.name
                            checked: chip.selected
                            autoExclusive: false
                            onClicked: {
                                page.catalog.selectedCategory = chip.name;
                                chip.checked = Qt.binding(() => chip.selected);
                            }
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: AppColors.divider
                    }
                }

                // Pinned products, folded away while the products scroll down.
                Item {
                    id: pinnedSection
                    Layout.fillWidth: true
                    visible: page.catalog.pinnedSectionShown
                    Layout.preferredHeight: page.catalog.pinnedStripVisible ? pinnedColumn.implicitHeight : 0
                    clip: true
                    Behavior on Layout.preferredHeight {
                        NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
                    }
                    Column {
                        id: pinnedColumn
                        width: parent.width
                        spacing: AppMetrics.gapSmall
                        SectionHeading {
                            width: parent.width
                            iconName: "push_pin"
                            iconColor: AppColors.primary
                            title: "Pinned Saya"
                            trailing: page.catalog.pinnedCountText
                        }
                        ListView {
                            objectName: "pinnedStrip"
                            width: parent.width
                            height: 78
                            orientation: ListView.Horizontal
                            spacing: 8
                            clip: true
                            model: page.catalog.pinned
                            delegate: ProductTile {
                                id: pinnedTile
                                required property int productIndex
                                required property string tileName
                                required property string priceText
                                title: pinnedTile.tileName
                                price: pinnedTile.priceText
                                removable: true
                                onAddRequested: page.catalog.addProductAt(pinnedTile.productIndex)
                                onRemoveRequested: page.catalog.togglePinAt(pinnedTile.productIndex)
                            }
                        }
                    }
                }

                // Best sellers of the last 30 days.
                Column {
                    Layout.fillWidth: true
                    visible: page.catalog.bestSellersSectionShown
                    spacing: AppMetrics.gapSmall
                    SectionHeading {
                        width: parent.width
                        iconName: "local_fire_department"
                        iconColor: AppColors.warning
                        title: "Terlaris 30 Hari"
                    }
                    ListView {
                        objectName: "bestSellerStrip"
                        width: parent.width
                        height: 78
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        model: page.catalog.bestSellers
                        delegate: ProductTile {
                            id: bestTile
                            required property int index
                            required property string tileName
                            required property string priceText
                            required property var soldQuantity
                            title: bestTile.tileName
                            price: bestTile.priceText
                            nameLines: 1
                            note: "Terjual " + bestTile.soldQuantity
                            onAddRequested: page.catalog.addBestSellerAt(bestTile.index)
                        }
                    }
                }

                CatalogBody {
                    id: body
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    catalog: page.catalog
                    layout: page.layout
                    skeletonLayout: page.skeletonLayout
                    onScrolledTo: offset => state.handleProductScroll(offset)
                    onOpenDashboard: state.openDashboard(false)
                }
            }
        }

        CartSidePanel {
            visible: page.layout.wide
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: AppMetrics.cartPanelWidth
            cart: App.cart
            onCheckout: state.openCart(false)
            onClearRequested: state.clearCart()
            onDecreaseRequested: row => state.decreaseLine(row)
            onIncreaseRequested: row => state.increaseLine(row)
        }
    }

    BottomNavigation {
        id: navigation
        visible: !page.layout.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.layout.wide ? 0 : 68
        cartCount: state.cartItemCount
        onScanRequested: state.openScanner()
        onCartRequested: state.openCart(false)
    }
}
