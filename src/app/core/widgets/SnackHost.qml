pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Shows one snack message at a time at the bottom: floating 16 from the edges, radius 12. A new message
// replaces the one on screen.
Item {
    id: host
    property bool error: false

    function show(text: string, isError: bool, durationMs: int) {
        label.text = text;
        host.error = isError;
        snack.opacity = 1;
        timer.interval = Math.max(500, durationMs);
        timer.restart();
    }
    function hide() {
        timer.stop();
        snack.opacity = 0;
    }

    Rectangle {
        id: snack
        objectName: "snack"
        property alias text: label.text
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppMetrics.gapLarge
        height: label.implicitHeight + 2 * AppMetrics.gapLarge
        radius: AppMetrics.radiusControl
        color: host.error ? AppColors.danger : AppColors.surfaceAlt
        border.width: host.error ? 0 : AppMetrics.outline
        border.color: AppColors.border
        opacity: 0
        visible: opacity > 0
        // An alert to assistive tools, named by its text.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: label.text
        Behavior on opacity { NumberAnimation { duration: 150 } }
        AppText {
            id: label
            objectName: "snackText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: AppMetrics.gapLarge
            wrapMode: Text.WordWrap
            textStyle: AppTypography.bodyMedium
            font.weight: Font.Medium
            color: host.error ? "white" : AppColors.textPrimary
            Accessible.ignored: true
        }
        MouseArea {
            anchors.fill: parent
            onClicked: host.hide()
        }
    }
    Timer {
        id: timer
        onTriggered: snack.opacity = 0
    }
}
