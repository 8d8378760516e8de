import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Consent to the terms and the privacy policy, asked once before anything else.
AppPage {
    id: page
    objectName: "consentPage"

    ConsentPageState {
        id: state
        services: App
    }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, card.height + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        AppCard {
            id: card
            width: Math.min(440, page.width - 2 * AppSpacing.screenPadding(page.width))
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (page.height - height) / 2)
            padding: 24

            Column {
                width: parent.width
                spacing: 16

                Rectangle {
                    width: 64; height: 64; radius: 18
                    color: AppColors.primarySurface
                    anchors.horizontalCenter: parent.horizontalCenter
                    AppIcon { anchors.centerIn: parent; name: "gavel"; size: 32; color: AppColors.primaryDark }
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Syarat & Privasi"
                    textStyle: AppTypography.headlineSmall
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Sebelum menggunakan Selvaro Kasir, Anda perlu membaca dan menyetujui Syarat & Ketentuan serta Kebijakan Privasi kami."
                    textStyle: AppTypography.bodyMedium
                }
                AppButton {
                    objectName: "readDocumentsButton"
                    width: parent.width
                    kind: "outlined"
                    iconName: "description"
                    text: "Baca Dokumen"
                    onClicked: state.openDocuments()
                }
                Rectangle { width: parent.width; height: 1; color: AppColors.divider }

                Rectangle {
                    id: agreeBox
                    objectName: "agreeBox"
                    width: parent.width
                    height: agreeRow.implicitHeight + 24
                    radius: 12
                    color: state.agreed ? AppColors.primarySurface : AppColors.surfaceAlt
                    border.width: 1
                    border.color: state.agreed ? AppColors.primary : AppColors.border
                    activeFocusOnTab: true
                    Behavior on color { ColorAnimation { duration: 150 } }
                    Behavior on border.color { ColorAnimation { duration: 150 } }
                    Keys.onSpacePressed: state.toggleAgreed()
                    Keys.onReturnPressed: state.toggleAgreed()

                    Row {
                        id: agreeRow
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        Rectangle {
                            width: 22; height: 22; radius: 4
                            anchors.top: parent.top
                            anchors.topMargin: 1
                            color: state.agreed ? AppColors.primary : "transparent"
                            border.width: state.agreed ? 0 : 1.6
                            border.color: AppColors.border
                            Behavior on color { ColorAnimation { duration: 150 } }
                            AppIcon {
                                anchors.centerIn: parent
                                name: "check"
                                size: 18
                                color: AppColors.onPrimary
                                opacity: state.agreed ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 150 } }
                            }
                        }
                        AppText {
                            width: parent.width - 34
                            wrapMode: Text.WordWrap
                            text: "Saya telah membaca dan menyetujui Syarat & Ketentuan serta Kebijakan Privasi."
                            textStyle: AppTypography.bodyMedium
                            color: AppColors.textPrimary
                            font.weight: state.agreed ? Font.DemiBold : Font.Normal
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: "transparent"
                        border.width: agreeBox.activeFocus ? 2 : 0
                        border.color: AppColors.primary
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: state.toggleAgreed()
                    }
                }

                AppButton {
                    objectName: "agreeButton"
                    width: parent.width
                    text: "Setuju & Lanjutkan"
                    enabled: state.canContinue
                    busy: state.saving
                    onClicked: state.agree()
                }
            }
        }
    }
}
