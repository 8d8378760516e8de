pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Text in one of the AppTypography styles, with the style's line height; colour and weight may still be
// overridden one by one.
Text {
    property textStyle textStyle: AppTypography.bodyMedium
    // A factor of the font size, as the styles define it; a screen may set its own (long reading texts).
    property real lineHeightFactor: textStyle.lineHeight
    // Set per field, so a user may still override one of them (font.weight) without losing the rest.
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    font.letterSpacing: textStyle.font.letterSpacing
    color: textStyle.color
    // A fixed line box of size × factor, so every font and platform gets the same rhythm.
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(font.pixelSize * lineHeightFactor)
    wrapMode: Text.NoWrap
    textFormat: Text.PlainText
    // Read out like any label; a heading says so with its own role. Labels inside controls are ignored
    // there, since the control carries the same text as its name.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
