import QtQuick
import Kasir

// A card that reacts to a press: scales to 0.985 while held (150 ms, ease-out cubic) and runs `tapped`.
AppCard {
    id: card
    padding: 12
    signal tapped
    activeFocusOnTab: true
    scale: area.pressed ? 0.985 : 1.0
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -card.padding
        radius: 16
        color: area.pressed ? AppColors.alpha(AppColors.primary, 0.10)
              : (area.containsMouse || card.activeFocus) ? AppColors.alpha(AppColors.primary, 0.05) : "transparent"
        z: 10
    }
    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -card.padding
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
        z: 11
    }
    Keys.onReturnPressed: card.tapped()
    Keys.onSpacePressed: card.tapped()
}
