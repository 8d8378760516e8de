import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Thin progress bar in the brand colour on a surfaceAlt track, fully rounded.
ProgressBar {
    id: bar
    implicitWidth: 120
    implicitHeight: 3
    background: Rectangle {
        implicitWidth: bar.implicitWidth
        implicitHeight: bar.implicitHeight
        radius: height / 2
        color: AppColors.surfaceAlt
    }
    contentItem: Item {
        clip: true
        Rectangle {
            id: fill
            height: parent.height
            radius: height / 2
            color: AppColors.primary
            width: bar.indeterminate ? parent.width * 0.4 : parent.width * bar.visualPosition
            x: 0
            XAnimator on x {
                running: bar.indeterminate && bar.visible
                from: -fill.width
                to: bar.width
                duration: 1100
                loops: Animation.Infinite
            }
        }
    }
}
