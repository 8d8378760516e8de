pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A square check box with its text: filled in the brand colour with a check mark when ticked, outlined
// when not. `boxed` draws the whole control as a tinted box that turns to the brand colours when ticked
// (an agreement box); a tap anywhere on it toggles. The change is animated over 150 ms.
CheckBox {
    id: box
    property bool boxed: false
    readonly property real inset: boxed ? AppMetrics.gapMedium : 0
    // The mark sits centred on the first line of the text.
    readonly property real firstLine: Math.round(AppTypography.bodyMedium.size * AppTypography.bodyMedium.lineHeight)

    // Toggles as a tap would, with the same signals.
    function activate() {
        if (!box.enabled)
            return;
        box.toggle();
        box.toggled();
        box.clicked();
    }

    focusPolicy: Qt.StrongFocus
    spacing: AppMetrics.gapMedium
    padding: inset
    topPadding: boxed ? AppMetrics.gapMedium : AppMetrics.gapTiny
    bottomPadding: topPadding
    leftPadding: inset + AppMetrics.checkBoxSize + spacing

    Accessible.role: Accessible.CheckBox
    Accessible.name: box.text
    Accessible.checkable: true
    Accessible.checked: box.checked
    Accessible.onToggleAction: box.activate()
    Accessible.onPressAction: box.activate()
    Keys.onReturnPressed: box.activate()
    Keys.onEnterPressed: box.activate()

    indicator: Rectangle {
        x: box.inset
        y: box.topPadding + Math.max(0, (box.firstLine - height) / 2)
        width: AppMetrics.checkBoxSize
        height: AppMetrics.checkBoxSize
        radius: AppMetrics.radiusCheckBox
        color: box.checked ? (box.enabled ? AppColors.primary : AppColors.disabled) : "transparent"
        border.width: box.checked ? 0 : AppMetrics.outlineFocused
        border.color: box.enabled ? AppColors.border : AppColors.disabled
        Behavior on color { ColorAnimation { duration: AppMetrics.pressMs } }
        AppIcon {
            anchors.centerIn: parent
            name: "check"
            size: AppMetrics.checkBoxSize - 4
            color: AppColors.onPrimary
            opacity: box.checked ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: AppMetrics.pressMs } }
        }
        FocusRing {
            shown: box.visualFocus && !box.boxed
            targetRadius: parent.radius
        }
    }
    contentItem: AppText {
        text: box.text
        wrapMode: Text.WordWrap
        textStyle: AppTypography.bodyMedium
        color: box.enabled ? AppColors.textPrimary : AppColors.textDisabled
        font.weight: box.boxed && box.checked ? Font.DemiBold : Font.Normal
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        visible: box.boxed
        radius: AppMetrics.radiusControl
        color: box.checked ? AppColors.primarySurface : AppColors.surfaceAlt
        border.width: AppMetrics.outline
        border.color: box.checked ? AppColors.primary : AppColors.border
        Behavior on color { ColorAnimation { duration: AppMetrics.pressMs } }
        Behavior on border.color { ColorAnimation { duration: AppMetrics.pressMs } }
        FocusRing {
            shown: box.visualFocus && box.boxed
            targetRadius: parent.radius
        }
    }
}
