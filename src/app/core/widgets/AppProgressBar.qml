pragma ComponentBehavior: Bound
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
            height: parent.height
            radius: height / 2
            color: AppColors.primary
            width: bar.indeterminate ? parent.width * 0.4 : parent.width * bar.visualPosition
            XAnimator on x {
                running: bar.indeterminate && bar.visible
                from: -bar.width * 0.4
                to: bar.width
                duration: 1100
                loops: Animation.Infinite
            }
        }
    }
}
