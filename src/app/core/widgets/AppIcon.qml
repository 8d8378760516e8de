pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A Material icon by its name ("add", "shopping_cart"). Decoration only: the control around it carries the
// accessible name. A few icons the font lacks are drawn from SVG under the same kind of name
// ("push_pin_outline").
Text {
    id: icon
    property string name: ""
    property real size: AppMetrics.iconSize
    // The SVG drawing for a name the font has no glyph for; empty for a glyph of the font.
    readonly property string drawing: name === "push_pin_outline" ? "qrc:/Kasir/core/widgets/icons/push_pin_outline.svg" : ""
    text: drawing.length > 0 ? "" : name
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

    // Paints nothing while hidden, so a glyph icon carries it at little cost.
    SvgIcon {
        anchors.fill: parent
        visible: icon.drawing.length > 0
        source: icon.drawing
        color: icon.color
    }
}
