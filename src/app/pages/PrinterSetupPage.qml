pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The receipt printer: on the network by its address and port, or one of the system's printers (a USB
// printer) from a list; the paper width; a connection test (with a test page once the printer answered),
// saving it, or going on without a printer.
AppPage {
    id: page
    objectName: "printerSetupPage"

    PrinterSetupPageState {
        id: state
        services: App
        Component.onCompleted: load()
    }
    Component.onCompleted: {
        if (state.connection === "lan")
            addressField.input.forceActiveFocus()
    }
    Keys.onEscapePressed: state.back()

    AppBar {
        id: bar
        title: "Atur Printer"
        showBack: true
        scrolled: body.contentY > 0
        onBackClicked: state.back()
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
            width: Math.min(page.width - 2 * AppMetrics.gapLarge, AppMetrics.cardPageMaxWidth)
            spacing: AppMetrics.gapLarge

            Row {
                width: parent.width
                spacing: AppMetrics.gapMedium
                IconBadge {
                    id: introIcon
                    size: 48
                    iconName: "print"
                }
                AppText {
                    width: parent.width - introIcon.width - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.WordWrap
                    text: state.connection === "system"
                          ? "Pilih printer USB atau printer yang terpasang di sistem. Pengaturan tersimpan di PC ini."
                          : "Masukkan alamat IP printer thermal LAN/WiFi. Pengaturan tersimpan di PC ini."
                    textStyle: AppTypography.bodyMedium
                }
            }

            AppSegmented {
                objectName: "connectionChoice"
                width: parent.width
                title: "Sambungan Printer"
                value: state.connection
                enabled: !state.busy
                model: [
                    { value: "lan", label: "LAN (IP)", icon: "router" },
                    { value: "system", label: "USB / Printer Sistem", icon: "usb" }
                ]
                onSelected: value => state.connection = value
            }

            Column {
                objectName: "systemPrinterSection"
                visible: state.connection === "system"
                width: parent.width
                spacing: AppMetrics.gapMedium

                Item {
                    width: parent.width
                    height: Math.max(listTitle.implicitHeight, refreshButton.implicitHeight)
                    AppText {
                        id: listTitle
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Printer di sistem"
                        textStyle: AppTypography.titleSmall
                    }
                    AppButton {
                        id: refreshButton
                        objectName: "refreshPrintersButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        kind: "text"
                        iconName: "refresh"
                        text: "Muat Ulang"
                        busy: state.loadingPrinters
                        busyKeepsLabel: true
                        enabled: !state.busy && !state.loadingPrinters
                        onClicked: state.refreshPrinters()
                    }
                }

                AppCard {
                    visible: printerRepeater.count > 0
                    width: parent.width
                    padding: AppMetrics.gapSmall
                    Column {
                        width: parent.width
                        Repeater {
                            id: printerRepeater
                            model: state.systemPrinters
                            delegate: AppRadioButton {
                                required property string name
                                required property string detail
                                objectName: "systemPrinter_" + name
                                width: parent.width
                                text: detail.length > 0 ? name + " (" + detail + ")" : name
                                checked: state.queue === name
                                enabled: !state.busy
                                onClicked: state.queue = name
                            }
                        }
                    }
                }

                InfoBox {
                    objectName: "systemPrintersNote"
                    visible: state.printersNote.length > 0
                    width: parent.width
                    tone: "warning"
                    iconName: "error_outline"
                    text: state.printersNote
                }
            }

            InfoBox {
                objectName: "examplePrinter"
                visible: state.connection === "lan" && state.exampleText.length > 0
                width: parent.width
                tone: "info"
                iconName: "lightbulb"
                text: state.exampleText
            }
            AppButton {
                objectName: "useExampleButton"
                visible: state.connection === "lan" && state.exampleText.length > 0
                kind: "text"
                iconName: "input"
                text: "Pakai Printer Uji"
                enabled: !state.busy
                onClicked: state.useExample()
            }

            AppTextField {
                id: addressField
                objectName: "printerAddressField"
                visible: state.connection === "lan"
                width: parent.width
                label: "IP Printer"
                placeholder: "192.168.1.50"
                prefixIcon: "router"
                text: state.address
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9.]*/ }
                onTextChanged: state.address = text
                onAccepted: portField.input.forceActiveFocus()
            }
            AppTextField {
                id: portField
                objectName: "printerPortField"
                visible: state.connection === "lan"
                width: parent.width
                label: "Port"
                placeholder: "9100"
                prefixIcon: "settings_ethernet"
                text: state.port
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                onTextChanged: state.port = text
                onAccepted: state.test()
            }

            Column {
                width: parent.width
                spacing: AppMetrics.gapSmall
                AppText {
                    text: "Lebar Kertas"
                    textStyle: AppTypography.labelLarge
                }
                AppSegmented {
                    objectName: "paperWidthChoice"
                    width: parent.width
                    title: "Lebar Kertas"
                    value: state.paperWidth
                    enabled: !state.busy
                    model: [
                        { value: "58", label: "58 mm", icon: "receipt" },
                        { value: "80", label: "80 mm", icon: "receipt_long" }
                    ]
                    onSelected: value => state.paperWidth = value
                }
            }

            InfoBox {
                objectName: "printerMessage"
                visible: state.message.length > 0
                width: parent.width
                tone: state.messageIsError ? "danger" : "success"
                iconName: state.messageIsError ? "error" : "check_circle"
                text: state.message
            }

            AppButton {
                objectName: "testPageButton"
                visible: state.canPrintTestPage
                width: parent.width
                kind: "text"
                iconName: "receipt_long"
                text: "Cetak Halaman Tes"
                enabled: !state.busy
                onClicked: state.printTestPage()
            }

            Row {
                width: parent.width
                spacing: AppMetrics.gapMedium
                AppButton {
                    objectName: "testConnectionButton"
                    width: (parent.width - parent.spacing) / 2
                    kind: "outlined"
                    iconName: "network_check"
                    busy: state.testing
                    busyKeepsLabel: true
                    text: "Tes Koneksi"
                    enabled: !state.busy
                    onClicked: state.test()
                }
                AppButton {
                    objectName: "savePrinterButton"
                    width: (parent.width - parent.spacing) / 2
                    iconName: "save"
                    text: "Simpan"
                    enabled: !state.busy
                    onClicked: state.save()
                }
            }
            AppButton {
                objectName: "skipPrinterButton"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "text"
                text: "Nanti saja"
                onClicked: state.skip()
            }

            AppCard {
                id: help
                property bool expanded: false
                visible: state.connection === "lan"
                width: parent.width
                padding: 0
                Column {
                    width: parent.width
                    AppListTile {
                        objectName: "printerHelpToggle"
                        width: parent.width
                        iconName: "help_outline"
                        title: "Cara mengetahui IP printer"
                        Accessible.role: Accessible.Button
                        onClicked: help.expanded = !help.expanded
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: help.expanded ? "expand_less" : "expand_more"
                            color: AppColors.textSecondary
                        }
                    }
                    Repeater {
                        model: help.expanded ? [
                            { icon: "print", title: "Cetak halaman tes printer",
                              text: "Matikan printer, tahan tombol Feed, lalu nyalakan. Printer mencetak halaman konfigurasi termasuk IP." },
                            { icon: "router", title: "Lihat daftar DHCP di router",
                              text: "Buka admin router → daftar klien → cari nama printer." },
                            { icon: "computer", title: "Pakai aplikasi printer",
                              text: "Sebagian merek punya tool untuk menemukan atau mengatur IP." }
                        ] : []
                        delegate: AppListTile {
                            required property var modelData
                            width: parent.width
                            interactive: false
                            iconName: modelData.icon
                            title: modelData.title
                            subtitle: modelData.text
                        }
                    }
                }
            }
        }
    }
}
