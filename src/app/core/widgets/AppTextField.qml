pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Filled text field with a label above it, optional prefix icon, suffix slot, error text and hint. The
// accessible name is the label, or the hint when there is no label (a password field too); the error text
// is the description; a password field masks with "•".
Column {
    id: field
    property alias text: input.text
    property alias input: input
    property string label: ""
    property string placeholder: ""
    property string prefixIcon: ""
    property string prefixText: ""
    property string errorText: ""
    property bool password: false
    property alias readOnly: input.readOnly
    property alias inputMethodHints: input.inputMethodHints
    property alias validator: input.validator
    property alias suffix: suffixSlot.data
    property color fillColor: AppColors.surface
    readonly property bool hasError: errorText.length > 0
    readonly property string accessibleLabel: label.length > 0 ? label : placeholder
    readonly property string accessibleDescription: errorText
    signal accepted
    spacing: AppMetrics.gapTiny

    AppText {
        visible: field.label.length > 0
        text: field.label
        textStyle: input.activeFocus ? AppTypography.bodySmall : AppTypography.bodyMedium
        font.weight: input.activeFocus ? Font.DemiBold : Font.Normal
        color: field.hasError ? AppColors.danger : input.activeFocus ? AppColors.primaryDark : AppColors.textSecondary
        // The field itself carries the label as its name; reading it twice helps nobody.
        Accessible.ignored: true
    }
    Rectangle {
        width: parent.width
        height: AppMetrics.fieldHeight
        radius: AppMetrics.radiusControl
        color: field.fillColor
        border.width: input.activeFocus || field.hasError ? AppMetrics.outlineFocused : AppMetrics.outline
        border.color: field.hasError ? AppColors.danger
                     : !field.enabled ? AppColors.disabled
                     : input.activeFocus ? AppColors.primary : AppColors.border
        Row {
            anchors.fill: parent
            anchors.leftMargin: AppMetrics.fieldPaddingH
            anchors.rightMargin: AppMetrics.gapSmall
            spacing: AppMetrics.gapSmall
            AppIcon {
                visible: field.prefixIcon.length > 0
                name: field.prefixIcon
                size: AppMetrics.iconSizeSmall
                color: AppColors.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                visible: field.prefixText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: field.prefixText
                textStyle: AppTypography.bodyLarge
                color: AppColors.textSecondary
                Accessible.ignored: true
            }
            TextField {
                id: input
                objectName: field.objectName.length > 0 ? field.objectName + "Input" : ""
                width: parent.width - x - suffixSlot.width - AppMetrics.gapSmall
                anchors.verticalCenter: parent.verticalCenter
                echoMode: field.password ? TextInput.Password : TextInput.Normal
                passwordCharacter: "•"
                placeholderText: field.placeholder
                placeholderTextColor: AppColors.textHint
                color: field.enabled ? AppColors.textPrimary : AppColors.textDisabled
                selectionColor: AppColors.alpha(AppColors.primary, 0.3)
                selectedTextColor: AppColors.textPrimary
                font: AppTypography.bodyLarge.font
                background: null
                leftPadding: 0
                rightPadding: 0
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: field.accessibleLabel
                // Once assistive tools listen, Qt Quick marks a masked field as a password edit and then
                // hides its name. Tools still learn it is a password field from its echo mode (the role
                // stays "password text"), so the mark is taken back and the label stays its name.
                Accessible.onPasswordEditChanged: if (Accessible.passwordEdit) Accessible.passwordEdit = false
                // The text field puts its hint into the description when it completes; ours replaces it.
                Component.onCompleted: Accessible.description = Qt.binding(() => field.accessibleDescription)
                onAccepted: field.accepted()
            }
            Row {
                id: suffixSlot
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    AppText {
        visible: field.hasError
        width: parent.width
        wrapMode: Text.WordWrap
        text: field.errorText
        textStyle: AppTypography.error
    }
}
