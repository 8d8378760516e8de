pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Tabs of equal width from a list of titles, with the brand-coloured indicator under the whole selected
// tab. Bind `currentIndex` both ways with the view it switches (a SwipeView).
TabBar {
    id: bar
    property var titles: []
    implicitHeight: AppMetrics.tabHeight
    spacing: 0
    background: Rectangle { color: AppColors.surface }

    Repeater {
        model: bar.titles
        TabButton {
            id: tab
            required property string modelData
            required property int index
            readonly property bool selected: bar.currentIndex === index

            function activate() {
                if (tab.enabled)
                    bar.setCurrentIndex(tab.index);
            }

            objectName: "tab_" + index
            text: modelData
            width: bar.width / Math.max(1, bar.count)
            height: bar.height
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.PageTab
            Accessible.name: tab.text
            Accessible.checkable: true
            Accessible.checked: tab.selected
            Accessible.onPressAction: tab.activate()
            Keys.onReturnPressed: tab.activate()
            Keys.onEnterPressed: tab.activate()

            contentItem: AppText {
                text: tab.text
                textStyle: AppTypography.labelLarge
                font.weight: tab.selected ? Font.Bold : Font.DemiBold
                color: tab.selected ? AppColors.primaryDark : AppColors.textSecondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            background: Rectangle {
                color: tab.hovered ? AppColors.alpha(AppColors.primary, 0.04) : "transparent"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: AppMetrics.tabIndicator
                    color: AppColors.primary
                    visible: tab.selected
                }
                FocusRing {
                    anchors.margins: AppMetrics.focusRingGap
                    shown: tab.visualFocus
                    targetRadius: 0
                }
            }
        }
    }
}
