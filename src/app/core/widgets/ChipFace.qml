pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Kasir

// The pill of a chip, shared by the filter and the choice chip: surfaceAlt with a border outline, tinted
// in the brand colours when selected, with the press and hover overlay and the focus ring.
Rectangle {
    id: face
    required property T.AbstractButton control
    radius: height / 2
    color: !control.enabled ? AppColors.disabled : control.checked ? AppColors.primarySurface : AppColors.surfaceAlt
    border.width: AppMetrics.outline
    border.color: AppColors.border
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: AppColors.primary
        opacity: face.control.pressed ? 0.10 : face.control.hovered ? 0.06 : 0
    }
    FocusRing {
        shown: face.control.visualFocus
        targetRadius: parent.radius
    }
}
