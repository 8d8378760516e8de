pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Minus, the quantity, plus: each button enabled by what the cart allows for the line.
Row {
    id: stepper
    property int quantity: 1
    property bool canDecrease: false
    property bool canIncrease: false
    signal decreased
    signal increased
    spacing: 0

    QtyButton {
        objectName: "decreaseButton"
        iconName: "remove"
        tooltip: "Kurangi"
        enabled: stepper.canDecrease
        onClicked: stepper.decreased()
    }
    AppText {
        width: 40
        height: 32
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: String(stepper.quantity)
        textStyle: AppTypography.titleSmall
        font.weight: Font.Bold
        Accessible.role: Accessible.StaticText
        Accessible.name: "Jumlah " + stepper.quantity
    }
    QtyButton {
        objectName: "increaseButton"
        iconName: "add"
        tooltip: "Tambah"
        enabled: stepper.canIncrease
        onClicked: stepper.increased()
    }
}
