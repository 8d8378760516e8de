pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The Z-report of the cash session just closed: opening, sales, expected and counted cash, difference;
// printed as a PDF through the system print dialog.
AppPage {
    id: page
    objectName: "zReportPage"

    ZReportPageState {
        id: state
        services: App
        arguments: page.routeArguments
    }
    Component.onCompleted: doneButton.forceActiveFocus()
    Keys.onEscapePressed: state.done()

    AppBar {
        id: bar
        title: "Z-Report"
        scrolled: body.contentY > 0
    }

    Flickable {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: content.height + 2 * AppMetrics.gapHuge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: content
            y: AppMetrics.gapHuge
            x: (parent.width - width) / 2
            width: Math.min(page.width - 2 * AppMetrics.gapLarge, 480)
            spacing: AppMetrics.gapLarge
            AppCard {
                width: parent.width
                padding: AppMetrics.gapHuge
                Column {
                    width: parent.width
                    spacing: AppMetrics.gapSmall
                    AppText {
                        text: "Ringkasan Sesi Kasir"
                        textStyle: AppTypography.titleMedium
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Repeater {
                        model: state.rows
                        delegate: Column {
                            id: row
                            required property string label
                            required property string value
                            required property bool strong
                            required property int tone
                            required property bool dividerBefore
                            readonly property color toneColor: row.tone === ZReportRowsModel.Success ? AppColors.success
                                                             : row.tone === ZReportRowsModel.Danger ? AppColors.danger
                                                             : AppColors.textPrimary
                            width: parent.width
                            spacing: AppMetrics.gapSmall
                            Rectangle {
                                visible: row.dividerBefore
                                width: parent.width
                                height: 1
                                color: AppColors.divider
                            }
                            AmountRow {
                                height: 26
                                label: row.label
                                amount: row.value
                                amountWeight: row.strong ? Font.Bold : Font.Normal
                                tone: row.toneColor
                            }
                        }
                    }
                }
            }
            Row {
                width: parent.width
                spacing: AppMetrics.gapMedium
                AppButton {
                    objectName: "zReportPrintButton"
                    width: (parent.width - parent.spacing) / 2
                    kind: "outlined"
                    iconName: "print"
                    text: "Cetak"
                    enabled: !state.printing
                    onClicked: state.printPdf()
                }
                AppButton {
                    id: doneButton
                    objectName: "zReportDoneButton"
                    width: (parent.width - parent.spacing) / 2
                    iconName: "check"
                    text: "Selesai"
                    enabled: !state.printing
                    onClicked: state.done()
                }
            }
        }
    }
}
