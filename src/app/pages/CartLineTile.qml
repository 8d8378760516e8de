pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// One cart line: name, unit drop-down, unit price and subtotal, the quantity stepper and a bin. Swiping it
// to the left over a red field removes it; the bin does the same from the keyboard.
Item {
    id: tile
    required property int index
    required property string name
    required property string priceText
    required property string lineTotalText
    required property int quantity
    required property var unitLabels
    required property int unitIndex
    required property bool canIncrease
    required property bool canDecrease
    signal increased
    signal decreased
    signal unitChosen(int unitIndex)
    signal removed
    implicitHeight: card.implicitHeight

    Rectangle {
        anchors.fill: parent
        visible: card.x < 0
        radius: AppMetrics.radiusCard
        color: AppColors.danger
        AppIcon {
            anchors.right: parent.right
            anchors.rightMargin: AppMetrics.gapHuge
            anchors.verticalCenter: parent.verticalCenter
            name: "delete"
            color: "white"
        }
    }

    AppCard {
        id: card
        width: tile.width
        padding: AppMetrics.gapMedium
        Behavior on x {
            enabled: !swipe.active
            NumberAnimation { duration: 150 }
        }

        Row {
            width: parent.width
            spacing: AppMetrics.gapMedium
            Rectangle {
                width: 48
                height: 48
                radius: AppMetrics.radiusControl
                color: AppColors.primarySurface
                AppIcon {
                    anchors.centerIn: parent
                    name: "inventory_2"
                    color: AppColors.primaryDark
                }
            }
            Column {
                width: parent.width - 48 - stepperColumn.width - 2 * AppMetrics.gapMedium
                spacing: AppMetrics.gapTiny
                AppText {
                    width: parent.width
                    text: tile.name
                    textStyle: AppTypography.titleSmall
                    font.weight: Font.Bold
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                AppComboBox {
                    objectName: "unitChoice"
                    visible: tile.unitLabels.length > 0
                    label: "Satuan"
                    model: tile.unitLabels
                    currentIndex: tile.unitIndex
                    onChosen: unit => tile.unitChosen(unit)
                }
                AppText {
                    text: tile.priceText
                    textStyle: AppTypography.bodyMedium
                    color: AppColors.textSecondary
                }
                AppText {
                    text: "Subtotal: " + tile.lineTotalText
                    textStyle: AppTypography.bodyMedium
                    font.weight: Font.DemiBold
                    color: AppColors.primaryDark
                }
            }
            Column {
                id: stepperColumn
                anchors.verticalCenter: parent.verticalCenter
                spacing: AppMetrics.gapTiny
                QtyStepper {
                    quantity: tile.quantity
                    canDecrease: tile.canDecrease
                    canIncrease: tile.canIncrease
                    onDecreased: tile.decreased()
                    onIncreased: tile.increased()
                }
                AppBarIconButton {
                    objectName: "removeLineButton"
                    anchors.right: parent.right
                    implicitWidth: 32
                    implicitHeight: 32
                    iconName: "delete_outline"
                    iconColor: AppColors.danger
                    tooltip: "Hapus dari keranjang"
                    onClicked: tile.removed()
                }
            }
        }
    }

    DragHandler {
        id: swipe
        target: card
        yAxis.enabled: false
        xAxis.minimum: -tile.width
        xAxis.maximum: 0
        onActiveChanged: {
            if (active)
                return;
            if (card.x < -tile.width * 0.35)
                tile.removed();
            card.x = 0;
        }
    }
}
