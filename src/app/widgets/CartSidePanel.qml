pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// The cart beside the catalogue on a wide window. For now it sums up the cart and opens the cart screen;
// the lines, the amounts and checkout join it with the cart screen.
Rectangle {
    id: panel
    required property int itemCount
    required property string totalText
    signal openCart
    color: AppColors.surface
    border.width: AppMetrics.outline
    border.color: AppColors.border

    Column {
        anchors.fill: parent
        anchors.margins: AppMetrics.gapLarge
        spacing: AppMetrics.gapMedium
        AppText {
            text: "Keranjang"
            textStyle: AppTypography.titleMedium
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AppText {
            width: parent.width
            text: panel.itemCount > 0 ? panel.itemCount + " item" : "Keranjang masih kosong."
            textStyle: AppTypography.bodyMedium
            color: AppColors.textSecondary
        }
        AppText {
            visible: panel.itemCount > 0
            text: panel.totalText
            textStyle: AppTypography.amountMedium
            color: AppColors.primaryDark
        }
        AppButton {
            width: parent.width
            text: "Buka Keranjang"
            iconName: "shopping_cart"
            onClicked: panel.openCart()
        }
    }
}
