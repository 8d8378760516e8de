pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Today's turnover, number of sales and the sales themselves, as the store server sums them up.
AppPage {
    id: page
    objectName: "salesReportPage"

    SalesReportPageState {
        id: state
        services: App
        Component.onCompleted: load()
    }
    Keys.onEscapePressed: state.back()

    AppBar {
        id: bar
        title: "Laporan"
        subtitle: "Ringkasan penjualan hari ini"
        showBack: true
        scrolled: false
        onBackClicked: state.back()
        AppBarIconButton {
            objectName: "refreshReportButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "refresh"
            tooltip: "Muat Ulang"
            enabled: !state.loading
            onClicked: state.load()
        }
    }

    component Figure: AppCard {
        id: figure
        property string label: ""
        property string value: ""
        property string iconName: ""
        property color tint: AppColors.primary
        property color tintSurface: AppColors.primarySurface
        padding: AppMetrics.gapLarge
        Accessible.role: Accessible.StaticText
        Accessible.name: figure.label + " " + figure.value
        Column {
            width: parent.width
            spacing: AppMetrics.gapSmall
            Rectangle {
                width: 40
                height: 40
                radius: 12
                color: figure.tintSurface
                AppIcon {
                    anchors.centerIn: parent
                    name: figure.iconName
                    size: AppMetrics.iconSizeSmall
                    color: figure.tint
                }
            }
            AppText {
                text: figure.label
                textStyle: AppTypography.bodySmall
                color: AppColors.textSecondary
                Accessible.ignored: true
            }
            AppText {
                width: parent.width
                elide: Text.ElideRight
                text: figure.value
                textStyle: AppTypography.amountMedium
                color: AppColors.textPrimary
                Accessible.ignored: true
            }
        }
    }

    AppBusyIndicator {
        visible: state.loading
        running: state.loading
        anchors.centerIn: parent
        width: 40
        height: 40
    }

    CenteredCard {
        objectName: "reportError"
        visible: !state.loading && state.errorText.length > 0
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        maxWidth: 360
        Column {
            width: parent.width
            spacing: AppMetrics.gapMedium
            IconBadge {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 56
                iconName: state.connectionError ? "wifi_off" : "cloud_off"
                color: AppColors.dangerSurface
                iconColor: AppColors.danger
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: state.connectionError ? "Tidak dapat terhubung" : "Gagal memuat laporan"
                textStyle: AppTypography.titleMedium
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: state.errorText
                textStyle: AppTypography.bodyMedium
            }
            AppButton {
                width: parent.width
                text: "Coba Lagi"
                iconName: "refresh"
                onClicked: state.load()
            }
        }
    }

    Column {
        id: figures
        visible: !state.loading && state.errorText.length === 0
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        topPadding: AppMetrics.gapLarge
        spacing: AppMetrics.gapLarge
        bottomPadding: AppMetrics.gapSmall
        Row {
            x: AppMetrics.gapLarge
            width: parent.width - 2 * AppMetrics.gapLarge
            spacing: AppMetrics.gapMedium
            Figure {
                objectName: "totalSalesFigure"
                width: (parent.width - parent.spacing) / 2
                label: "Total Omzet"
                value: state.totalSalesText
                iconName: "payments"
            }
            Figure {
                objectName: "transactionsFigure"
                width: (parent.width - parent.spacing) / 2
                label: "Transaksi"
                value: state.transactionsText
                iconName: "receipt_long"
                tint: AppColors.info
                tintSurface: AppColors.infoSurface
            }
        }
        AppText {
            x: AppMetrics.gapLarge
            text: "Transaksi Hari Ini"
            textStyle: AppTypography.titleMedium
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }
        AppCard {
            objectName: "noSalesToday"
            visible: report.count === 0
            x: AppMetrics.gapLarge
            width: parent.width - 2 * AppMetrics.gapLarge
            Row {
                spacing: AppMetrics.gapMedium
                AppIcon {
                    name: "receipt_long"
                    color: AppColors.textSecondary
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Belum ada transaksi hari ini."
                    textStyle: AppTypography.bodyMedium
                }
            }
        }
    }

    ListView {
        id: report
        objectName: "reportList"
        visible: !state.loading && state.errorText.length === 0
        anchors.top: figures.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        bottomMargin: AppMetrics.gapLarge
        spacing: AppMetrics.gapSmall
        clip: true
        model: state.recentSales
        delegate: AppCard {
            id: sale
            required property string invoice
            required property string time
            required property string total
            x: AppMetrics.gapLarge
            width: ListView.view.width - 2 * AppMetrics.gapLarge
            padding: AppMetrics.gapMedium
            Accessible.role: Accessible.StaticText
            Accessible.name: sale.invoice + ", " + sale.time + ", " + sale.total
            Row {
                width: parent.width
                spacing: AppMetrics.gapMedium
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "receipt_long"
                    color: AppColors.primary
                }
                Column {
                    width: parent.width - AppMetrics.iconSize - totalText.implicitWidth - 2 * parent.spacing
                    AppText {
                        width: parent.width
                        elide: Text.ElideRight
                        text: sale.invoice
                        textStyle: AppTypography.titleSmall
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                        Accessible.ignored: true
                    }
                    AppText {
                        text: sale.time
                        textStyle: AppTypography.bodySmall
                        Accessible.ignored: true
                    }
                }
                AppText {
                    id: totalText
                    anchors.verticalCenter: parent.verticalCenter
                    text: sale.total
                    textStyle: AppTypography.amountSmall
                    color: AppColors.primaryDark
                    Accessible.ignored: true
                }
            }
        }
    }

    PullToRefresh {
        view: report
        distance: 64
        onRefresh: state.load()
    }
}
