pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The Z-report of the cash session just closed: opening, sales, expected and counted cash, difference.
AppPage {
    id: page
    objectName: "zReportPage"

    ZReportPageState {
        id: state
        services: App
        summary: page.routeArguments.summary || ({})
    }
    Component.onCompleted: doneButton.forceActiveFocus()
    Keys.onEscapePressed: state.done()

    AppBar {
        id: bar
        title: "Laporan Tutup Kasir"
        showBack: true
        onBackClicked: state.done()
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: card.height + 2 * AppMetrics.gapHuge
        clip: true
        AppCard {
            id: card
            y: AppMetrics.gapHuge
            x: (parent.width - width) / 2
            width: Math.min(page.width - 2 * AppMetrics.gapLarge, 420)
            padding: AppMetrics.gapHuge
            Column {
                width: parent.width
                spacing: AppMetrics.gapSmall
                Repeater {
                    model: state.rows
                    delegate: Item {
                        id: row
                        required property var modelData
                        readonly property color tone: row.modelData.tone === "success" ? AppColors.success
                                                    : row.modelData.tone === "danger" ? AppColors.danger
                                                    : AppColors.textPrimary
                        width: parent.width
                        height: 28
                        Accessible.role: Accessible.StaticText
                        Accessible.name: row.modelData.label + " " + row.modelData.value
                        AppText {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.label
                            textStyle: AppTypography.bodyMedium
                            color: AppColors.textSecondary
                            Accessible.ignored: true
                        }
                        AppText {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.value
                            textStyle: AppTypography.bodyMedium
                            font.weight: row.modelData.strong ? Font.Bold : Font.Normal
                            color: row.tone
                            Accessible.ignored: true
                        }
                    }
                }
                AppButton {
                    id: doneButton
                    objectName: "zReportDoneButton"
                    width: parent.width
                    text: "Selesai"
                    onClicked: state.done()
                }
            }
        }
    }
}
