import QtQuick
import Kasir

// A surface card: 1-unit border, radius 16, soft shadow, content clipped and padded.
Item {
    id: card
    default property alias content: inner.data
    property real padding: 16
    property color cardColor: AppColors.surface
    implicitWidth: inner.childrenRect.width + padding * 2
    implicitHeight: inner.childrenRect.height + padding * 2

    // Soft shadow (blur 16, opacity 0.06, y 6), drawn as a few widening translucent rounds.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: -index * 2
            y: 6 - index * 2 + 2
            width: card.width + index * 4
            height: card.height + index * 4
            radius: 16 + index * 2
            color: AppColors.shadowColor(0.06 / (index + 1.5))
        }
    }
    Rectangle {
        id: box
        anchors.fill: parent
        radius: 16
        color: card.cardColor
        border.width: 1
        border.color: AppColors.border
        clip: true
        Item {
            id: inner
            anchors.fill: parent
            anchors.margins: card.padding
        }
    }
}
