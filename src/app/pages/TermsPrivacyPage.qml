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
        arguments: page.routeArguments
    }
    focus: true
    Keys.onEscapePressed: state.back()

    AppBar {
        id: bar
        title: "Syarat & Privasi"
        showBack: true
        scrolled: swipe.currentScroller !== null && swipe.currentScroller.contentY > 0
        onBackClicked: state.back()
    }

    AppTabBar {
        id: tabs
        objectName: "termsTabs"
        anchors.top: bar.bottom
        width: parent.width
        titles: state.tabTitles
        currentIndex: swipe.currentIndex
    }

    SwipeView {
        id: swipe
        objectName: "termsSwipe"
        readonly property Flickable currentScroller: currentItem as Flickable
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        currentIndex: tabs.currentIndex
        // Opened for the privacy policy (from the settings): that tab first.
        Component.onCompleted: setCurrentIndex(state.firstTab)

        Repeater {
            model: [state.termsText, state.privacyText]
            Flickable {
                id: scroller
                required property string modelData
                contentHeight: body.implicitHeight + 2 * AppMetrics.gapHuge
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                AppText {
                    id: body
                    x: AppSpacing.screenPadding(page.width)
                    y: AppMetrics.gapHuge
                    width: Math.min(760, scroller.width - 2 * x)
                    text: scroller.modelData
                    wrapMode: Text.WordWrap
                    textStyle: AppTypography.bodyMedium
                    font.pixelSize: 14
                    lineHeightFactor: 1.6
                    color: AppColors.textPrimary
                }
            }
        }
    }
}
