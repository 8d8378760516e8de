pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Kasir

// Base of every dialog and bottom sheet: surface, radius 20 (sheets: top corners 24 with a drag handle),
// the overlay barrier, and the dismissible rule (tapping outside / Escape closes only when allowed).
// A sheet given `sheetShare` opens at that share of the window's height, its body scrolls inside it, and
// its handle drags it (or the arrow keys move it) between `sheetMinShare` and `sheetMaxShare`.
Popup {
    id: dialog
    property var args: ({})
    property bool dismissible: true
    property bool asSheet: false
    property string title: ""
    // A centred dialog is at most this wide, and always 24 clear of the window's edges.
    property real maxWidth: 440
    // 0: as tall as the content.
    property real sheetShare: 0
    property real sheetMinShare: sheetShare
    property real sheetMaxShare: sheetShare
    readonly property bool sized: asSheet && sheetShare > 0
    readonly property bool resizable: sized && sheetMaxShare > sheetMinShare
    // The share the sheet stands at now; every opening starts again from `sheetShare`.
    property real currentShare: sheetShare
    function resizeTo(share: real) {
        currentShare = Math.max(sheetMinShare, Math.min(sheetMaxShare, share));
    }
    default property alias body: bodyColumn.data
    property alias actions: actionRow.data
    signal answered(var value)

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    width: asSheet ? (parent ? parent.width : 400) : Math.min(parent ? parent.width - 48 : 400, maxWidth)
    height: sized && parent ? parent.height * currentShare : implicitHeight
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

    onAboutToShow: currentShare = sheetShare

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
        // The handle's grip area is larger than its bar so that a finger finds it.
        Item {
            id: handle
            objectName: "sheetHandle"
            visible: dialog.asSheet
            anchors.horizontalCenter: parent.horizontalCenter
            width: dialog.resizable ? 96 : 40
            height: dialog.resizable ? 20 : 4
            activeFocusOnTab: dialog.resizable
            property real shareAtPress: 0
            Accessible.role: Accessible.Grip
            Accessible.name: "Ubah tinggi lembar"
            Accessible.ignored: !dialog.resizable
            Accessible.onIncreaseAction: dialog.resizeTo(dialog.currentShare + 0.1)
            Accessible.onDecreaseAction: dialog.resizeTo(dialog.currentShare - 0.1)
            Keys.onUpPressed: dialog.resizeTo(dialog.currentShare + 0.1)
            Keys.onDownPressed: dialog.resizeTo(dialog.currentShare - 0.1)
            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 4
                radius: 2
                color: AppColors.border
            }
            DragHandler {
                enabled: dialog.resizable
                target: null
                xAxis.enabled: false
                // The translation is in the window's coordinates, so the sheet moving under the finger
                // does not feed back into it.
                onActiveChanged: if (active) handle.shareAtPress = dialog.currentShare
                onTranslationChanged: if (active && dialog.parent)
                    dialog.resizeTo(handle.shareAtPress - translation.y / dialog.parent.height)
            }
            FocusRing {
                shown: handle.activeFocus
                targetRadius: 4
            }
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
        Flickable {
            id: bodyView
            objectName: "sheetBody"
            width: parent.width
            // A sized sheet gives its body what the handle, the title and the actions leave.
            height: dialog.sized ? Math.max(0, dialog.availableHeight - y
                                            - (actionRow.visible ? actionRow.height + parent.spacing : 0))
                                 : bodyColumn.implicitHeight
            contentHeight: bodyColumn.implicitHeight
            interactive: contentHeight > height
            clip: dialog.sized
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: bodyColumn
                width: bodyView.width
                spacing: AppMetrics.gapMedium
            }
            // A control reached by Tab is scrolled into sight.
            function reveal(item: Item) {
                if (!item || !interactive)
                    return;
                let inside = item.parent;
                while (inside && inside !== bodyColumn)
                    inside = inside.parent;
                if (!inside)
                    return;
                const top = item.mapToItem(bodyColumn, 0, 0).y;
                if (top < contentY)
                    contentY = top;
                else if (top + item.height > contentY + height)
                    contentY = Math.min(contentHeight - height, top + item.height - height);
            }
            Connections {
                target: bodyView.Window.window
                function onActiveFocusItemChanged() {
                    bodyView.reveal(bodyView.Window.activeFocusItem);
                }
            }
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
