pragma ComponentBehavior: Bound
import QtQuick

// Cross-fades a change of theme: a still picture of the old colours is laid over the screen and faded
// out while the screens below already show the new palette.
Item {
    id: fade
    required property Item source
    property int durationMs: 200
    enabled: false

    function freeze() {
        if (fade.width <= 0 || fade.height <= 0)
            return;
        snapshot.sourceItem = fade.source;
        snapshot.scheduleUpdate();
        snapshot.opacity = 1;
        fadeOut.restart();
    }

    ShaderEffectSource {
        id: snapshot
        anchors.fill: parent
        live: false
        hideSource: false
        opacity: 0
        visible: opacity > 0
    }

    NumberAnimation {
        id: fadeOut
        target: snapshot
        property: "opacity"
        from: 1
        to: 0
        duration: fade.durationMs
        easing.type: Easing.InOutQuad
        onFinished: snapshot.sourceItem = null
    }
}
