pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// "Pilih Pelanggan": search by name or phone from 2 characters, choose a row, remove the chosen customer,
// or go on to register a new one.
AppDialog {
    id: dialog
    objectName: "customerPickerDialog"
    required property CustomerPickerController controller
    title: "Pilih Pelanggan"
    maxWidth: 560
    onOpened: searchField.input.forceActiveFocus()

    // "Hapus Pelanggan" stands first in the action row, left of "Tutup" and "Tambah Pelanggan". A narrow
    // window cannot hold the three side by side; there it stands above the results instead.
    readonly property bool removeFitsInActions: removeInActions.implicitWidth + closeButton.implicitWidth
                                                + addButton.implicitWidth + 2 * AppMetrics.gapSmall
                                                <= dialog.availableWidth

    Column {
        id: content
        objectName: "customerPickerContent"
        width: parent.width
        height: 380
        spacing: AppMetrics.gapMedium
        AppTextField {
            id: searchField
            objectName: "customerSearchField"
            width: parent.width
            placeholder: "Cari nama atau nomor HP..."
            prefixIcon: "search"
            onTextChanged: dialog.controller.search(searchField.text)
        }
        AppButton {
            objectName: "removeCustomerButton"
            visible: dialog.controller.hasCustomer && !dialog.removeFitsInActions
            kind: "dangerText"
            text: "Hapus Pelanggan"
            onClicked: dialog.controller.clearCustomer()
        }
        Item {
            objectName: "customerResultArea"
            width: parent.width
            height: content.height - searchField.height - content.spacing
                    - (dialog.controller.hasCustomer && !dialog.removeFitsInActions ? removeInActions.implicitHeight + content.spacing : 0)
            AppBusyIndicator {
                anchors.centerIn: parent
                visible: dialog.controller.searching
            }
            AppText {
                visible: !dialog.controller.searching && dialog.controller.errorText.length > 0
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: dialog.controller.errorText
                textStyle: AppTypography.bodyMedium
                color: AppColors.danger
            }
            AppText {
                visible: !dialog.controller.searching && dialog.controller.errorText.length === 0 && list.count === 0
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Ketik minimal 2 karakter untuk mencari."
                textStyle: AppTypography.bodyMedium
                color: AppColors.textHint
            }
            ListView {
                id: list
                objectName: "customerResults"
                anchors.fill: parent
                visible: !dialog.controller.searching && dialog.controller.errorText.length === 0 && count > 0
                clip: true
                keyNavigationEnabled: true
                model: dialog.controller.results
                delegate: ItemDelegate {
                    id: row
                    required property int index
                    required property string name
                    required property string subtitle
                    width: ListView.view.width
                    height: 56
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.ListItem
                    Accessible.name: row.name
                    Accessible.description: row.subtitle
                    Accessible.onPressAction: dialog.controller.choose(row.index)
                    Keys.onReturnPressed: dialog.controller.choose(row.index)
                    Keys.onEnterPressed: dialog.controller.choose(row.index)
                    onClicked: dialog.controller.choose(row.index)
                    background: Rectangle {
                        color: row.pressed ? AppColors.alpha(AppColors.primary, 0.12)
                              : (row.hovered || row.visualFocus) ? AppColors.alpha(AppColors.primary, 0.06) : "transparent"
                    }
                    contentItem: Row {
                        spacing: AppMetrics.gapMedium
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 36
                            height: 36
                            radius: 18
                            color: AppColors.primarySurface
                            AppIcon {
                                anchors.centerIn: parent
                                name: "person"
                                size: 20
                                color: AppColors.primaryDark
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            AppText {
                                text: row.name
                                textStyle: AppTypography.titleSmall
                                font.weight: Font.Bold
                                Accessible.ignored: true
                            }
                            AppText {
                                text: row.subtitle
                                textStyle: AppTypography.bodySmall
                                color: AppColors.textSecondary
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }

    actions: [
        AppButton {
            id: addButton
            objectName: "addCustomerButton"
            text: "Tambah Pelanggan"
            iconName: "person_add"
            onClicked: dialog.controller.addCustomer()
        },
        AppButton {
            id: closeButton
            objectName: "closeButton"
            kind: "text"
            text: "Tutup"
            onClicked: dialog.close()
        },
        AppButton {
            id: removeInActions
            objectName: "removeCustomerButton"
            visible: dialog.controller.hasCustomer && dialog.removeFitsInActions
            kind: "dangerText"
            text: "Hapus Pelanggan"
            onClicked: dialog.controller.clearCustomer()
        }
    ]
}
