pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// The home screen after sign-in; the product catalogue grows here.
AppPage {
    id: page
    objectName: "productsPage"

    ProductsPageState {
        id: state
        services: App
    }

    AppBar {
        id: bar
        title: "Selvaro Kasir"
    }

    AppEmptyState {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        icon: "store"
        title: "Katalog produk"
        message: "Daftar produk akan tampil di sini."
        actionLabel: state.busy ? "Keluar..." : "Keluar"
        action: function () {
            state.logout();
        }
    }
}
