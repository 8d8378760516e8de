pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Pull-to-refresh for a list or grid: the view may be pulled down past its top; let go more than `distance`
// beyond it, it asks for `refresh`. While pulled, a ring appears in the gap and grows with the pull until
// letting go would reload. Put it over the view (not in its header: Qt 6.4 cannot make a view's header
// from a bound component). A pointer gesture only: every screen that has it also reloads by a button or key,
// so the ring is decoration to assistive tools.
Item {
    id: pull
    required property Flickable view
    property real distance: 72
    signal refresh
    readonly property real overshoot: view.visible ? view.verticalOvershoot : 0
    x: view.x
    y: view.y
    width: view.width
    height: 0
    z: 1

    Binding {
        target: pull.view
        property: "boundsBehavior"
        value: Flickable.DragOverBounds
    }
    Connections {
        target: pull.view
        function onDragEnded() {
            if (pull.view.verticalOvershoot < -pull.distance)
                pull.refresh();
        }
    }
    AppBusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, -pull.overshoot) / 2 - height / 2
        width: 28
        height: 28
        visible: pull.overshoot < -8
        running: visible
        color: AppColors.primary
        opacity: Math.min(1, -pull.overshoot / pull.distance)
        Accessible.ignored: true
    }
}
