pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A card that reacts to a press: scales to 0.985 while held (150 ms, ease-out cubic) and runs `tapped`.
// Tab reaches it, Space, Enter and the accessibility press action tap it; `accessibleName` should say what
// the card shows (a product's name).
AppCard {
    id: card
    property string accessibleName: ""
    signal tapped
    padding: AppMetrics.gapMedium
    activeFocusOnTab: true
    scale: area.pressed ? AppMetrics.pressedScale : 1.0
    Behavior on scale { NumberAnimation { duration: AppMetrics.pressMs; easing.type: Easing.OutCubic } }

    function activate() {
        if (card.enabled)
            card.tapped();
    }

    Accessible.role: Accessible.Button
    Accessible.name: card.accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: card.activate()
    Keys.onReturnPressed: card.activate()
    Keys.onEnterPressed: card.activate()
    Keys.onSpacePressed: card.activate()

    overlay: [
        Rectangle {
            anchors.fill: parent
            radius: AppMetrics.radiusCard
            color: area.pressed ? AppColors.alpha(AppColors.primary, 0.10)
                  : area.containsMouse ? AppColors.alpha(AppColors.primary, 0.05) : "transparent"
            FocusRing {
                anchors.margins: 0
                shown: card.activeFocus
                targetRadius: parent.radius
            }
        },
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: card.activate()
        }
    ]
}
