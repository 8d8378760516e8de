pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// The receipt of a finished sale, or of an earlier one printed again: the card as it will be printed
// (ReceiptCard), and the actions (ReceiptActionBar): printing on the receipt printer or as a PDF, sending by
// WhatsApp, and the way back to the catalogue.
AppPage {
    id: page
    objectName: "receiptPage"

    ReceiptPageState {
        id: state
        services: App
        arguments: page.routeArguments
    }
    // The state starts before the screen's parts are made: the receipt's automatic print is then already on
    // its way (the printer link has a thread of its own) while they are built and first drawn.
    Component.onCompleted: {
        state.start();
        parts.createObject(page);
    }

    Component {
        id: parts
        Item {
            anchors.fill: parent
            Component.onCompleted: bottomBar.focusDone()

            AppBar {
                id: bar
                title: state.title
                scrolled: body.contentY > 0
            }

            Flickable {
                id: body
                anchors.top: bar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: bottomBar.top
                contentHeight: content.height + 2 * AppMetrics.gapLarge
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: content
                    y: AppMetrics.gapLarge
                    x: (parent.width - width) / 2
                    width: Math.min(page.width - 2 * AppMetrics.gapLarge, 560)
                    spacing: AppMetrics.gapLarge

                    Column {
                        width: parent.width
                        spacing: AppMetrics.gapTiny
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 64
                            height: 64
                            radius: 32
                            color: AppColors.successSurface
                            AppIcon {
                                anchors.centerIn: parent
                                name: "check"
                                size: 40
                                color: AppColors.success
                            }
                        }
                        AppText {
                            objectName: "receiptHeading"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: state.heading
                            textStyle: AppTypography.titleLarge
                            font.weight: Font.Bold
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        AppText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: state.subheading
                            textStyle: AppTypography.bodyMedium
                            color: AppColors.textSecondary
                        }
                    }

                    InfoBox {
                        objectName: "offlineNote"
                        visible: state.queuedOffline
                        width: parent.width
                        tone: "warning"
                        iconName: "cloud_off"
                        text: "Transaksi disimpan di perangkat ini dan dikirim ke server saat koneksi kembali."
                    }

                    ReceiptCard {
                        width: parent.width
                        receipt: state
                    }
                }
            }

            // A print on the receipt printer is under way: the receipt waits under a dim layer until the
            // printer has answered.
            BusyOverlay {
                objectName: "printingOverlay"
                visible: state.printing
                anchors.top: bar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: bottomBar.top
                message: "Mengirim ke printer..."
            }

            ReceiptActionBar {
                id: bottomBar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                receipt: state
            }
        }
    }
}
