pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A compact drop-down of texts in the theme's outline; `label` is its accessible name. `chosen(index)` runs
// when the user picks an entry, not when the model or the current index changes under it.
ComboBox {
    id: box
    property string label: ""
    signal chosen(int index)
    implicitHeight: 32
    leftPadding: AppMetrics.gapSmall
    rightPadding: AppMetrics.gapSmall
    focusPolicy: Qt.StrongFocus
    font: AppTypography.bodySmall.font
    Accessible.role: Accessible.ComboBox
    Accessible.name: box.label
    Accessible.description: box.displayText
    onActivated: index => box.chosen(index)

    contentItem: AppText {
        leftPadding: 0
        rightPadding: box.indicator.width + AppMetrics.gapTiny
        text: box.displayText
        textStyle: AppTypography.bodySmall
        font.weight: Font.DemiBold
        color: box.enabled ? AppColors.primaryDark : AppColors.textDisabled
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    indicator: AppIcon {
        x: box.width - width - box.rightPadding
        y: (box.height - height) / 2
        name: "arrow_drop_down"
        size: AppMetrics.iconSizeSmall
        color: box.enabled ? AppColors.primaryDark : AppColors.textDisabled
    }
    background: Rectangle {
        implicitWidth: 96
        radius: AppMetrics.radiusSmall
        color: AppColors.alpha(AppColors.primary, box.pressed ? 0.16 : 0.08)
        border.width: AppMetrics.outline
        border.color: AppColors.alpha(AppColors.primary, 0.4)
        FocusRing {
            shown: box.visualFocus
            targetRadius: parent.radius
        }
    }
    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        width: ListView.view ? ListView.view.width : box.width
        highlighted: box.highlightedIndex === entry.index
        Accessible.role: Accessible.ListItem
        Accessible.name: String(entry.modelData)
        contentItem: AppText {
            text: String(entry.modelData)
            textStyle: AppTypography.bodyMedium
            font.weight: entry.index === box.currentIndex ? Font.Bold : Font.Normal
            color: AppColors.textPrimary
            Accessible.ignored: true
        }
        background: Rectangle {
            color: entry.highlighted ? AppColors.alpha(AppColors.primary, 0.10) : "transparent"
        }
    }
    popup: Popup {
        y: box.height + 2
        width: Math.max(box.width, 160)
        padding: AppMetrics.gapTiny
        implicitHeight: Math.min(contentItem.implicitHeight + 2 * padding, 280)
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
        }
        background: Rectangle {
            color: AppColors.surface
            radius: AppMetrics.radiusControl
            border.width: AppMetrics.outline
            border.color: AppColors.border
        }
    }
}
