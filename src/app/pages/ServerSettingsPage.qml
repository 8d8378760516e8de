pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Choice of the store server: local (shop network) or the online server.
AppPage {
    id: page
    objectName: "serverSettingsPage"

    ServerSettingsPageState {
        id: state
        services: App
        Component.onCompleted: loadCurrentSettings()
    }

    AppBar {
        id: bar
        title: "Pengaturan Server"
        subtitle: "Hubungkan ke Komputer Kasir"
        scrolled: body.scrolled
    }

    AppBusyIndicator {
        anchors.centerIn: parent
        visible: state.loading
        running: state.loading
        width: 36
        height: 36
    }

    CenteredCard {
        id: body
        visible: !state.loading
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        verticalShift: -AppMetrics.appBarHeight / 2

        Column {
            width: parent.width
            spacing: AppMetrics.gapLarge

            IconBadge {
                size: 56
                iconName: "dns"
            }
            AppText {
                text: "Pilih Mode Server"
                textStyle: AppTypography.titleLarge
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            AppText {
                width: parent.width
                wrapMode: Text.WordWrap
                text: "Pilih apakah Anda ingin terhubung ke server lokal (WiFi) atau server online (VPS)."
                textStyle: AppTypography.bodyMedium
            }
            AppSegmented {
                objectName: "modeChoice"
                width: parent.width
                title: "Pilih Mode Server"
                value: state.mode
                model: [
                    { value: ServerSettingsPageState.Local, label: "Lokal (WiFi)", icon: "wifi" },
                    { value: ServerSettingsPageState.Online, label: "Online (VPS)", icon: "cloud" }
                ]
                onSelected: value => state.mode = value
            }

            Column {
                visible: state.mode === ServerSettingsPageState.Local
                width: parent.width
                spacing: AppMetrics.gapMedium
                AppTextField {
                    objectName: "addressField"
                    width: parent.width
                    label: "Alamat Server Lokal"
                    placeholder: "http://192.168.1.10:8000"
                    prefixIcon: "link"
                    text: state.address
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    onTextChanged: state.address = text
                    onAccepted: state.save()
                }
                InfoBox {
                    width: parent.width
                    tone: "info"
                    iconName: "lightbulb"
                    text: "Tips: Buka CMD di komputer kasir, ketik \"ipconfig\". Lihat nilai IPv4 Address."
                }
            }

            InfoBox {
                visible: state.mode === ServerSettingsPageState.Online
                width: parent.width
                tone: "success"
                iconName: "cloud_done"
                text: state.onlineInfo
            }

            AppButton {
                objectName: "saveButton"
                width: parent.width
                text: "Simpan & Lanjutkan"
                enabled: !state.saving
                busy: state.saving
                onClicked: state.save()
            }
        }
    }
}
