pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The till's settings: theme, printer, automatic printing, sounds, and what this build is.
AppPage {
    id: page
    objectName: "settingsPage"
    // Delegates reach the state through the page: inside them `state` is the delegate's own state name.
    readonly property SettingsPageState settings: state

    SettingsPageState {
        id: state
        services: App
    }
    Keys.onEscapePressed: state.back()

    AppBar {
        id: bar
        title: "Pengaturan"
        subtitle: "Informasi aplikasi"
        showBack: true
        scrolled: body.contentY > 0
        onBackClicked: state.back()
    }

    component Section: Column {
        id: section
        property string heading: ""
        default property alias content: card.content
        width: parent ? parent.width : 0
        spacing: AppMetrics.gapSmall
        AppText {
            text: section.heading
            textStyle: AppTypography.labelMedium
            font.weight: Font.Bold
            color: AppColors.textSecondary
            Accessible.role: Accessible.Heading
        }
        AppCard {
            id: card
            width: parent.width
            padding: AppMetrics.gapSmall
        }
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
            width: Math.min(page.width - 2 * AppMetrics.gapLarge, 560)
            spacing: AppMetrics.gapHuge

            Section {
                heading: "Tampilan"
                Column {
                    width: parent.width
                    padding: AppMetrics.gapSmall
                    spacing: AppMetrics.gapSmall
                    AppText {
                        text: "Tema aplikasi"
                        textStyle: AppTypography.titleMedium
                        color: AppColors.textPrimary
                    }
                    AppText {
                        text: "Berlaku untuk mobile & desktop."
                        textStyle: AppTypography.bodySmall
                    }
                    ChoiceChipRow {
                        title: "Tema aplikasi"
                        options: [
                            { value: ThemeService.System, label: "Sistem", icon: "brightness_auto" },
                            { value: ThemeService.Light, label: "Terang", icon: "light_mode" },
                            { value: ThemeService.Dark, label: "Gelap", icon: "dark_mode" }
                        ]
                        value: page.settings.themeMode
                        onChosen: value => page.settings.themeMode = value
                    }
                }
            }

            Section {
                heading: "Cetak"
                Column {
                    width: parent.width
                    AppListTile {
                        objectName: "printerSetupRow"
                        width: parent.width
                        iconName: "print"
                        title: "Atur Printer"
                        subtitle: "Printer LAN Windows atau Bluetooth Android"
                        Accessible.role: Accessible.Button
                        onClicked: state.openPrinterSetup()
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            color: AppColors.textSecondary
                        }
                    }
                    Item {
                        width: parent.width
                        height: autoPrintSwitch.implicitHeight + AppMetrics.gapSmall
                        AppIcon {
                            id: autoPrintIcon
                            x: AppMetrics.listTilePaddingH
                            anchors.verticalCenter: parent.verticalCenter
                            name: "print"
                            color: AppColors.textSecondary
                        }
                        AppSwitch {
                            id: autoPrintSwitch
                            objectName: "autoPrintSwitch"
                            anchors.left: autoPrintIcon.right
                            anchors.leftMargin: AppMetrics.gapLarge
                            anchors.right: parent.right
                            anchors.rightMargin: AppMetrics.gapSmall
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Cetak otomatis setelah bayar"
                            subtitle: "Windows + printer LAN terkonfigurasi"
                            checked: state.autoPrint
                            onToggled: state.autoPrint = checked
                        }
                    }
                    Item {
                        width: parent.width
                        height: soundSwitch.implicitHeight + AppMetrics.gapSmall
                        AppIcon {
                            id: soundIcon
                            x: AppMetrics.listTilePaddingH
                            anchors.verticalCenter: parent.verticalCenter
                            name: "volume_up"
                            color: AppColors.textSecondary
                        }
                        AppSwitch {
                            id: soundSwitch
                            objectName: "soundSwitch"
                            anchors.left: soundIcon.right
                            anchors.leftMargin: AppMetrics.gapLarge
                            anchors.right: parent.right
                            anchors.rightMargin: AppMetrics.gapSmall
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Suara scan & transaksi"
                            checked: state.soundEnabled
                            onToggled: state.soundEnabled = checked
                        }
                    }
                }
            }

            Section {
                heading: "Informasi Aplikasi"
                Column {
                    width: parent.width
                    AppListTile {
                        objectName: "versionRow"
                        width: parent.width
                        interactive: false
                        iconName: "info"
                        title: "Versi Aplikasi"
                        Accessible.name: "Versi Aplikasi " + state.version
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: state.version
                            textStyle: AppTypography.bodyMedium
                            Accessible.ignored: true
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: AppColors.divider
                    }
                    AppListTile {
                        objectName: "privacyRow"
                        width: parent.width
                        iconName: "security"
                        title: "Kebijakan Privasi"
                        Accessible.role: Accessible.Button
                        onClicked: state.openPrivacyPolicy()
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            color: AppColors.textSecondary
                        }
                    }
                }
            }
        }
    }
}
