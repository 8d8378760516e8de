pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A count or a dot on a corner of an icon: white text on the danger colour, 18 high, or an 8-unit dot when
// it has no text.
Rectangle {
    id: badge
    property string text: ""
    readonly property bool dot: text.length === 0
    implicitHeight: dot ? AppMetrics.badgeDot : AppMetrics.badgeSize
    implicitWidth: dot ? AppMetrics.badgeDot : Math.max(AppMetrics.badgeSize, label.implicitWidth + 10)
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: AppColors.danger
    Accessible.role: Accessible.StaticText
    Accessible.name: badge.text
    AppText {
        id: label
        visible: !badge.dot
        anchors.centerIn: parent
        text: badge.text
        textStyle: AppTypography.labelSmall
        font.weight: Font.Bold
        color: "white"
        lineHeightFactor: 1
        Accessible.ignored: true
    }
}
