pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A tinted box with an icon and a text. tone: "info", "success", "warning" or "danger". A danger box is an
// alert to assistive tools, the others plain text; either way named by its text.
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
    implicitHeight: row.implicitHeight + 2 * AppMetrics.gapMedium
    radius: AppMetrics.radiusControl
    color: toneSurface
    border.width: AppMetrics.outline
    border.color: AppColors.alpha(toneColor, 0.25)
    Accessible.role: tone === "danger" ? Accessible.AlertMessage : Accessible.StaticText
    Accessible.name: box.text

    Row {
        id: row
        x: AppMetrics.gapMedium
        y: AppMetrics.gapMedium
        width: parent.width - 2 * AppMetrics.gapMedium
        spacing: 10
        AppIcon {
            id: icon
            name: box.iconName
            size: AppMetrics.iconSizeSmall
            color: box.toneColor
        }
        AppText {
            width: parent.width - icon.width - parent.spacing
            wrapMode: Text.WordWrap
            text: box.text
            textStyle: AppTypography.bodySmall
            color: box.tone === "danger" ? AppColors.danger : AppColors.textPrimary
            Accessible.ignored: true
        }
    }
}
