pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// One line of a money summary: the label at the left, the amount at the right, read out as one text
// ("Subtotal Rp 25.000"). `tone` colours the amount; the label is secondary text unless told otherwise.
// The summing-up line of a screen sets bigger styles and weights.
Item {
    id: row
    property string label: ""
    property string amount: ""
    property color tone: AppColors.textPrimary
    property color labelColor: AppColors.textSecondary
    property textStyle labelStyle: AppTypography.bodyMedium
    property textStyle amountStyle: labelStyle
    property int labelWeight: Font.Normal
    property int amountWeight: Font.DemiBold
    width: parent ? parent.width : 0
    implicitHeight: 22
    Accessible.role: Accessible.StaticText
    Accessible.name: row.label + " " + row.amount
    AppText {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textStyle: row.labelStyle
        font.weight: row.labelWeight
        color: row.labelColor
        Accessible.ignored: true
    }
    AppText {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.amount
        textStyle: row.amountStyle
        font.weight: row.amountWeight
        color: row.tone
        Accessible.ignored: true
    }
}
