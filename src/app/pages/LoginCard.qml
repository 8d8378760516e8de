pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The sign-in card: fields, error box and the "Masuk" button, bound to the screen's state.
AppCard {
    id: card
    required property LoginPageState form
    padding: AppMetrics.cardPadding

    Column {
        width: parent.width
        spacing: AppMetrics.gapLarge

        Column {
            width: parent.width
            spacing: AppMetrics.gapTiny
            AppText {
                text: "Masuk ke akun Anda"
                textStyle: AppTypography.headlineSmall
                Accessible.role: Accessible.Heading
            }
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
            objectName: "loginField"
            width: parent.width
            label: "Email / Username"
            placeholder: card.form.loginHint
            prefixIcon: "person"
            fillColor: AppColors.surfaceAlt
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: card.form.login
            onTextChanged: card.form.login = text
            onAccepted: passwordField.input.forceActiveFocus()
            Component.onCompleted: input.forceActiveFocus()
        }

        AppTextField {
            id: passwordField
            objectName: "passwordField"
            width: parent.width
            label: "Password"
            placeholder: "Masukkan password"
            prefixIcon: "lock"
            fillColor: AppColors.surfaceAlt
            password: card.form.passwordHidden
            text: card.form.password
            onTextChanged: card.form.password = text
            onAccepted: card.form.submit()
            suffix: AppBarIconButton {
                objectName: "togglePassword"
                iconName: card.form.passwordHidden ? "visibility_off" : "visibility"
                iconColor: AppColors.textSecondary
                tooltip: card.form.passwordHidden ? "Tampilkan password" : "Sembunyikan password"
                onClicked: card.form.togglePasswordHidden()
            }
        }

        InfoBox {
            objectName: "loginError"
            visible: card.form.errorText.length > 0
            width: parent.width
            tone: "danger"
            iconName: "error"
            text: card.form.errorText
        }

        AppButton {
            objectName: "loginButton"
            width: parent.width
            text: "Masuk"
            enabled: !card.form.busy
            busy: card.form.busy
            onClicked: card.form.submit()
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
