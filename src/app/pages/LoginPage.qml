import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Sign-in: a brand panel beside the login card from 980 wide, a compact header above it when narrower.
AppPage {
    id: page
    objectName: "loginPage"
    readonly property bool wide: width >= 980

    LoginPageState {
        id: state
        services: App
    }

    Row {
        anchors.fill: parent
        visible: page.wide

        Rectangle {
            id: brandPanel
            objectName: "brandPanel"
            width: page.width * 5 / 11
            height: parent.height
            color: "#00443C"
            gradient: Gradient {
                GradientStop { position: 0; color: "#00594F" }
                GradientStop { position: 1; color: "#003731" }
            }

            Column {
                anchors.fill: parent
                anchors.margins: 48
                spacing: 0

                Row {
                    spacing: 14
                    Rectangle {
                        width: 48; height: 48; radius: 14
                        color: Qt.rgba(1, 1, 1, 0.12)
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.35)
                        AppIcon { anchors.centerIn: parent; name: "storefront"; size: 26; color: "white" }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        AppText { text: "Selvaro"; textStyle: AppTypography.titleLarge; font.weight: Font.Black; color: "white" }
                        AppText {
                            text: "POINT OF SALE"
                            textStyle: AppTypography.labelSmall
                            font.letterSpacing: 2.4
                            color: Qt.rgba(1, 1, 1, 0.7)
                        }
                    }
                }
                Item { width: 1; height: Math.max(24, (brandPanel.height - 96 - 48 - brandBody.height - 40) / 2) }
                Column {
                    id: brandBody
                    width: parent.width
                    spacing: 16
                    AppText {
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: "Kasir yang rapi,\nusaha yang tumbuh."
                        textStyle: AppTypography.displaySmall
                        color: "white"
                    }
                    AppText {
                        width: Math.min(parent.width, 420)
                        wrapMode: Text.WordWrap
                        text: "Kelola produk, stok, dan transaksi dari satu tempat. Tetap cepat saat toko sedang ramai."
                        textStyle: AppTypography.bodyLarge
                        color: Qt.rgba(1, 1, 1, 0.78)
                    }
                    Item { width: 1; height: 8 }
                    Repeater {
                        model: [
                            { icon: "offline_bolt", text: "Tetap jalan saat offline" },
                            { icon: "inventory_2", text: "Stok dan laporan dalam satu tempat" },
                            { icon: "devices", text: "Windows dan Android" }
                        ]
                        Row {
                            id: feature
                            required property var modelData
                            spacing: 12
                            Rectangle {
                                width: 36; height: 36; radius: 10
                                color: Qt.rgba(1, 1, 1, 0.1)
                                AppIcon { anchors.centerIn: parent; name: feature.modelData.icon; size: 20; color: AppColors.primaryLight }
                            }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: feature.modelData.text
                                textStyle: AppTypography.bodyMedium
                                color: Qt.rgba(1, 1, 1, 0.9)
                            }
                        }
                    }
                }
            }
            AppText {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 48
                text: "Selvaro POS"
                textStyle: AppTypography.labelSmall
                color: Qt.rgba(1, 1, 1, 0.55)
            }
        }

        Flickable {
            width: page.width - brandPanel.width
            height: parent.height
            contentHeight: Math.max(height, wideCard.height + 64)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            LoginCard {
                id: wideCard
                state: state
                width: Math.min(460, parent.width - 64)
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.max(32, (parent.height - height) / 2)
                active: page.wide
            }
        }
    }

    Flickable {
        anchors.fill: parent
        visible: !page.wide
        contentHeight: narrowColumn.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: narrowColumn
            x: AppSpacing.screenPadding(page.width)
            y: 24
            width: page.width - 2 * x
            spacing: 24

            Row {
                objectName: "compactHeader"
                spacing: 12
                Rectangle {
                    width: 44; height: 44; radius: 12
                    color: AppColors.primarySurface
                    AppIcon { anchors.centerIn: parent; name: "storefront"; size: 24; color: AppColors.primaryDark }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    AppText { text: "Selvaro"; textStyle: AppTypography.titleLarge; font.weight: Font.Black }
                    AppText { text: "Point of Sale"; textStyle: AppTypography.labelSmall; color: AppColors.textSecondary }
                }
            }
            LoginCard {
                state: state
                width: parent.width
                active: !page.wide
            }
        }
    }
}
