pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Title bar: surface background, title left-aligned (titleLarge, bold), optional subtitle and back button.
// Flat while the content under it is at rest; lifted by one step (a soft shadow) while the page's content
// scrolls under it, which the page tells through `scrolled`.
Rectangle {
    id: bar
    property string title: ""
    property string subtitle: ""
    property bool showBack: false
    property bool scrolled: false
    readonly property int elevation: scrolled ? 1 : 0
    default property alias actions: actionRow.data
    signal backClicked
    width: parent ? parent.width : 0
    height: AppMetrics.appBarHeight
    color: AppColors.surface
    z: 5

    Row {
        anchors.left: parent.left
        anchors.leftMargin: bar.showBack ? AppMetrics.gapTiny : AppMetrics.gapLarge
        anchors.verticalCenter: parent.verticalCenter
        spacing: AppMetrics.gapTiny
        AppBarIconButton {
            visible: bar.showBack
            objectName: "backButton"
            iconName: "arrow_back"
            tooltip: "Kembali"
            anchors.verticalCenter: parent.verticalCenter
            onClicked: bar.backClicked()
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            AppText {
                objectName: "appBarTitle"
                text: bar.title
                textStyle: AppTypography.titleLarge
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            AppText {
                visible: bar.subtitle.length > 0
                text: bar.subtitle
                textStyle: AppTypography.bodySmall
            }
        }
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: AppMetrics.gapSmall
        anchors.verticalCenter: parent.verticalCenter
        spacing: AppMetrics.gapTiny
    }
    // Elevation 1: a short shadow in the palette's shadow colour at 8 % below the bar.
    Rectangle {
        objectName: "appBarShadow"
        anchors.top: parent.bottom
        width: parent.width
        height: 4
        visible: bar.elevation > 0
        gradient: Gradient {
            GradientStop { position: 0; color: AppColors.shadowColor(0.08) }
            GradientStop { position: 1; color: AppColors.shadowColor(0) }
        }
    }
}
