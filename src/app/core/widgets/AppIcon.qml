pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A Material icon by its name ("add", "shopping_cart"). Decoration only: the control around it carries the
// accessible name.
Text {
    property string name: ""
    property real size: AppMetrics.iconSize
    text: name
    color: AppColors.textPrimary
    font.family: "Material Icons"
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    textFormat: Text.PlainText
    Accessible.ignored: true
}
