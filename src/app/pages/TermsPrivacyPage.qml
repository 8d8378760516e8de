pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The terms of use and the privacy policy in two tabs (tap a tab or swipe).
AppPage {
    id: page
    objectName: "termsPrivacyPage"

    TermsPrivacyPageState {
        id: state
        services: App
    }
    focus: true
    Keys.onEscapePressed: state.back()

    AppBar {
        id: bar
        title: "Syarat & Privasi"
        showBack: true
        onBackClicked: state.back()
    }

    Row {
        id: tabs
        anchors.top: bar.bottom
        width: parent.width
        height: 48
        Repeater {
            model: state.tabTitles
            Item {
                id: tab
                required property string modelData
                required property int index
                width: tabs.width / 2
                height: tabs.height
                readonly property bool selected: swipe.currentIndex === index
                Rectangle {
                    anchors.fill: parent
                    color: tabArea.containsMouse ? AppColors.alpha(AppColors.primary, 0.04) : AppColors.surface
                }
                AppText {
                    anchors.centerIn: parent
                    text: tab.modelData
                    textStyle: AppTypography.labelLarge
                    font.weight: tab.selected ? Font.Bold : Font.DemiBold
                    color: tab.selected ? AppColors.primaryDark : AppColors.textSecondary
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 3
                    color: AppColors.primary
                    visible: tab.selected
                }
                MouseArea {
                    id: tabArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: swipe.currentIndex = tab.index
                }
            }
        }
    }

    SwipeView {
        id: swipe
        objectName: "termsSwipe"
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        Repeater {
            model: [state.termsText, state.privacyText]
            Flickable {
                id: scroller
                required property string modelData
                contentHeight: body.implicitHeight + 48
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                AppText {
                    id: body
                    x: AppSpacing.screenPadding(page.width)
                    y: 24
                    width: Math.min(760, scroller.width - 2 * x)
                    text: scroller.modelData
                    wrapMode: Text.WordWrap
                    textStyle: AppTypography.bodyMedium
                    font.pixelSize: 14
                    lineHeight: 1.6
                    color: AppColors.textPrimary
                }
            }
        }
    }
}
