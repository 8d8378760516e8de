pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A rounded square holding one icon: the mark at the top of cards, dialogs and headers. Tinted in the
// brand colours unless told otherwise.
Rectangle {
    id: badge
    property string iconName: ""
    property real size: 56
    property real iconSize: size / 2
    property color iconColor: AppColors.primaryDark
    implicitWidth: size
    implicitHeight: size
    radius: Math.round(size * 0.28)
    color: AppColors.primarySurface
    Accessible.ignored: true
    AppIcon {
        anchors.centerIn: parent
        name: badge.iconName
        size: badge.iconSize
        color: badge.iconColor
    }
}
