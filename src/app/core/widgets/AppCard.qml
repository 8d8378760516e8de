pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A surface card: 1-unit border, radius 16, soft shadow, content clipped and padded.
Item {
    id: card
    default property alias content: inner.data
    // Items over the whole card (press feedback, a tap area), outside the padded content.
    property alias overlay: overlayLayer.data
    property real padding: AppMetrics.gapLarge
    property color cardColor: AppColors.surface
    // Sized by its first child's implicit size, so children may fill the card without a binding loop.
    readonly property Item contentChild: inner.children.length > 0 ? inner.children[0] : null
    implicitWidth: (contentChild ? contentChild.implicitWidth : 0) + padding * 2
    implicitHeight: (contentChild ? contentChild.implicitHeight : 0) + padding * 2

    // Soft shadow (blur 16, opacity 0.06, y 6), drawn as a few widening translucent rounds. Under an opaque
    // card only what lies outside it shows, so each round is then a ring whose hole sits under the card:
    // filled, the four rounds blend four card-sized areas per card, most of a frame's work for a grid of
    // cards drawn in software. A translucent card (a sold-out product) keeps them filled, as they show through.
    readonly property bool hidesItsShadow: card.opacity === 1 && card.cardColor.a === 1
    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: -index * 2
            y: 6 - index * 2 + 2
            width: card.width + index * 4
            height: card.height + index * 4
            radius: AppMetrics.radiusCard + index * 2
            color: card.hidesItsShadow ? "transparent" : border.color
            // Reaches from the round's edge to the card's edge (8 + 2 × index below it), no further.
            border.width: 8 + index * 2
            border.color: AppColors.shadowColor(0.06 / (index + 1.5))
        }
    }
    Rectangle {
        width: card.width
        height: card.height
        radius: AppMetrics.radiusCard
        color: card.cardColor
        border.width: AppMetrics.outline
        border.color: AppColors.border
        clip: true
        Item {
            id: inner
            x: card.padding
            y: card.padding
            width: Math.max(0, card.width - card.padding * 2)
            height: Math.max(0, card.height - card.padding * 2)
        }
    }
    Item {
        id: overlayLayer
        width: card.width
        height: card.height
    }
}
