import QtQuick
import Kasir

// Title bar: surface background, title left-aligned (titleLarge, bold), optional subtitle and back button.
Rectangle {
    id: bar
    property string title: ""
    property string subtitle: ""
    property bool showBack: false
    default property alias actions: actionRow.data
    signal backClicked
    width: parent ? parent.width : 0
    height: 56
    color: AppColors.surface
    z: 5

    Row {
        anchors.left: parent.left
        anchors.leftMargin: bar.showBack ? 4 : 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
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
                text: bar.title
                textStyle: AppTypography.titleLarge
                font.weight: Font.Bold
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
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppColors.divider
    }
}
