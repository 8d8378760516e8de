pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A choice of segments with exactly one selected. model: [{ value, label, icon }], the values of one type
// (texts, or an enum's values). Each segment is a radio
// button to assistive tools, named by its label; Tab reaches each, Space or Enter chooses it.
Rectangle {
    id: segmented
    property var model: []
    property var value
    // The name of the whole choice for assistive tools.
    property string title: ""
    signal selected(var value)
    implicitHeight: 44
    radius: AppMetrics.radiusControl
    color: AppColors.surface
    border.width: AppMetrics.outline
    border.color: AppColors.border
    Accessible.role: Accessible.Grouping
    Accessible.name: segmented.title

    Row {
        anchors.fill: parent
        Repeater {
            model: segmented.model
            // A radio button underneath, since Qt 6.4 controls keep their own accessible role.
            RadioButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool isSelected: segmented.value === modelData.value

                function activate() {
                    if (segment.enabled)
                        segmented.selected(segment.modelData.value);
                }

                objectName: "segment_" + modelData.value
                text: modelData.label
                width: segmented.width / Math.max(1, segmented.model.length)
                height: segmented.height
                focusPolicy: Qt.StrongFocus
                checked: isSelected
                padding: 0
                indicator: null
                Accessible.role: Accessible.RadioButton
                Accessible.name: segment.text
                Accessible.checkable: true
                Accessible.checked: segment.isSelected
                Accessible.onPressAction: segment.activate()
                Accessible.onToggleAction: segment.activate()
                Keys.onReturnPressed: segment.activate()
                Keys.onEnterPressed: segment.activate()
                // A tap ticks the radio button itself; the choice reports it and `value` confirms it.
                onClicked: segment.activate()

                background: Rectangle {
                    color: segment.isSelected ? AppColors.primarySurface
                          : segment.hovered ? AppColors.alpha(AppColors.primary, 0.04) : "transparent"
                    radius: segmented.radius - 1
                    Rectangle {
                        visible: segment.index > 0
                        width: AppMetrics.outline
                        height: parent.height
                        color: AppColors.border
                    }
                    FocusRing {
                        anchors.margins: AppMetrics.focusRingGap
                        shown: segment.visualFocus
                        targetRadius: parent.radius - AppMetrics.focusRingGap
                    }
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: AppMetrics.gapSmall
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
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
