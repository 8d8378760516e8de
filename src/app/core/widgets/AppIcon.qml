import QtQuick
import Kasir

// A Material icon by its name ("add", "shopping_cart").
Text {
    id: icon
    property string name: ""
    property real size: 24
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
}
