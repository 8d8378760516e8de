pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The store's sales by date range: the chips, the count and the sum, the sales (queued ones first), and a
// sale's lines with its reprint in a sheet.
AppPage {
    id: page
    objectName: "salesHistoryPage"
    // Delegates reach the state through the page: inside them `state` is the delegate's own state name.
    readonly property SalesHistoryPageState history: state

    SalesHistoryPageState {
        id: state
        services: App
        Component.onCompleted: load()
    }
    Keys.onEscapePressed: state.back()

    component Pill: Rectangle {
        id: pill
        property string label: ""
        property string value: ""
        property color valueColor: AppColors.textPrimary
        implicitWidth: pillRow.implicitWidth + 2 * AppMetrics.gapMedium
        implicitHeight: 32
        radius: 16
        color: AppColors.surfaceAlt
        Accessible.role: Accessible.StaticText
        Accessible.name: pill.label + " " + pill.value
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: AppMetrics.gapSmall
            AppText {
                text: pill.label
                textStyle: AppTypography.bodySmall
                color: AppColors.textSecondary
                Accessible.ignored: true
            }
            AppText {
                text: pill.value
                textStyle: AppTypography.bodySmall
                font.weight: Font.Bold
                color: pill.valueColor
                Accessible.ignored: true
            }
        }
    }

    AppBar {
        id: bar
        title: "Riwayat"
        subtitle: "Daftar transaksi selesai"
        showBack: true
        scrolled: list.contentY > list.originY
        onBackClicked: state.back()
        AppBarIconButton {
            objectName: "refreshHistoryButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "refresh"
            tooltip: "Muat Ulang"
            enabled: !state.loading
            onClicked: state.load()
        }
    }

    Column {
        id: filterBar
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        topPadding: AppMetrics.gapSmall
        bottomPadding: AppMetrics.gapSmall
        spacing: AppMetrics.gapSmall
        Flickable {
            width: parent.width
            height: AppMetrics.chipHeight
            contentWidth: chips.implicitWidth + 2 * AppMetrics.gapLarge
            clip: true
            ChoiceChipRow {
                id: chips
                x: AppMetrics.gapLarge
                options: [
                    { value: SalesHistoryPageState.Today, label: "Hari Ini" },
                    { value: SalesHistoryPageState.Last7Days, label: "7 Hari" },
                    { value: SalesHistoryPageState.Last30Days, label: "30 Hari" },
                    { value: SalesHistoryPageState.All, label: "Semua" }
                ]
                value: state.range
                onChosen: value => state.range = value
            }
        }
        Flow {
            x: AppMetrics.gapLarge
            width: parent.width - 2 * AppMetrics.gapLarge
            spacing: AppMetrics.gapSmall
            Pill {
                objectName: "historyCount"
                label: "Transaksi"
                value: state.countText
            }
            Pill {
                objectName: "historyTotal"
                label: "Total"
                value: state.totalText
                valueColor: AppColors.primaryDark
            }
        }
        InfoBox {
            objectName: "historyErrorInline"
            visible: state.errorText.length > 0 && state.shownCount > 0
            x: AppMetrics.gapLarge
            width: parent.width - 2 * AppMetrics.gapLarge
            tone: "danger"
            iconName: "cloud_off"
            text: "Gagal memuat riwayat: " + state.errorText
        }
        AppText {
            objectName: "historyQueued"
            visible: state.queuedText.length > 0
            x: AppMetrics.gapLarge
            width: parent.width - 2 * AppMetrics.gapLarge
            wrapMode: Text.WordWrap
            text: state.queuedText
            textStyle: AppTypography.bodySmall
            font.weight: Font.DemiBold
            color: AppColors.warning
        }
    }

    ListView {
        id: list
        objectName: "salesList"
        visible: !state.loading && (state.shownCount > 0 || state.errorText.length === 0)
        anchors.top: filterBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        topMargin: AppMetrics.gapSmall
        bottomMargin: AppMetrics.gapLarge
        spacing: AppMetrics.gapSmall
        clip: true
        model: state.sales
        reuseItems: true
        delegate: AppCardTappable {
            id: card
            required property int index
            required property string invoice
            required property string cashier
            required property string date
            required property string method
            required property string methodKind
            required property string total
            required property string status
            required property bool queued
            x: AppMetrics.gapLarge
            width: ListView.view.width - 2 * AppMetrics.gapLarge
            padding: AppMetrics.gapMedium
            accessibleName: card.invoice + ", " + card.total + ", " + card.date
                            + (card.status.length > 0 ? ", " + card.status : "")
            onTapped: page.history.openDetail(card.index)
            Row {
                width: parent.width
                spacing: AppMetrics.gapMedium
                Rectangle {
                    width: 40
                    height: 40
                    radius: 20
                    anchors.verticalCenter: parent.verticalCenter
                    color: card.queued ? AppColors.warningSurface : AppColors.primarySurface
                    AppIcon {
                        anchors.centerIn: parent
                        name: card.queued ? "cloud_upload" : "receipt_long"
                        size: AppMetrics.iconSizeSmall
                        color: card.queued ? AppColors.warning : AppColors.primary
                    }
                }
                Column {
                    width: parent.width - 40 - amountColumn.width - 2 * parent.spacing
                    spacing: 2
                    AppText {
                        width: parent.width
                        elide: Text.ElideRight
                        text: card.invoice
                        textStyle: AppTypography.titleSmall
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                    }
                    Row {
                        spacing: AppMetrics.gapTiny
                        AppIcon {
                            name: "person"
                            size: 14
                            color: AppColors.textSecondary
                        }
                        AppText {
                            text: card.cashier
                            textStyle: AppTypography.bodySmall
                        }
                    }
                    Row {
                        spacing: AppMetrics.gapTiny
                        AppIcon {
                            name: "schedule"
                            size: 14
                            color: AppColors.textSecondary
                        }
                        AppText {
                            text: card.date
                            textStyle: AppTypography.bodySmall
                        }
                    }
                    Flow {
                        width: parent.width
                        spacing: AppMetrics.gapTiny
                        Rectangle {
                            visible: card.method.length > 0
                            width: methodRow.implicitWidth + 12
                            height: 20
                            radius: 10
                            color: card.methodKind === "cash" ? AppColors.successSurface
                                 : card.methodKind === "qris" ? AppColors.infoSurface : AppColors.secondarySurface
                            Row {
                                id: methodRow
                                anchors.centerIn: parent
                                spacing: 2
                                AppIcon {
                                    name: card.methodKind === "cash" ? "payments"
                                        : card.methodKind === "qris" ? "qr_code_2" : "credit_card"
                                    size: 12
                                    color: card.methodKind === "cash" ? AppColors.success
                                         : card.methodKind === "qris" ? AppColors.info : AppColors.secondary
                                }
                                AppText {
                                    text: card.method
                                    textStyle: AppTypography.labelSmall
                                    color: card.methodKind === "cash" ? AppColors.success
                                         : card.methodKind === "qris" ? AppColors.info : AppColors.secondary
                                }
                            }
                        }
                        Rectangle {
                            visible: card.status.length > 0
                            width: statusText.implicitWidth + 12
                            height: 20
                            radius: 10
                            color: card.status === "Gagal sinkron" ? AppColors.dangerSurface : AppColors.warningSurface
                            AppText {
                                id: statusText
                                anchors.centerIn: parent
                                text: card.status
                                textStyle: AppTypography.labelSmall
                                color: card.status === "Gagal sinkron" ? AppColors.danger : AppColors.warning
                            }
                        }
                    }
                }
                Column {
                    id: amountColumn
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: AppMetrics.gapTiny
                    AppText {
                        anchors.right: parent.right
                        text: card.total
                        textStyle: AppTypography.amountSmall
                        color: AppColors.primaryDark
                    }
                    AppText {
                        anchors.right: parent.right
                        text: "Detail"
                        textStyle: AppTypography.labelSmall
                        color: AppColors.primary
                    }
                }
            }
        }
    }

    PullToRefresh {
        view: list
        distance: 64
        onRefresh: state.load()
    }

    AppEmptyState {
        objectName: "historyEmpty"
        visible: !state.loading && state.errorText.length === 0 && state.shownCount === 0
        anchors.top: filterBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        icon: "receipt_long"
        title: state.emptyTitle
        message: state.emptyMessage
    }

    // Loading: six placeholder cards, a grey circle and grey bars each, in place of the list.
    Column {
        objectName: "historySkeleton"
        visible: state.loading
        anchors.top: filterBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: AppMetrics.gapSmall
        spacing: AppMetrics.gapSmall
        Accessible.role: Accessible.StaticText
        Accessible.name: "Memuat riwayat"
        Repeater {
            model: 6
            delegate: AppCard {
                x: AppMetrics.gapLarge
                width: parent.width - 2 * AppMetrics.gapLarge
                padding: AppMetrics.gapMedium
                Row {
                    width: parent.width
                    spacing: AppMetrics.gapMedium
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 20
                        color: AppColors.surfaceAlt
                    }
                    Column {
                        width: parent.width - 40 - parent.spacing
                        spacing: AppMetrics.gapSmall
                        Rectangle { width: parent.width * 0.5; height: 12; radius: 6; color: AppColors.surfaceAlt }
                        Rectangle { width: parent.width * 0.35; height: 10; radius: 5; color: AppColors.surfaceAlt }
                        Rectangle { width: parent.width * 0.25; height: 10; radius: 5; color: AppColors.surfaceAlt }
                    }
                }
            }
        }
    }

    CenteredCard {
        objectName: "historyError"
        visible: !state.loading && state.errorText.length > 0 && state.shownCount === 0
        anchors.top: filterBar.bottom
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
                iconName: "cloud_off"
                color: AppColors.dangerSurface
                iconColor: AppColors.danger
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Gagal memuat riwayat"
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

    BusyOverlay {
        objectName: "receiptLoadingOverlay"
        visible: state.loadingReceipt
        anchors.fill: parent
        z: 10
    }
}
