pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The start-up screen: logo, name and a thin progress bar while the first route is decided.
AppPage {
    id: page
    objectName: "bootScreen"
    color: AppColors.surface

    BootScreenState {
        id: state
        services: App
        Component.onCompleted: start()
    }

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 0
        opacity: 0
        scale: 0.8

        Image {
            id: logo
            objectName: "bootLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            source: App.assetUrl("images/logo.png")
            width: 120
            height: 120
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
        }
        Item { width: 1; height: 20 }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: title.implicitWidth
            height: title.implicitHeight
            clip: false
            AppText {
                id: title
                objectName: "bootTitle"
                text: "Selvaro Kasir"
                textStyle: AppTypography.headlineMedium
                color: AppColors.primaryDark
                font.weight: Font.Black
                font.letterSpacing: 1.2
                property real slide: 0.2
                y: slide * height
            }
        }
        Item { width: 1; height: 8 }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Menyiapkan toko Anda..."
            textStyle: AppTypography.bodySmall
            color: AppColors.textSecondary
        }
        Item { width: 1; height: 24 }
        AppProgressBar {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 3
            indeterminate: true
        }
    }

    ParallelAnimation {
        running: true
        NumberAnimation { target: column; property: "opacity"; from: 0; to: 1; duration: 1200; easing.type: Easing.InQuad }
        NumberAnimation { target: column; property: "scale"; from: 0.8; to: 1; duration: 1200; easing.type: Easing.OutBack }
        NumberAnimation { target: title; property: "slide"; from: 0.2; to: 0; duration: 1200; easing.type: Easing.OutCubic }
    }
}
