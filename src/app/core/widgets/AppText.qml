import QtQuick
import Kasir

// Text in one of the AppTypography styles; colour and weight may still be overridden.
Text {
    id: label
    property textStyle textStyle: AppTypography.bodyMedium
    // Set per field, so a user may still override one of them (font.weight) without losing the rest.
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    font.letterSpacing: textStyle.font.letterSpacing
    color: textStyle.color
    lineHeightMode: Text.ProportionalHeight
    lineHeight: 1.0
    wrapMode: Text.NoWrap
    textFormat: Text.PlainText
}
