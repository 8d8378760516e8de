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
    onOpened: searchField.input.forceActiveFocus()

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
        visible: dialog.controller.hasCustomer
        kind: "danger"
        iconName: "person_remove"
        text: "Hapus Pelanggan"
        onClicked: dialog.controller.clearCustomer()
    }
    Item {
        width: parent.width
        height: dialog.controller.hasCustomer ? 240 : 300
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

    actions: [
        AppButton {
            objectName: "addCustomerButton"
            text: "Tambah Pelanggan"
            iconName: "person_add"
            onClicked: dialog.controller.addCustomer()
        },
        AppButton {
            objectName: "closeButton"
            kind: "text"
            text: "Tutup"
            onClicked: dialog.close()
        }
    ]
}
