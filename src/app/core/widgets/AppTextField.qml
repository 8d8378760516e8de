import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Filled text field with a floating label, optional prefix icon, error text and hint.
Column {
    id: field
    property alias text: input.text
    property alias input: input
    property string label: ""
    property string placeholder: ""
    property string prefixIcon: ""
    property string errorText: ""
    property bool password: false
    property alias readOnly: input.readOnly
    property alias inputMethodHints: input.inputMethodHints
    property alias validator: input.validator
    property alias suffix: suffixSlot.data
    property color fillColor: AppColors.surface
    signal accepted
    spacing: 4

    AppText {
        visible: field.label.length > 0
        text: field.label
        textStyle: input.activeFocus ? AppTypography.bodySmall : AppTypography.bodyMedium
        font.weight: input.activeFocus ? Font.DemiBold : Font.Normal
        color: field.errorText.length > 0 ? AppColors.danger : input.activeFocus ? AppColors.primaryDark : AppColors.textSecondary
    }
    Rectangle {
        width: parent.width
        height: 48
        radius: 12
        color: field.fillColor
        border.width: input.activeFocus || field.errorText.length > 0 ? 1.6 : 1
        border.color: field.errorText.length > 0 ? AppColors.danger
                     : !field.enabled ? AppColors.disabled
                     : input.activeFocus ? AppColors.primary : AppColors.border
        Row {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 8
            AppIcon {
                visible: field.prefixIcon.length > 0
                name: field.prefixIcon
                size: 20
                color: AppColors.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
            TextField {
                id: input
                objectName: field.objectName.length > 0 ? field.objectName + "Input" : ""
                width: parent.width - x - suffixSlot.width - 8
                anchors.verticalCenter: parent.verticalCenter
                echoMode: field.password ? TextInput.Password : TextInput.Normal
                placeholderText: field.placeholder
                placeholderTextColor: AppColors.textHint
                color: field.enabled ? AppColors.textPrimary : AppColors.textDisabled
                selectionColor: AppColors.alpha(AppColors.primary, 0.3)
                selectedTextColor: AppColors.textPrimary
                font: AppTypography.bodyLarge.font
                background: null
                leftPadding: 0
                rightPadding: 0
                onAccepted: field.accepted()
            }
            Row {
                id: suffixSlot
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    AppText {
        visible: field.errorText.length > 0
        width: parent.width
        wrapMode: Text.WordWrap
        text: field.errorText
        textStyle: AppTypography.error
    }
}
