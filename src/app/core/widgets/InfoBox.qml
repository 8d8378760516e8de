import QtQuick
import Kasir

// A tinted box with an icon and a text. tone: "info", "success", "warning" or "danger".
Rectangle {
    id: box
    property string tone: "info"
    property string iconName: "info"
    property string text: ""
    readonly property color toneColor: tone === "success" ? AppColors.success
                                      : tone === "warning" ? AppColors.warning
                                      : tone === "danger" ? AppColors.danger : AppColors.info
    readonly property color toneSurface: tone === "success" ? AppColors.successSurface
                                        : tone === "warning" ? AppColors.warningSurface
                                        : tone === "danger" ? AppColors.dangerSurface : AppColors.infoSurface
    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: toneSurface
    border.width: 1
    border.color: AppColors.alpha(toneColor, 0.25)

    Row {
        id: row
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10
        AppIcon {
            name: box.iconName
            size: 20
            color: box.toneColor
        }
        AppText {
            width: parent.width - 30
            wrapMode: Text.WordWrap
            text: box.text
            textStyle: AppTypography.bodySmall
            color: box.tone === "danger" ? AppColors.danger : AppColors.textPrimary
        }
    }
}
