import QtQuick
import Kasir

// Text in one of the AppTypography styles; colour and weight may still be overridden.
Text {
    id: label
    property textStyle textStyle: AppTypography.bodyMedium
    font: textStyle.font
    color: textStyle.color
    lineHeightMode: Text.ProportionalHeight
    lineHeight: 1.0
    wrapMode: Text.NoWrap
    textFormat: Text.PlainText
}
