pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A multi-line text field in the look of AppTextField: the label above, an optional prefix icon, a box
// `lines` lines high whose text wraps (and scrolls beyond them). Enter starts a new line; Tab and
// Shift+Tab move the focus on as in every other field. The accessible name is the label, or the hint.
Column {
    id: field
    property alias text: input.text
    property alias input: input
    property string label: ""
    property string placeholder: ""
    property string prefixIcon: ""
    property int lines: 2
    property color fillColor: AppColors.surface
    readonly property string accessibleLabel: label.length > 0 ? label : placeholder
    spacing: AppMetrics.gapTiny

    AppText {
        visible: field.label.length > 0
        text: field.label
        textStyle: input.activeFocus ? AppTypography.bodySmall : AppTypography.bodyMedium
        font.weight: input.activeFocus ? Font.DemiBold : Font.Normal
        color: input.activeFocus ? AppColors.primaryDark : AppColors.textSecondary
        // The field itself carries the label as its name.
        Accessible.ignored: true
    }
    Rectangle {
        id: box
        width: parent.width
        height: Math.max(AppMetrics.fieldHeight, field.lines * lineBox + 2 * AppMetrics.fieldPaddingV)
        readonly property real lineBox: Math.round(AppTypography.bodyLarge.size * AppTypography.bodyLarge.lineHeight)
        radius: AppMetrics.radiusControl
        color: field.fillColor
        border.width: input.activeFocus ? AppMetrics.outlineFocused : AppMetrics.outline
        border.color: !field.enabled ? AppColors.disabled : input.activeFocus ? AppColors.primary : AppColors.border
        AppIcon {
            id: icon
            visible: field.prefixIcon.length > 0
            x: AppMetrics.fieldPaddingH
            y: AppMetrics.fieldPaddingV + (box.lineBox - height) / 2
            name: field.prefixIcon
            size: AppMetrics.iconSizeSmall
            color: AppColors.textSecondary
        }
        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.leftMargin: icon.visible ? icon.x + icon.width + AppMetrics.gapSmall : AppMetrics.fieldPaddingH
            anchors.rightMargin: AppMetrics.gapSmall
            anchors.topMargin: AppMetrics.fieldPaddingV
            anchors.bottomMargin: AppMetrics.fieldPaddingV
            clip: true
            contentWidth: width
            contentHeight: input.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            TextArea.flickable: TextArea {
                id: input
                objectName: field.objectName.length > 0 ? field.objectName + "Input" : ""
                wrapMode: TextEdit.Wrap
                inputMethodHints: Qt.ImhMultiLine
                placeholderText: field.placeholder
                placeholderTextColor: AppColors.textHint
                color: field.enabled ? AppColors.textPrimary : AppColors.textDisabled
                selectionColor: AppColors.alpha(AppColors.primary, 0.3)
                selectedTextColor: AppColors.textPrimary
                font: AppTypography.bodyLarge.font
                background: null
                padding: 0
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: field.accessibleLabel
                Accessible.multiLine: true
                // A text area would take Tab as a character; in a form it moves on like every field.
                Keys.onTabPressed: event => {
                    const next = input.nextItemInFocusChain(true);
                    if (next)
                        next.forceActiveFocus(Qt.TabFocusReason);
                    event.accepted = true;
                }
                Keys.onBacktabPressed: event => {
                    const previous = input.nextItemInFocusChain(false);
                    if (previous)
                        previous.forceActiveFocus(Qt.BacktabFocusReason);
                    event.accepted = true;
                }
            }
        }
    }
}
