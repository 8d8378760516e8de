pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// The keyboard focus outline of every control, in the brand colour: shown when the control got its focus
// from the keyboard, a little outside its parent so it never hides the control's own outline.
Rectangle {
    objectName: "focusRing"
    required property bool shown
    property real targetRadius: AppMetrics.radiusControl
    anchors.fill: parent
    anchors.margins: -AppMetrics.focusRingGap
    radius: targetRadius + AppMetrics.focusRingGap
    color: "transparent"
    border.width: AppMetrics.focusRingWidth
    border.color: AppColors.primary
    visible: shown
    z: 100
}
