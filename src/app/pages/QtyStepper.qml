pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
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

    component StepperButton: ToolButton {
        id: step
        property string iconName: ""
        property string tooltip: ""
        implicitWidth: 32
        implicitHeight: 32
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: step.tooltip
        Accessible.onPressAction: if (step.enabled) step.clicked()
        Keys.onReturnPressed: if (step.enabled) step.clicked()
        Keys.onEnterPressed: if (step.enabled) step.clicked()
        AppToolTip {
            text: step.tooltip
            visible: step.hovered || step.visualFocus
        }
        contentItem: AppIcon {
            name: step.iconName
            size: 18
            color: step.enabled ? AppColors.primaryDark : AppColors.textDisabled
        }
        background: Rectangle {
            radius: AppMetrics.radiusSmall
            color: !step.enabled ? AppColors.alpha(AppColors.textDisabled, 0.08)
                  : step.pressed ? AppColors.alpha(AppColors.primary, 0.2) : AppColors.alpha(AppColors.primary, 0.1)
            FocusRing {
                shown: step.visualFocus
                targetRadius: parent.radius
            }
        }
    }

    StepperButton {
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
    StepperButton {
        objectName: "increaseButton"
        iconName: "add"
        tooltip: "Tambah"
        enabled: stepper.canIncrease
        onClicked: stepper.increased()
    }
}
