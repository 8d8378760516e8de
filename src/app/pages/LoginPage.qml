pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Sign-in: a brand panel beside the sign-in card from 980 wide, a compact header above it when narrower.
// There is one card; only the space around it changes with the width.
AppPage {
    id: page
    objectName: "loginPage"
    readonly property bool wide: width >= 980

    LoginPageState {
        id: state
        services: App
    }

    Rectangle {
        id: brandPanel
        objectName: "brandPanel"
        readonly property color ink: "white"
        visible: page.wide
        width: page.wide ? page.width * 5 / 11 : 0
        height: parent.height
        // The brand's own dark green, a little lighter at the top.
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.tint(AppColors.onPrimary, AppColors.alpha(AppColors.primary, 0.18)) }
            GradientStop { position: 1; color: AppColors.onPrimary }
        }

        Column {
            anchors.fill: parent
            anchors.margins: 48
            spacing: 0

            Row {
                spacing: 14
                IconBadge {
                    size: 48
                    iconSize: 26
                    iconName: "storefront"
                    color: AppColors.alpha(brandPanel.ink, 0.12)
                    iconColor: brandPanel.ink
                    border.width: AppMetrics.outline
                    border.color: AppColors.alpha(brandPanel.ink, 0.35)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    AppText {
                        text: "Selvaro"
                        textStyle: AppTypography.titleLarge
                        font.weight: Font.Black
                        color: brandPanel.ink
                    }
                    AppText {
                        text: "POINT OF SALE"
                        textStyle: AppTypography.labelSmall
                        font.letterSpacing: 2.4
                        color: AppColors.alpha(brandPanel.ink, 0.7)
                    }
                }
            }
            Item {
                width: 1
                height: Math.max(AppMetrics.gapHuge, (brandPanel.height - 96 - 48 - brandBody.height - 40) / 2)
            }
            Column {
                id: brandBody
                width: parent.width
                spacing: AppMetrics.gapLarge
                AppText {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: "Kasir yang rapi,\nusaha yang tumbuh."
                    textStyle: AppTypography.displaySmall
                    color: brandPanel.ink
                    Accessible.role: Accessible.Heading
                }
                AppText {
                    width: Math.min(parent.width, 420)
                    wrapMode: Text.WordWrap
                    text: "Kelola produk, stok, dan transaksi dari satu tempat. Tetap cepat saat toko sedang ramai."
                    textStyle: AppTypography.bodyLarge
                    color: AppColors.alpha(brandPanel.ink, 0.78)
                }
                Item { width: 1; height: AppMetrics.gapSmall }
                Repeater {
                    model: [
                        { icon: "offline_bolt", text: "Tetap jalan saat offline" },
                        { icon: "inventory_2", text: "Stok dan laporan dalam satu tempat" },
                        { icon: "devices", text: "Windows dan Android" }
                    ]
                    Row {
                        id: feature
                        required property var modelData
                        spacing: AppMetrics.gapMedium
                        IconBadge {
                            size: 36
                            iconSize: AppMetrics.iconSizeSmall
                            iconName: feature.modelData.icon
                            color: AppColors.alpha(brandPanel.ink, 0.1)
                            iconColor: AppColors.primaryLight
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: feature.modelData.text
                            textStyle: AppTypography.bodyMedium
                            color: AppColors.alpha(brandPanel.ink, 0.9)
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
            color: AppColors.alpha(brandPanel.ink, 0.55)
        }
    }

    Flickable {
        id: scroller
        objectName: "loginScroller"
        x: brandPanel.width
        width: page.width - x
        height: page.height
        contentWidth: width
        contentHeight: Math.max(height, column.height + 2 * column.y)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            readonly property real margin: page.wide ? 32 : AppSpacing.screenPadding(page.width)
            width: page.wide ? Math.min(460, scroller.width - 2 * margin) : scroller.width - 2 * margin
            x: (scroller.width - width) / 2
            y: page.wide ? Math.max(margin, (scroller.height - height) / 2) : AppMetrics.gapHuge
            spacing: AppMetrics.gapHuge

            Row {
                objectName: "compactHeader"
                visible: !page.wide
                spacing: AppMetrics.gapMedium
                IconBadge {
                    size: 44
                    iconSize: AppMetrics.iconSize
                    iconName: "storefront"
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    AppText {
                        text: "Selvaro"
                        textStyle: AppTypography.titleLarge
                        font.weight: Font.Black
                    }
                    AppText {
                        text: "Point of Sale"
                        textStyle: AppTypography.labelSmall
                        color: AppColors.textSecondary
                    }
                }
            }
            LoginCard {
                objectName: "loginCard"
                form: state
                width: parent.width
            }
        }
    }
}
