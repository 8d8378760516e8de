pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A choice of segments with exactly one selected. model: [{ value, label, icon }].
Rectangle {
    id: segmented
    property var model: []
    property string value: ""
    signal selected(string value)
    implicitHeight: 44
    radius: 12
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.border
    clip: true

    Row {
        anchors.fill: parent
        Repeater {
            model: segmented.model
            Rectangle {
                id: segment
                required property var modelData
                required property int index
                readonly property bool isSelected: segmented.value === modelData.value
                objectName: "segment_" + modelData.value
                width: segmented.width / Math.max(1, segmented.model.length)
                height: segmented.height
                color: isSelected ? AppColors.primarySurface : "transparent"
                radius: 11
                activeFocusOnTab: true
                Keys.onSpacePressed: segmented.selected(modelData.value)
                Keys.onReturnPressed: segmented.selected(modelData.value)
                Rectangle {
                    visible: segment.index > 0
                    width: 1
                    height: parent.height
                    color: AppColors.border
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon {
                        name: segment.isSelected ? "check" : segment.modelData.icon
                        size: 18
                        color: segment.isSelected ? AppColors.primaryDark : AppColors.textSecondary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    AppText {
                        text: segment.modelData.label
                        textStyle: AppTypography.labelMedium
                        font.weight: segment.isSelected ? Font.Bold : Font.DemiBold
                        color: segment.isSelected ? AppColors.primaryDark : AppColors.textSecondary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: "transparent"
                    border.width: segment.activeFocus ? 2 : 0
                    border.color: AppColors.primary
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: segmented.selected(segment.modelData.value)
                }
            }
        }
    }
}
