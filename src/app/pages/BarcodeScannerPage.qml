pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtMultimedia
import Kasir

// The camera scanner: the picture over the whole screen, darkened outside a square scan window with a
// brand-coloured line and corner brackets; close on the left, torch on the right, the status below the
// window. Without a camera it says so and offers only the way back.
AppPage {
    id: page
    objectName: "barcodeScannerPage"
    color: "black"

    BarcodeScannerPageState {
        id: state
        services: App
        viewSize: Qt.size(page.width, page.height)
    }
    readonly property real side: 0.75 * page.width
    readonly property real windowTop: (page.height - side) / 2
    readonly property real windowLeft: (page.width - side) / 2

    Component.onCompleted: {
        state.start(video.videoSink);
        closeButton.forceActiveFocus();
    }
    focus: true
    Keys.onEscapePressed: state.close()

    VideoOutput {
        id: video
        objectName: "cameraView"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: state.cameraAvailable
    }

    Item {
        id: scanWindowLayer
        anchors.fill: parent
        visible: state.cameraAvailable
        readonly property color shade: Qt.rgba(0, 0, 0, 0.65)
        Rectangle { x: 0; y: 0; width: page.width; height: page.windowTop; color: scanWindowLayer.shade }
        Rectangle { x: 0; y: page.windowTop + page.side; width: page.width; height: page.windowTop; color: scanWindowLayer.shade }
        Rectangle { x: 0; y: page.windowTop; width: page.windowLeft; height: page.side; color: scanWindowLayer.shade }
        Rectangle { x: page.windowLeft + page.side; y: page.windowTop; width: page.windowLeft; height: page.side; color: scanWindowLayer.shade }

        // The aiming line, with a soft glow of its own colour.
        Rectangle {
            x: page.windowLeft + 16
            y: page.windowTop + page.side / 2 - 3
            width: page.side - 32
            height: 6
            radius: 3
            color: AppColors.alpha(AppColors.primary, 0.35)
        }
        Rectangle {
            x: page.windowLeft + 16
            y: page.windowTop + page.side / 2 - 1
            width: page.side - 32
            height: 2
            color: AppColors.primary
        }

        component Corner: Canvas {
            id: corner
            property bool rightSide: false
            property bool bottomSide: false
            width: 40
            height: 40
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = AppColors.primary;
                ctx.lineWidth = 6;
                ctx.lineCap = "round";
                const m = 3; // half the stroke, so the cap stays inside
                const r = 16;
                const x0 = corner.rightSide ? width - m : m;
                const y0 = corner.bottomSide ? height - m : m;
                const xFar = corner.rightSide ? m : width - m;
                const yFar = corner.bottomSide ? m : height - m;
                const dx = corner.rightSide ? -r : r;
                const dy = corner.bottomSide ? -r : r;
                ctx.beginPath();
                ctx.moveTo(x0, yFar);
                ctx.lineTo(x0, y0 + dy);
                ctx.quadraticCurveTo(x0, y0, x0 + dx, y0);
                ctx.lineTo(xFar, y0);
                ctx.stroke();
            }
        }
        Corner { x: page.windowLeft; y: page.windowTop }
        Corner { x: page.windowLeft + page.side - width; y: page.windowTop; rightSide: true }
        Corner { x: page.windowLeft; y: page.windowTop + page.side - height; bottomSide: true }
        Corner { x: page.windowLeft + page.side - width; y: page.windowTop + page.side - height; rightSide: true; bottomSide: true }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            y: page.windowTop + page.side + 60 - height
            spacing: AppMetrics.gapSmall
            AppBusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: state.busy
                color: "white"
            }
            AppText {
                objectName: "scannerStatus"
                anchors.horizontalCenter: parent.horizontalCenter
                text: state.statusText
                textStyle: AppTypography.bodyLarge
                font.bold: true
                color: "white"
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.8)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Column {
        objectName: "noCameraMessage"
        visible: !state.cameraAvailable
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * AppMetrics.gapHuge, 420)
        spacing: AppMetrics.gapLarge
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "no_photography"
            size: 64
            color: "white"
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Kamera tidak tersedia"
            textStyle: AppTypography.titleLarge
            font.bold: true
            color: "white"
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: state.cameraErrorText
            textStyle: AppTypography.bodyMedium
            color: Qt.rgba(1, 1, 1, 0.8)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AppButton {
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "noCameraBackButton"
            text: "Kembali"
            iconName: "arrow_back"
            onClicked: state.close()
        }
    }

    AppBarIconButton {
        id: closeButton
        objectName: "closeScannerButton"
        x: 16
        y: 16
        iconName: "close"
        iconColor: "white"
        tooltip: "Tutup"
        onClicked: state.close()
    }
    AppBarIconButton {
        objectName: "torchButton"
        visible: state.cameraAvailable
        x: page.width - width - 16
        y: 16
        iconName: state.torchOn ? "flash_on" : "flash_off"
        iconColor: "white"
        tooltip: state.torchOn ? "Matikan senter" : "Nyalakan senter"
        enabled: state.torchAvailable
        onClicked: state.toggleTorch()
    }
}
