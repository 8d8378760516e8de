pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A strip heading of the catalogue: an icon, a bold title and an optional text at the right.
Item {
    id: heading
    property string iconName: ""
    property color iconColor: AppColors.primary
    property string title: ""
    property string trailing: ""
    implicitHeight: 24
    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: AppMetrics.gapTiny
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: heading.iconName
            size: 18
            color: heading.iconColor
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: heading.title
            textStyle: AppTypography.labelLarge
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: heading.title
        }
    }
    AppText {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: heading.trailing.length > 0
        text: heading.trailing
        textStyle: AppTypography.labelMedium
        color: AppColors.textSecondary
    }
}
