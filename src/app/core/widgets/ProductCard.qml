pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A product in the catalogue grid: the picture with its stock badge, the category in capitals, the name,
// the price and the add button; a pin button over the top-left corner. A sold-out product is drawn at 55 %
// and cannot be added.
Item {
    id: root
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
    readonly property bool available: stock >= 1
    signal addRequested
    signal pinRequested

    AppCardTappable {
        id: card
        anchors.fill: parent
        anchors.margins: AppMetrics.gapTiny
        padding: 0
        opacity: root.available ? 1 : 0.55
        accessibleName: root.name + ", " + root.priceText + ", " + root.stockText
        onTapped: if (root.available) root.addRequested()

        Column {
            width: parent.width
            ProductPicture {
                width: parent.width
                height: 88
                radius: 12
                source: root.imageUrl
                iconName: root.categoryIcon
                tint: root.categoryColor
                StockBadge {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: AppMetrics.gapSmall
                    text: root.stockText
                    level: root.stockLevel
                }
            }
            Item {
                width: parent.width
                height: card.height - 88
                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: AppMetrics.gapMedium
                    spacing: 2
                    AppText {
                        width: parent.width
                        visible: root.category.length > 0
                        text: root.category.toUpperCase()
                        font.pixelSize: 10
                        font.bold: true
                        font.letterSpacing: 0.4
                        color: AppColors.primaryDark
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    AppText {
                        width: parent.width
                        text: root.name
                        textStyle: AppTypography.titleSmall
                        font.bold: true
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                Row {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: AppMetrics.gapMedium
                    AppText {
                        width: parent.width - addButton.width
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.priceText
                        textStyle: AppTypography.amountSmall
                        font.pixelSize: 15
                        color: AppColors.primaryDark
                        elide: Text.ElideRight
                    }
                    AddButton {
                        id: addButton
                        enabled: root.available
                        onClicked: root.addRequested()
                    }
                }
            }
        }
    }
    PinButton {
        x: 0
        y: 0
        pinned: root.pinned
        onClicked: root.pinRequested()
    }
}
