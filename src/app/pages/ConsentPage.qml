pragma ComponentBehavior: Bound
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

    CenteredCard {
        anchors.fill: parent

        Column {
            width: parent.width
            spacing: AppMetrics.gapLarge

            IconBadge {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 64
                iconName: "gavel"
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Syarat & Privasi"
                textStyle: AppTypography.headlineSmall
                Accessible.role: Accessible.Heading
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
            Rectangle { width: parent.width; height: AppMetrics.outline; color: AppColors.divider }

            AppCheckBox {
                objectName: "agreeBox"
                width: parent.width
                boxed: true
                text: "Saya telah membaca dan menyetujui Syarat & Ketentuan serta Kebijakan Privasi."
                checked: state.agreed
                onToggled: state.agreed = checked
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
