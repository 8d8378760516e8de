pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The carts put on hold: name, time, items and total. Choosing a row brings that cart back; its bin throws
// it away after a question.
AppDialog {
    id: dialog
    objectName: "heldCartsDialog"
    required property HeldCartsController controller
    title: "Keranjang Tersimpan"
    onOpened: list.forceActiveFocus()

    AppText {
        visible: list.count > 0
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Pilih keranjang untuk melanjutkan transaksinya."
        textStyle: AppTypography.bodyMedium
        color: AppColors.textSecondary
    }
    AppText {
        visible: list.count === 0
        width: parent.width
        wrapMode: Text.WordWrap
        text: dialog.controller.emptyText
        textStyle: AppTypography.bodyMedium
        color: AppColors.textSecondary
    }

    component HeldRow: Item {
        id: content
        required property string label
        required property string time
        required property int itemCount
        required property string totalText
        signal removeClicked
        Column {
            anchors.left: parent.left
            anchors.right: amount.left
            anchors.rightMargin: AppMetrics.gapSmall
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            AppText {
                width: parent.width
                text: content.label
                textStyle: AppTypography.titleSmall
                font.weight: Font.Bold
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            AppText {
                width: parent.width
                text: content.time + " · " + content.itemCount + " item"
                textStyle: AppTypography.bodySmall
                color: AppColors.textSecondary
                Accessible.ignored: true
            }
        }
        AppText {
            id: amount
            anchors.right: bin.left
            anchors.rightMargin: AppMetrics.gapSmall
            anchors.verticalCenter: parent.verticalCenter
            text: content.totalText
            textStyle: AppTypography.titleSmall
            font.weight: Font.Bold
            color: AppColors.primaryDark
            Accessible.ignored: true
        }
        AppBarIconButton {
            id: bin
            objectName: "deleteHeldButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "delete_outline"
            iconColor: AppColors.danger
            tooltip: "Hapus keranjang tersimpan"
            onClicked: content.removeClicked()
        }
    }

    ListView {
        id: list
        objectName: "heldCartsList"
        visible: count > 0
        width: parent.width
        height: Math.min(contentHeight, 360)
        clip: true
        interactive: contentHeight > height
        keyNavigationEnabled: true
        model: dialog.controller.held
        delegate: ItemDelegate {
            id: row
            required property int index
            required property string label
            required property string time
            required property int itemCount
            required property string totalText
            width: ListView.view.width
            height: 64
            padding: 0
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.ListItem
            Accessible.name: row.label
            Accessible.description: row.time + ", " + row.itemCount + " item, " + row.totalText
            Accessible.onPressAction: dialog.controller.choose(row.index)
            Keys.onReturnPressed: dialog.controller.choose(row.index)
            Keys.onEnterPressed: dialog.controller.choose(row.index)
            onClicked: dialog.controller.choose(row.index)
            background: Rectangle {
                color: row.pressed ? AppColors.alpha(AppColors.primary, 0.12)
                      : (row.hovered || row.visualFocus || row.ListView.isCurrentItem && list.activeFocus)
                        ? AppColors.alpha(AppColors.primary, 0.06) : "transparent"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: AppColors.divider
                }
            }
            contentItem: HeldRow {
                label: row.label
                time: row.time
                itemCount: row.itemCount
                totalText: row.totalText
                onRemoveClicked: dialog.controller.remove(row.index)
            }
        }
    }

    actions: [
        AppButton {
            objectName: "closeButton"
            kind: "text"
            text: "Tutup"
            onClicked: dialog.close()
        }
    ]
}
