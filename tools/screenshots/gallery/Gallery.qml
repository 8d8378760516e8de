pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Every shared element of the Kasir module in its states, on one page, so a change of the theme can be
// reviewed at a glance in light and dark.
AppPage {
    id: gallery
    objectName: "gallery"

    Flickable {
        anchors.fill: parent
        contentHeight: flow.height + 2 * AppMetrics.gapHuge
        clip: true

        Flow {
            id: flow
            x: AppSpacing.screenPadding(gallery.width)
            y: AppMetrics.gapHuge
            width: gallery.width - 2 * x
            spacing: AppMetrics.gapLarge

            Section {
                title: "Tombol"
                Flow {
                    width: parent.width
                    spacing: AppMetrics.gapSmall
                    AppButton { text: "Simpan" }
                    AppButton { text: "Baca Dokumen"; kind: "outlined"; iconName: "description" }
                    AppButton { text: "Batal"; kind: "text" }
                    AppButton { text: "Hapus"; kind: "danger"; iconName: "delete" }
                    AppButton { text: "Buka Kasir"; kind: "success"; iconName: "lock_open" }
                    AppButton { text: "Hapus Pelanggan"; kind: "dangerText" }
                    AppButton { text: "Nonaktif"; enabled: false }
                    AppButton { text: "Menyimpan"; busy: true; enabled: false }
                    AppButton { text: "Fokus"; Component.onCompleted: forceActiveFocus(Qt.TabFocusReason) }
                }
                Row {
                    spacing: AppMetrics.gapLarge
                    AppBarIconButton { iconName: "refresh"; tooltip: "Muat ulang" }
                    AppBarIconButton { iconName: "settings"; tooltip: "Pengaturan"; enabled: false }
                    Item {
                        width: AppMetrics.iconButtonSize
                        height: AppMetrics.iconButtonSize
                        AppBarIconButton { iconName: "shopping_cart"; tooltip: "Keranjang" }
                        AppBadge { x: parent.width - width + 2; y: -2; text: "3" }
                    }
                    Item {
                        width: AppMetrics.iconButtonSize
                        height: AppMetrics.iconButtonSize
                        AppBarIconButton { iconName: "notifications"; tooltip: "Pemberitahuan" }
                        AppBadge { x: parent.width - width - 6; y: 6 }
                    }
                }
                Row {
                    spacing: AppMetrics.gapLarge
                    AppFab { tooltip: "Tambah produk" }
                    AppFab { iconName: "add"; text: "Pelanggan" }
                }
            }

            Section {
                title: "Pilihan"
                Flow {
                    width: parent.width
                    spacing: AppMetrics.gapSmall
                    AppChoiceChip { text: "Semua"; checked: true }
                    AppChoiceChip { text: "Minuman"; iconName: "local_cafe" }
                    AppChoiceChip { text: "Makanan" }
                }
                Flow {
                    width: parent.width
                    spacing: AppMetrics.gapSmall
                    AppChip { text: "Stok menipis"; checked: true }
                    AppChip { text: "Disematkan" }
                    AppChip { text: "Nonaktif"; enabled: false }
                }
                AppSwitch { width: parent.width; text: "Cetak otomatis"; checked: true }
                AppSwitch {
                    width: parent.width
                    text: "Cetak otomatis setelah bayar"
                    subtitle: "Windows + printer LAN terkonfigurasi"
                }
                ChoiceChipRow {
                    title: "Tema aplikasi"
                    options: [{ value: "light", label: "Terang", icon: "light_mode" }, { value: "dark", label: "Gelap" }]
                    value: "light"
                }
                AppSwitch { width: parent.width; text: "Suara pemindai" }
                AppCheckBox { width: parent.width; text: "Ingat perangkat ini"; checked: true }
                AppCheckBox { width: parent.width; text: "Kirim struk lewat email" }
                AppCheckBox {
                    width: parent.width
                    boxed: true
                    checked: true
                    text: "Saya telah membaca dan menyetujui Syarat & Ketentuan serta Kebijakan Privasi."
                }
                Column {
                    AppRadioButton { text: "Tunai"; checked: true }
                    AppRadioButton { text: "QRIS" }
                }
                AppSegmented {
                    width: parent.width
                    title: "Mode"
                    value: "local"
                    model: [
                        { value: "local", label: "Lokal (WiFi)", icon: "wifi" },
                        { value: "online", label: "Online (VPS)", icon: "cloud" }
                    ]
                }
            }

            Section {
                title: "Isian dan pesan"
                AppTextField {
                    width: parent.width
                    label: "Email / Username"
                    placeholder: "kasir@tokosejahtera.id"
                    prefixIcon: "person"
                }
                AppTextField {
                    width: parent.width
                    label: "Password"
                    prefixIcon: "lock"
                    password: true
                    text: "rahasia"
                }
                AppTextField {
                    width: parent.width
                    label: "Alamat Server Lokal"
                    text: "ftp://10.0.0.1"
                    errorText: "Gunakan http atau https."
                }
                AppTextArea {
                    width: parent.width
                    label: "Alamat (opsional)"
                    prefixIcon: "location_on"
                    text: "Jl. Kenanga No. 12, RT 03 / RW 05, Kelurahan Sukajadi, Bandung"
                }
                InfoBox { width: parent.width; tone: "info"; iconName: "lightbulb"; text: "Informasi singkat." }
                InfoBox { width: parent.width; tone: "success"; iconName: "cloud_done"; text: "Tersambung." }
                InfoBox { width: parent.width; tone: "warning"; iconName: "warning"; text: "Stok menipis." }
                InfoBox { width: parent.width; tone: "danger"; iconName: "error"; text: "Login gagal" }
                AppProgressBar { width: parent.width; value: 0.6 }
            }

            Section {
                title: "Tab, daftar dan menu"
                AppTabBar {
                    width: parent.width
                    titles: ["Syarat & Ketentuan", "Kebijakan Privasi"]
                }
                AppListTile {
                    width: parent.width
                    iconName: "receipt_long"
                    title: "INV-20261216-0001"
                    subtitle: "Tunai • Rp 45.000"
                }
                AppListTile {
                    width: parent.width
                    iconName: "print"
                    title: "Printer struk"
                    subtitle: "192.168.1.50:9100"
                    selected: true
                }
                AppListTile {
                    width: parent.width
                    iconName: "dark_mode"
                    title: "Tema gelap"
                    AppSwitch { checked: true }
                }
                Item {
                    width: parent.width
                    height: menuButton.height + menu.height + AppMetrics.gapSmall
                    AppButton {
                        id: menuButton
                        kind: "outlined"
                        text: "Menu"
                        iconName: "more_vert"
                    }
                    AppPopupMenu {
                        id: menu
                        y: menuButton.height + AppMetrics.gapSmall
                        closePolicy: Popup.NoAutoClose
                        focus: false // the focus stays with the sample that shows the focus ring
                        AppMenuItem { text: "Cetak ulang"; iconName: "print" }
                        AppMenuItem { text: "Bagikan"; iconName: "share" }
                        AppMenuItem { text: "Hapus"; iconName: "delete"; destructive: true }
                    }
                    // Opened once the page is in its window; a popup needs one.
                    Timer {
                        interval: 50
                        running: true
                        onTriggered: menu.open()
                    }
                }
                Item {
                    width: parent.width
                    height: 72
                    AppToolTip {
                        x: 0
                        y: AppMetrics.gapSmall
                        delay: 0
                        timeout: -1
                        text: "Tampilkan password"
                        visible: true
                    }
                }
            }

            Section {
                title: "Jumlah dan proses"
                AmountRow { label: "Subtotal"; amount: "Rp 25.000" }
                AmountRow { label: "Diskon"; amount: "- Rp 2.500"; tone: AppColors.danger; labelColor: AppColors.danger }
                AmountRow {
                    height: 28
                    label: "Total"
                    amount: "Rp 22.500"
                    labelStyle: AppTypography.titleMedium
                    labelWeight: Font.Bold
                    labelColor: AppColors.textPrimary
                    amountStyle: AppTypography.amountMedium
                    amountWeight: Font.Bold
                    tone: AppColors.primaryDark
                }
                Row {
                    spacing: AppMetrics.gapSmall
                    QtyButton { iconName: "remove"; tooltip: "Kurangi"; enabled: false }
                    QtyButton { iconName: "add"; tooltip: "Tambah" }
                    PinButton { pinned: true }
                    PinButton { pinned: false }
                    AppIcon { name: "push_pin_outline"; color: AppColors.textSecondary }
                }
                Item {
                    width: parent.width
                    height: 120
                    AppText { text: "Isi layar di bawah proses" }
                    BusyOverlay { anchors.fill: parent; message: "Mengirim ke printer..." }
                }
                Item {
                    width: parent.width
                    height: 80
                    AppText { text: "Isi layar di bawah proses" }
                    BusyOverlay { anchors.fill: parent }
                }
            }

            Section {
                title: "Kartu"
                AppCardTappable {
                    width: parent.width
                    accessibleName: "Kopi Susu"
                    Column {
                        width: parent.width
                        AppText { text: "Kopi Susu"; textStyle: AppTypography.titleSmall }
                        AppText { text: "Rp 18.000"; textStyle: AppTypography.amountSmall }
                    }
                }
                AppEmptyState {
                    width: parent.width
                    height: implicitHeight
                    icon: "inventory_2"
                    title: "Belum ada produk"
                    message: "Produk yang ditambahkan di server muncul di sini."
                    actionLabel: "Muat ulang"
                    action: function () {}
                }
            }
        }
    }

    component Section: AppCard {
        id: section
        property string title
        default property alias items: sectionColumn.data
        width: Math.min(flow.width, 380)
        padding: AppMetrics.gapLarge + 4
        content: Column {
            width: parent.width
            spacing: AppMetrics.gapMedium
            AppText {
                text: section.title
                textStyle: AppTypography.titleMedium
                Accessible.role: Accessible.Heading
            }
            Column {
                id: sectionColumn
                width: parent.width
                spacing: AppMetrics.gapMedium
            }
        }
    }
}
