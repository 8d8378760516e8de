pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A product in the catalogue list: category tile, name, sku • category, price and stock, then the pin and
// add buttons. Tapping the row adds the product when it is in stock.
ItemDelegate {
    id: row
    required property string name
    required property string detail
    required property string priceText
    required property int stock
    required property string categoryIcon
    required property color categoryColor
    required property bool pinned
    readonly property bool available: stock >= 1
    signal addRequested
    signal pinRequested

    function activate() {
        if (row.available)
            row.addRequested();
    }

    height: 70
    padding: AppMetrics.gapMedium
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: row.name + ", " + row.priceText + ", Stok " + row.stock
    Accessible.onPressAction: row.activate()
    Keys.onReturnPressed: row.activate()
    Keys.onEnterPressed: row.activate()
    onClicked: row.activate()

    background: Rectangle {
        radius: AppMetrics.radiusControl
        color: row.pressed ? AppColors.alpha(AppColors.primary, 0.08) : AppColors.surface
        border.width: AppMetrics.outline
        border.color: AppColors.border
        FocusRing {
            shown: row.visualFocus
            targetRadius: parent.radius
        }
    }
    contentItem: Row {
        spacing: AppMetrics.gapMedium
        ProductPicture {
            anchors.verticalCenter: parent.verticalCenter
            width: 46
            height: 46
            radius: 10
            iconName: row.categoryIcon
            iconSize: 24
            tint: row.categoryColor
            tintOpacity: 0.12
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.availableWidth - 46 - 2 * AppMetrics.iconButtonSize - 4 * AppMetrics.gapMedium - 90
            AppText {
                width: parent.width
                text: row.name
                textStyle: AppTypography.titleSmall
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            AppText {
                width: parent.width
                visible: row.detail.length > 0
                text: row.detail
                textStyle: AppTypography.labelSmall
                color: AppColors.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: 90
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: row.priceText
                textStyle: AppTypography.labelMedium
                font.bold: true
                color: AppColors.primary
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: "Stok " + row.stock
                textStyle: AppTypography.labelSmall
                color: row.stock > 0 ? AppColors.textSecondary : AppColors.danger
            }
        }
        AppBarIconButton {
            anchors.verticalCenter: parent.verticalCenter
            iconName: row.pinned ? "push_pin" : "push_pin_outline"
            iconColor: row.pinned ? AppColors.primary : AppColors.textSecondary
            tooltip: row.pinned ? "Lepas pinned" : "Pin produk"
            onClicked: row.pinRequested()
        }
        AppBarIconButton {
            anchors.verticalCenter: parent.verticalCenter
            iconName: "add_circle"
            iconColor: AppColors.primary
            enabled: row.available
            tooltip: "Tambah ke keranjang"
            onClicked: row.addRequested()
        }
    }
}
