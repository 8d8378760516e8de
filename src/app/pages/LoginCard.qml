import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The login card: fields, error box and the "Masuk" button, bound to the screen's state.
AppCard {
    id: card
    required property LoginPageState state
    property bool active: true
    padding: 24

    Column {
        width: parent.width
        spacing: 16

        Column {
            width: parent.width
            spacing: 4
            AppText { text: "Masuk ke akun Anda"; textStyle: AppTypography.headlineSmall }
            AppText {
                width: parent.width
                wrapMode: Text.WordWrap
                text: "Gunakan akun toko untuk melanjutkan."
                textStyle: AppTypography.bodyMedium
                color: AppColors.textSecondary
            }
        }

        AppTextField {
            id: loginField
            objectName: card.active ? "loginField" : ""
            width: parent.width
            label: "Email / Username"
            placeholder: card.state.loginHint
            prefixIcon: "person"
            fillColor: AppColors.surfaceAlt
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: card.state.login
            onTextChanged: card.state.login = text
            onAccepted: passwordField.input.forceActiveFocus()
            Component.onCompleted: if (card.active) input.forceActiveFocus()
        }

        AppTextField {
            id: passwordField
            objectName: card.active ? "passwordField" : ""
            width: parent.width
            label: "Password"
            placeholder: "Masukkan password"
            prefixIcon: "lock"
            fillColor: AppColors.surfaceAlt
            password: card.state.passwordHidden
            text: card.state.password
            onTextChanged: card.state.password = text
            onAccepted: card.state.submit()
            suffix: AppBarIconButton {
                objectName: "togglePassword"
                iconName: card.state.passwordHidden ? "visibility_off" : "visibility"
                iconColor: AppColors.textSecondary
                tooltip: card.state.passwordHidden ? "Tampilkan password" : "Sembunyikan password"
                focusPolicy: Qt.NoFocus
                onClicked: card.state.togglePasswordHidden()
            }
        }

        InfoBox {
            objectName: "loginError"
            visible: card.state.errorText.length > 0
            width: parent.width
            tone: "danger"
            iconName: "error"
            text: card.state.errorText
        }

        AppButton {
            objectName: "loginButton"
            width: parent.width
            text: "Masuk"
            enabled: !card.state.busy
            busy: card.state.busy
            onClicked: card.state.submit()
        }

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Akses aman untuk admin dan kasir toko."
            textStyle: AppTypography.bodySmall
            color: AppColors.textHint
        }
    }
}
