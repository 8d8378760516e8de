pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Kasir

// The label of a chip: an optional icon and the text in labelMedium, bold and primaryDark when selected.
Row {
    id: label
    required property T.AbstractButton control
    required property string iconName
    spacing: AppMetrics.gapTiny + 2
    AppIcon {
        visible: label.iconName.length > 0
        name: label.iconName
        size: 16
        color: label.control.checked ? AppColors.primaryDark : AppColors.textSecondary
        anchors.verticalCenter: parent.verticalCenter
    }
    AppText {
        text: label.control.text
        textStyle: AppTypography.labelMedium
        font.weight: label.control.checked ? Font.Bold : Font.DemiBold
        color: !label.control.enabled ? AppColors.textDisabled
              : label.control.checked ? AppColors.primaryDark : AppColors.textPrimary
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
}
