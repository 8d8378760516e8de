pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// A small tile of the pinned or best-seller strip (158 × 78): the name, the price and either the number
// sold or a button that unpins it. Tapping the tile adds the product.
ItemDelegate {
    id: tile
    property string title: ""
    property string price: ""
    property string note: ""
    property bool removable: false
    property int nameLines: 2
    signal addRequested
    signal removeRequested

    width: 158
    height: 78
    padding: AppMetrics.gapSmall
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tile.title + ", " + tile.price
    Accessible.onPressAction: tile.addRequested()
    Keys.onReturnPressed: tile.addRequested()
    Keys.onEnterPressed: tile.addRequested()
    onClicked: tile.addRequested()

    background: Rectangle {
        radius: AppMetrics.radiusControl
        color: tile.pressed ? AppColors.alpha(AppColors.primary, 0.10) : AppColors.surface
        border.width: AppMetrics.outline
        border.color: AppColors.border
        FocusRing {
            shown: tile.visualFocus
            targetRadius: parent.radius
        }
    }
    contentItem: Item {
        AppText {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: tile.removable ? 26 : 0
            anchors.top: parent.top
            text: tile.title
            textStyle: AppTypography.labelMedium
            font.bold: true
            wrapMode: Text.Wrap
            maximumLineCount: tile.nameLines
            elide: Text.ElideRight
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            AppText {
                text: tile.price
                textStyle: AppTypography.labelSmall
                font.bold: true
                color: AppColors.primary
            }
            AppText {
                visible: tile.note.length > 0
                text: tile.note
                font.pixelSize: 10
                color: AppColors.textSecondary
            }
        }
    }
    AbstractButton {
        id: removeButton
        visible: tile.removable
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AppMetrics.gapTiny
        width: 24
        height: 24
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: "Lepas pinned"
        Accessible.onPressAction: tile.removeRequested()
        Keys.onReturnPressed: tile.removeRequested()
        onClicked: tile.removeRequested()
        AppToolTip {
            text: "Lepas pinned"
            visible: removeButton.hovered || removeButton.visualFocus
        }
        contentItem: AppIcon {
            name: "close"
            size: 16
            color: AppColors.textSecondary
        }
        background: Rectangle {
            radius: width / 2
            color: removeButton.hovered ? AppColors.surfaceAlt : "transparent"
            FocusRing {
                shown: removeButton.visualFocus
                targetRadius: parent.radius
            }
        }
    }
}
