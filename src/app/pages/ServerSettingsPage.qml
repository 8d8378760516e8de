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
    }

    AppBusyIndicator {
        anchors.centerIn: parent
        visible: state.loading
        running: state.loading
        width: 36
        height: 36
    }

    Flickable {
        visible: !state.loading
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: Math.max(height, card.height + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        AppCard {
            id: card
            width: Math.min(440, page.width - 2 * AppSpacing.screenPadding(page.width))
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (parent.height - height) / 2 - 28)
            padding: 24

            Column {
                width: parent.width
                spacing: 16

                Rectangle {
                    width: 56; height: 56; radius: 16
                    color: AppColors.primarySurface
                    AppIcon { anchors.centerIn: parent; name: "dns"; size: 28; color: AppColors.primaryDark }
                }
                AppText {
                    text: "Pilih Mode Server"
                    textStyle: AppTypography.titleLarge
                    font.weight: Font.Bold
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
                    value: state.mode
                    model: [
                        { value: "local", label: "Lokal (WiFi)", icon: "wifi" },
                        { value: "online", label: "Online (VPS)", icon: "cloud" }
                    ]
                    onSelected: value => state.mode = value
                }

                Column {
                    visible: state.mode === "local"
                    width: parent.width
                    spacing: 12
                    AppTextField {
                        id: addressField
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
                    visible: state.mode === "online"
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
}
