pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// The pull-to-refresh hint over the top of a product view: it appears in the gap the pull opens and
// grows with it until letting go would reload.
Item {
    id: pull
    property real overshoot: 0
    property real distance: 72
    height: 0
    AppBusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, -pull.overshoot) / 2 - height / 2
        width: 28
        height: 28
        visible: pull.overshoot < -8
        running: visible
        color: AppColors.primary
        opacity: Math.min(1, -pull.overshoot / pull.distance)
    }
}
