pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The sales that the server refused, live from FailedSalesController: tap a row to send it again, or
// delete it with its bin; the controller closes the dialog once the queue has changed.
AppDialog {
    id: dialog
    objectName: "failedSalesDialog"
    required property FailedSalesController controller
    title: controller.title

    AppText {
        objectName: "unreadableNotice"
        visible: text.length > 0
        width: parent.width
        wrapMode: Text.WordWrap
        text: dialog.controller.unreadableText
        textStyle: AppTypography.bodyMedium
        color: AppColors.danger
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    AppText {
        visible: list.count === 0 && dialog.controller.unreadableText.length === 0
        width: parent.width
        wrapMode: Text.WordWrap
        text: dialog.controller.emptyText
        textStyle: AppTypography.bodyMedium
        color: AppColors.textSecondary
    }

    ListView {
        id: list
        objectName: "failedSalesList"
        visible: count > 0
        width: parent.width
        height: Math.min(contentHeight, 320)
        clip: true
        interactive: contentHeight > height
        model: dialog.controller.sales
        enabled: !dialog.controller.busy
        delegate: ItemDelegate {
            id: row
            required property int index
            required property string title
            required property string subtitle
            width: ListView.view.width
            height: 56
            padding: 0
            Accessible.role: Accessible.ListItem
            Accessible.name: row.title
            Accessible.description: row.subtitle
            onClicked: dialog.controller.retry(row.index)
            background: Rectangle {
                color: row.pressed ? AppColors.alpha(AppColors.primary, 0.12)
                      : (row.hovered || row.visualFocus) ? AppColors.alpha(AppColors.primary, 0.06) : "transparent"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: AppColors.divider
                }
            }
            contentItem: Item {
                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.rightMargin: AppMetrics.iconButtonSize + 8
                    anchors.verticalCenter: parent.verticalCenter
                    AppText {
                        width: parent.width
                        elide: Text.ElideRight
                        text: row.title
                        textStyle: AppTypography.bodyMedium
                        font.weight: Font.DemiBold
                    }
                    AppText {
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        wrapMode: Text.WordWrap
                        text: row.subtitle
                        textStyle: AppTypography.bodySmall
                        color: AppColors.danger
                    }
                }
                AppBarIconButton {
                    objectName: "deleteFailedSale"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "delete_outline"
                    iconColor: AppColors.danger
                    tooltip: "Hapus"
                    onClicked: dialog.controller.remove(row.index)
                }
            }
        }
    }

    AppText {
        visible: dialog.controller.errorText.length > 0
        width: parent.width
        wrapMode: Text.WordWrap
        text: dialog.controller.errorText
        textStyle: AppTypography.bodySmall
        color: AppColors.danger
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
