pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The narrow window's navigation: the catalogue (always the current one), the scanner and the cart with
// the number of items in it.
Rectangle {
    id: navigation
    property int cartCount: 0
    signal scanRequested
    signal cartRequested
    color: AppColors.surface
    Rectangle {
        width: parent.width
        height: 1
        color: AppColors.divider
    }
    Row {
        anchors.fill: parent
        Repeater {
            model: [
                { label: "Produk", icon: "grid_view" },
                { label: "Scan", icon: "qr_code_scanner" },
                { label: "Keranjang", icon: "shopping_cart" }
            ]
            delegate: AbstractButton {
                id: destination
                required property var modelData
                required property int index
                readonly property bool current: index === 0
                width: navigation.width / 3
                height: navigation.height
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: destination.modelData.label
                Accessible.selected: destination.current
                Accessible.onPressAction: destination.clicked()
                Keys.onReturnPressed: destination.clicked()
                Keys.onEnterPressed: destination.clicked()
                onClicked: {
                    if (destination.index === 1)
                        navigation.scanRequested();
                    else if (destination.index === 2)
                        navigation.cartRequested();
                }
                contentItem: Column {
                    spacing: 2
                    topPadding: 8
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 30
                        radius: 15
                        color: destination.current ? AppColors.alpha(AppColors.primary, 0.12) : "transparent"
                        AppIcon {
                            anchors.centerIn: parent
                            name: destination.modelData.icon
                            color: destination.current ? AppColors.primary : AppColors.textSecondary
                        }
                        AppBadge {
                            visible: destination.index === 2 && navigation.cartCount > 0
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.rightMargin: 6
                            text: String(navigation.cartCount)
                        }
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: destination.modelData.label
                        textStyle: AppTypography.labelSmall
                        font.bold: destination.current
                        color: destination.current ? AppColors.primary : AppColors.textSecondary
                    }
                }
                background: FocusRing {
                    shown: destination.visualFocus
                    targetRadius: 12
                }
            }
        }
    }
}
