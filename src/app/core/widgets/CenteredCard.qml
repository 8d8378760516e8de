pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A page body made of one card, centred in the space it has and at most `maxWidth` wide, scrolling when
// it does not fit. `scrolled` tells an app bar above it to lift.
Flickable {
    id: scroller
    default property alias content: card.content
    property real maxWidth: AppMetrics.cardPageMaxWidth
    property real cardPadding: AppMetrics.cardPadding
    // A nudge of the centre, so a card under an app bar sits where the eye expects it.
    property real verticalShift: 0
    readonly property bool scrolled: contentY > 0

    contentWidth: width
    contentHeight: Math.max(height, card.height + 2 * AppMetrics.gapHuge)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    AppCard {
        id: card
        width: Math.min(scroller.maxWidth, scroller.width - 2 * AppSpacing.screenPadding(scroller.width))
        x: (scroller.width - width) / 2
        y: Math.max(AppMetrics.gapHuge, (scroller.height - height) / 2 + scroller.verticalShift)
        padding: scroller.cardPadding
    }
}
