pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A product's picture area: tinted with its category colour, the picture through the engine's disk cache,
// and the category icon while the picture loads, when it fails and when there is none.
Rectangle {
    id: picture
    property string source: ""
    property string iconName: "inventory_2"
    property color tint: AppColors.primary
    property real iconSize: 36
    property real tintOpacity: 0.10
    color: AppColors.alpha(picture.tint, picture.tintOpacity)
    clip: true

    AppIcon {
        anchors.centerIn: parent
        name: picture.iconName
        size: picture.iconSize
        color: picture.tint
        visible: image.status !== Image.Ready
    }
    Image {
        id: image
        anchors.fill: parent
        source: picture.source
        visible: status === Image.Ready
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        // Decoded at the size drawn, so thousands of cards do not hold full-size pictures.
        sourceSize.width: Math.max(1, Math.ceil(picture.width))
        sourceSize.height: Math.max(1, Math.ceil(picture.height))
        Accessible.ignored: true
    }
}
