pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The catalogue's body, the first case that applies: the loading skeleton, the error card, the products
// (a virtualised grid or list, pulled down to reload), no search result, or an empty catalogue.
Item {
    id: body
    required property ProductCatalog catalog
    required property var layout
    required property var skeletonLayout
    property real scrollOffset: 0
    readonly property bool scrolled: phase === ProductCatalog.Products && scrollOffset > 0
    signal scrolledTo(real offset)
    signal openDashboard

    readonly property int phase: catalog.phase

    // Loading: three rows of placeholder cards, laid out as on a narrow window.
    GridView {
        id: skeleton
        anchors.fill: parent
        visible: body.phase === ProductCatalog.Loading
        interactive: false
        readonly property int columns: body.skeletonLayout.columns
        cellWidth: width / columns
        cellHeight: cellWidth / body.skeletonLayout.aspectRatio
        model: visible ? columns * 3 : 0
        Accessible.role: Accessible.StaticText
        Accessible.name: "Memuat produk"
        delegate: Item {
            width: skeleton.cellWidth
            height: skeleton.cellHeight
            AppCard {
                anchors.fill: parent
                anchors.margins: AppMetrics.gapTiny
                padding: 0
                Column {
                    width: parent.width
                    spacing: AppMetrics.gapSmall
                    Rectangle { width: parent.width; height: 88; radius: 12; color: AppColors.surfaceAlt }
                    Rectangle { x: 12; width: parent.width * 0.4; height: 10; radius: 5; color: AppColors.surfaceAlt }
                    Rectangle { x: 12; width: parent.width * 0.75; height: 12; radius: 6; color: AppColors.surfaceAlt }
                    Rectangle { x: 12; width: parent.width * 0.5; height: 12; radius: 6; color: AppColors.surfaceAlt }
                }
            }
        }
    }

    // The load failed and no cache could stand in.
    AppCard {
        anchors.centerIn: parent
        width: Math.min(360, parent.width - 2 * AppMetrics.gapLarge)
        visible: body.phase === ProductCatalog.Error
        Column {
            width: parent.width
            spacing: AppMetrics.gapMedium
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                radius: 32
                color: AppColors.dangerSurface
                AppIcon {
                    anchors.centerIn: parent
                    name: "cloud_off"
                    size: 32
                    color: AppColors.danger
                }
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Gagal memuat produk"
                textStyle: AppTypography.titleMedium
                font.bold: true
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: body.catalog.errorText
                wrapMode: Text.Wrap
                color: AppColors.textSecondary
            }
            AppButton {
                width: parent.width
                text: "Coba Lagi"
                onClicked: body.catalog.reload()
            }
        }
    }


    AppEmptyState {
        anchors.fill: parent
        visible: body.phase === ProductCatalog.NoResult
        icon: "search_off"
        title: "Produk tidak ditemukan"
        message: body.catalog.emptySearchMessage
        actionLabel: "Hapus Pencarian"
        action: function () {
            body.catalog.clearSearch();
        }
    }

    AppEmptyState {
        anchors.fill: parent
        visible: body.phase === ProductCatalog.Empty
        icon: "inventory_2"
        title: "Belum ada produk"
        message: "Tambahkan produk melalui dashboard Selvaro, lalu tarik ke bawah untuk menyegarkan data."
        actionLabel: "Buka Dashboard"
        action: function () {
            body.openDashboard();
        }
    }

    // Pulled past this far and let go, the products load again.
    readonly property real pullDistance: 72

    // The grid and the list are both virtualised; only the one shown has a model.
    GridView {
        id: grid
        objectName: "productGrid"
        anchors.fill: parent
        visible: body.phase === ProductCatalog.Products && !body.catalog.listView
        clip: true
        cellWidth: width / body.layout.columns
        cellHeight: cellWidth / body.layout.aspectRatio
        cacheBuffer: cellHeight * 2
        model: grid.visible ? body.catalog.products : null
        onContentYChanged: {
            body.scrollOffset = grid.contentY - grid.originY;
            body.scrolledTo(body.scrollOffset);
        }
        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Gulir daftar produk"
        }
        delegate: Item {
            id: cell
            required property int productIndex
            required property string name
            required property string priceText
            required property int stock
            required property string stockText
            required property int stockLevel
            required property string category
            required property string categoryIcon
            required property color categoryColor
            required property string imageUrl
            required property bool pinned
            width: grid.cellWidth
            height: grid.cellHeight
            ProductCard {
                anchors.fill: parent
                name: cell.name
                priceText: cell.priceText
                stock: cell.stock
                stockText: cell.stockText
                stockLevel: cell.stockLevel
                category: cell.category
                categoryIcon: cell.categoryIcon
                categoryColor: cell.categoryColor
                imageUrl: cell.imageUrl
                pinned: cell.pinned
                onAddRequested: body.catalog.addProductAt(cell.productIndex)
                onPinRequested: body.catalog.togglePinAt(cell.productIndex)
            }
        }
    }

    // Other products for the search or the category: the view keeps its cards and starts again at the top.
    Connections {
        target: body.catalog.products
        function onRowsReplaced() {
            if (grid.visible)
                grid.positionViewAtBeginning();
            if (list.visible)
                list.positionViewAtBeginning();
        }
    }

    PullToRefresh {
        view: grid
        distance: body.pullDistance
        onRefresh: body.catalog.reload()
    }

    ListView {
        id: list
        objectName: "productList"
        anchors.fill: parent
        visible: body.phase === ProductCatalog.Products && body.catalog.listView
        clip: true
        spacing: 8
        model: list.visible ? body.catalog.products : null
        onContentYChanged: {
            body.scrollOffset = list.contentY - list.originY;
            body.scrolledTo(body.scrollOffset);
        }
        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Gulir daftar produk"
        }
        delegate: ProductListItem {
            id: item
            required property int productIndex
            width: list.width
            onAddRequested: body.catalog.addProductAt(item.productIndex)
            onPinRequested: body.catalog.togglePinAt(item.productIndex)
        }
    }

    PullToRefresh {
        view: list
        distance: body.pullDistance
        onRefresh: body.catalog.reload()
    }

    Binding {
        target: body.catalog.products
        property: "fallbackColor"
        value: AppColors.primary
    }
}
