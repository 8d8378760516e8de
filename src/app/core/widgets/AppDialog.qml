pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Kasir

// Base of every dialog and bottom sheet: surface, radius 20 (sheets: top corners 24 with a drag handle),
// the overlay barrier, and the dismissible rule (tapping outside / Escape closes only when allowed).
Popup {
    id: dialog
    property var args: ({})
    property bool dismissible: true
    property bool asSheet: false
    property string title: ""
    // A centred dialog is at most this wide, and always 24 clear of the window's edges.
    property real maxWidth: 440
    default property alias body: bodyColumn.data
    property alias actions: actionRow.data
    signal answered(var value)

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    width: asSheet ? (parent ? parent.width : 400) : Math.min(parent ? parent.width - 48 : 400, maxWidth)
    x: parent ? (parent.width - width) / 2 : 0
    y: asSheet ? (parent ? parent.height - height : 0) : (parent ? (parent.height - height) / 2 : 0)
    padding: AppMetrics.dialogPadding
    topPadding: asSheet ? AppMetrics.gapMedium : AppMetrics.dialogPadding

    T.Overlay.modal: Rectangle { color: AppColors.overlay }

    background: Rectangle {
        color: AppColors.surface
        radius: dialog.asSheet ? AppMetrics.radiusSheet : AppMetrics.radiusDialog
        Rectangle { // square the bottom corners of a sheet
            visible: dialog.asSheet
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: AppMetrics.radiusSheet
            color: AppColors.surface
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
    }

    // The body and the action row are the popup's one content item, which also gives the popup its
    // implicit size.
    contentData: Column {
        width: dialog.availableWidth
        spacing: AppMetrics.gapLarge
        Rectangle {
            visible: dialog.asSheet
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 4
            radius: 2
            color: AppColors.border
        }
        AppText {
            visible: dialog.title.length > 0
            width: parent.width
            wrapMode: Text.WordWrap
            text: dialog.title
            textStyle: AppTypography.titleLarge
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }
        Column {
            id: bodyColumn
            width: parent.width
            spacing: AppMetrics.gapMedium
        }
        // The first action sits on the right; buttons of different heights share one centre line.
        RowLayout {
            id: actionRow
            visible: children.length > 1
            width: parent.width
            layoutDirection: Qt.RightToLeft
            spacing: AppMetrics.gapSmall
            Item {
                id: actionSpace
                Layout.fillWidth: true
            }
        }
    }
    // The free space goes to the left of the actions: behind them in the row, once they are all in.
    Component.onCompleted: {
        actionSpace.parent = null;
        actionSpace.parent = actionRow;
    }
}
