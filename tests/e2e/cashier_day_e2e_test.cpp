// A cashier's day with the whole application (real QML, real Ui) against the real demo store server and a
// virtual LAN printer, driven through the view the way a cashier or a screen reader reaches it: by the
// accessible roles and names of what is on screen, the press action of buttons and the text of fields.
// Sign-in and printer setup, a cash sale online, a cash sale while the till is cut off and the server is
// down, a QRIS sale, closing the cash session, a reprint from the history, signing out, and a session that
// ends on the server while a sale waits in the queue.
#include "tools/demo_server/demo_server_process.h"
#include "core/util/rupiah.h"
#include "main/app_entry.h"
#include "main/app_services.h"
#include "pages/receipt_page.h"
#include "platform/os_services.h"
#include "services/local_db_service.h"
#include "services/preference_keys.h"
#include "services/sync_trigger.h"
#include "services/printing/escpos_receipt.h"
#include "services/receipt_printer.h"
#include "support/fake_ports.h"
#include "support/accessible_view.h"
#include "support/qml_tree.h"
#include "support/test_env.h"
#include "virtual_printer.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {
using Json = nlohmann::ordered_json;
using Role = QAccessible::Role;
using accessible_view::accessibleOf;
using accessible_view::nameOf;

// One start of the application on a profile that outlives it, as the program's host window starts it.
struct Start {
    FakeConnectivity *connectivity = nullptr;
    AppLifecycle *lifecycle = nullptr;
    std::unique_ptr<AppServices> services;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    View view{window};

    explicit Start(const QString &profile) {
        AppServices::Ports ports;
        ports.preferences = std::make_unique<Preferences>(profile + QStringLiteral("/prefs.ini"));
        ports.secureStorage = std::make_unique<MemorySecureStorage>();
        auto network = std::make_unique<FakeConnectivity>();
        connectivity = network.get();
        ports.connectivity = std::move(network);
        ports.directories = std::make_unique<FixedAppDirectories>(profile);
        auto foreground = std::make_unique<AppLifecycle>();
        lifecycle = foreground.get();
        ports.lifecycle = std::move(foreground);
        // The test machine has no speakers; the chime after a sale is not what this test is about.
        ports.audio = std::make_unique<FakeAudioPlayer>();
        services = std::make_unique<AppServices>(std::move(ports));
        services->attachTo(engine);
        QCoro::waitFor(KasirApp::prepare(*services, QStringLiteral(KASIR_BIN_DIR "/data"), {}));
        services->startBackgroundWork();
        engine.addImportPath(QStringLiteral(KASIR_BIN_DIR "/data"));
        window.resize(1280, 720);
        QQmlComponent component(&engine);
        component.setData(KasirApp::rootQml(),
                          QUrl::fromLocalFile(QStringLiteral(KASIR_BIN_DIR "/data/root.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(1280, 720));
        window.show();
        window.requestActivate();
    }
    ~Start() {
        root.reset();
        window.close();
    }
    void setOnline(bool online) {
        connectivity->set({online ? Connectivity::Kind::Wifi : Connectivity::Kind::None});
    }
};

// Every warning while the application runs: a screen that shows but warns (a view part that cannot be made,
// a binding on a missing object) is a fault as well.
QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message) {
    // The day stops the store server for a while: a product picture still on its way then cannot come, and
    // Qt's image loading says so (its cached reply may even report the failure twice). That is the offline
    // part of the day, not a fault of the views; on a slow machine (AddressSanitizer) pictures are still
    // loading when the server stops.
    if (message.contains(QLatin1String("QQuickImage: Connection refused")) ||
        message.startsWith(QLatin1String("QNetworkReplyImplPrivate::error: Internal problem")))
        return;
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
}

// Every text the snack bar showed, in order.
class SnackLog {
public:
    explicit SnackLog(QQuickItem *root)
        : label(root ? root->findChild<QQuickItem *>(QStringLiteral("snackText")) : nullptr) {
        if (label)
            spy = std::make_unique<QSignalSpy>(label, SIGNAL(textChanged(QString)));
    }
    [[nodiscard]] bool attached() const { return spy != nullptr; }
    [[nodiscard]] QStringList texts() const {
        QStringList all;
        for (const QList<QVariant> &call : *spy)
            all << call.value(0).toString();
        return all;
    }
    /// A snack shown after the first `since` ones said `text`.
    [[nodiscard]] bool shownSince(qsizetype since, const QString &text) const {
        return texts().mid(since).contains(text);
    }
    [[nodiscard]] qsizetype count() const { return spy->size(); }

private:
    QQuickItem *label;
    std::unique_ptr<QSignalSpy> spy;
};

// A product card of the catalogue grid as the cashier sees it.
struct Card {
    QQuickItem *item = nullptr;
    QString name;
    int stock = 0;
};
QList<Card> productCards(const View &view) {
    QList<Card> cards;
    for (QQuickItem *item : view.reachable())
        if (QByteArray(item->metaObject()->className()).startsWith("ProductCard_QMLTYPE"))
            cards.append({item, item->property("name").toString(), item->property("stock").toInt()});
    return cards;
}
// The tappable face of a card: the button named after its product.
QQuickItem *faceOf(const Card &card) {
    const std::function<QQuickItem *(QQuickItem *)> walk = [&](QQuickItem *item) -> QQuickItem * {
        QAccessibleInterface *a = accessibleOf(item);
        if (a && a->role() == QAccessible::Button &&
            a->text(QAccessible::Name).startsWith(card.name + QStringLiteral(", ")))
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = walk(child))
                return found;
        return nullptr;
    };
    return walk(card.item);
}

/// "Rp 12.500" as a number.
double amountOf(const QString &shown) {
    QString digits = shown.trimmed();
    if (digits.startsWith(QStringLiteral("Rp ")))
        digits = digits.mid(3);
    return Rupiah::parseTyped(digits).value_or(std::nan(""));
}

// A finished sale's receipt screen as it was shown, with what it handed to the printer.
struct ShownReceipt {
    QString invoice;
    QString totalText;
    QString changeText;      // empty when the screen shows no change
    bool queuedNote = false; // the note that the sale waits on this device
    ReceiptData data;
};

// The bytes at the printer are the receipt of `data`, dated when it was printed: the minute it arrived, or
// the one before when printing crossed a minute.
void expectPrintedReceipt(const VirtualPrinter::Receipt &arrived, const ReceiptData &data) {
    const Result<QByteArray> atArrival = EscPosReceipt::receipt(data, arrived.receivedAt);
    const Result<QByteArray> minuteBefore =
        EscPosReceipt::receipt(data, arrived.receivedAt.addSecs(-60));
    ASSERT_TRUE(atArrival.ok() && minuteBefore.ok());
    EXPECT_TRUE(arrived.bytes == atArrival.value() || arrived.bytes == minuteBefore.value())
        << "arrived:\n"
        << arrived.text.toStdString() << "expected:\n"
        << EscPosDecoder().decode(atArrival.value()).toStdString();
}

// The store's own record of the sales that carry a device's client reference: the store's API lists no
// references, so its database is read (beside the running server, which keeps it in WAL mode).
struct StoredSales {
    int count = 0;
    double total = 0;
    std::string method;
};
StoredSales salesWithReference(const std::filesystem::path &dataDir, const QString &reference) {
    StoredSales found;
    sqlite3 *db = nullptr;
    const std::string path = (dataDir / "kasir_demo.sqlite").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot read " << path;
        sqlite3_close(db);
        return found;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT COUNT(*), COALESCE(SUM(total_amount), 0), COALESCE(MAX(payment_method), '') "
                       "FROM sales WHERE client_reference_id = ? AND status IN ('completed', 'paid')",
                       -1, &query, nullptr);
    const QByteArray text = reference.toUtf8();
    sqlite3_bind_text(query, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(query) == SQLITE_ROW) {
        found.count = sqlite3_column_int(query, 0);
        found.total = sqlite3_column_double(query, 1);
        found.method = reinterpret_cast<const char *>(sqlite3_column_text(query, 2));
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return found;
}

// How many sales the store has recorded in all.
int recordedSales(const std::filesystem::path &dataDir) {
    int count = -1;
    sqlite3 *db = nullptr;
    const std::string path = (dataDir / "kasir_demo.sqlite").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sales WHERE status IN ('completed', 'paid')", -1, &query, nullptr);
        if (sqlite3_step(query) == SQLITE_ROW)
            count = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    if (count < 0)
        ADD_FAILURE() << "cannot count the sales in " << path;
    return count;
}

// The client references of the sales this device keeps in its queue for the store.
QStringList queuedReferences(AppServices &services, qint64 storeId) {
    QStringList references;
    const auto rows = QCoro::waitFor(services.localDb().getPendingSales(storeId));
    if (!rows.ok()) {
        ADD_FAILURE() << rows.error().toStdString();
        return references;
    }
    for (const QueuedSale &sale : rows.value())
        references << sale.reference;
    return references;
}

constexpr auto Button = QAccessible::Button;

class CashierDay : public ::testing::Test {
protected:
    void SetUp() override {
        warnings.clear();
        previousHandler = qInstallMessageHandler(collectWarnings);
        ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0)) << printer.errorString().toStdString();
        server = std::make_unique<demotest::DemoServerProcess>(std::vector<std::string>{}, true,
                                                               serverData.path());
        Preferences prefs(profile.filePath(QStringLiteral("prefs.ini")));
        // The first start (terms, server address) is the accessibility test's part; the day begins at
        // sign-in.
        prefs.setBool(PrefKeys::termsAccepted, true);
        prefs.setString(PrefKeys::baseUrl, QString::fromStdString(server->baseUrl()));
        prefs.sync();
    }
    void TearDown() override { qInstallMessageHandler(previousHandler); }

    /// Signs in through the sign-in card; true once "Masuk" was pressed.
    [[nodiscard]] bool signIn(View &view) {
        return view.fill(QStringLiteral("Email / Username"), QStringLiteral("kasir@demo.test"), 30000) &&
               view.fill(QStringLiteral("Password"), QStringLiteral("kasir123")) &&
               view.press(QStringLiteral("Masuk"));
    }

    /// The catalogue's product grid, once it shows products; empty when it does not come.
    [[nodiscard]] QList<Card> catalogueCards(Start &app) {
        QList<Card> cards;
        waitUntil(
            [&] {
                cards =
                    app.view.find(QAccessible::EditableText, QStringLiteral("Cari produk / Scan barcode..."))
                        ? productCards(app.view)
                        : QList<Card>();
                return !cards.isEmpty();
            },
            60000);
        return cards;
    }

    /// Searches the catalogue for `product`, taps its card `taps` times and goes on to the cart screen's
    /// payment sheet with "Lanjut ke Pembayaran" and "Checkout".
    void sellFromCatalogue(Start &app, const QString &product, int taps) {
        View &view = app.view;
        ASSERT_TRUE(view.fill(QStringLiteral("Cari produk / Scan barcode..."), product, 30000))
            << view.describe();
        Card card;
        ASSERT_TRUE(waitUntil([&] {
            const QList<Card> shown = productCards(app.view);
            const bool narrowed =
                !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [&](const Card &c) {
                    return c.name.contains(product, Qt::CaseInsensitive);
                });
            for (const Card &c : shown)
                if (c.name == product)
                    card = c;
            return narrowed && card.item;
        })) << "the search does not narrow the catalogue to "
            << product.toStdString();
        QQuickItem *face = faceOf(card);
        ASSERT_NE(face, nullptr);
        for (int i = 0; i < taps; ++i)
            ASSERT_TRUE(View::pressItem(face));
        // The cart beside the catalogue lists the product.
        ASSERT_TRUE(view.waitShows(product)) << view.describe();
        ASSERT_TRUE(view.press(QStringLiteral("Lanjut ke Pembayaran"))) << view.describe();
        ASSERT_TRUE(view.press(QStringLiteral("Checkout"))) << view.describe();
    }

    /// Pays cash on the open sheet: "Tunai (Cash)", then the money handed over, a round sum above the total
    /// shown; answers the opening balance first when the till has no open session. Gives back the total
    /// the cash dialog showed and the money handed over.
    void payCash(Start &app, QString &totalShown, double &handedOver, bool sessionOpen) {
        View &view = app.view;
        ASSERT_TRUE(view.press(Button, QStringLiteral("Tunai (Cash)"))) << view.describe();
        if (!sessionOpen) {
            ASSERT_TRUE(view.fill(QStringLiteral("Modal Awal"), QStringLiteral("500000"))) << view.describe();
            ASSERT_TRUE(view.press(QStringLiteral("Buka Kasir"))) << view.describe();
        }
        ASSERT_TRUE(view.waitFor(QAccessible::EditableText, QStringLiteral("Uang Diterima")))
            << view.describe();
        const auto total = view.textAfter(QStringLiteral("Total Tagihan "));
        ASSERT_TRUE(total.has_value()) << view.describe();
        totalShown = *total;
        handedOver = std::ceil((amountOf(totalShown) + 1) / 10000) * 10000;
        ASSERT_TRUE(view.fill(QStringLiteral("Uang Diterima"), QString::number(qint64(handedOver))));
        ASSERT_TRUE(view.press(QStringLiteral("Konfirmasi"))) << view.describe();
    }

    /// The receipt screen after a sale, until what it printed by itself has arrived at the printer; then back
    /// on the catalogue.
    void receiptPrinted(Start &app, qsizetype printedBefore, ShownReceipt &shown) {
        View &view = app.view;
        ASSERT_TRUE(view.waitShows(QStringLiteral("Pembayaran Berhasil"))) << view.describe();
        ASSERT_TRUE(waitUntil([&] {
            const auto invoice = view.textAfter(QStringLiteral("No. Invoice "));
            return invoice && !invoice->isEmpty();
        }));
        shown.invoice = *view.textAfter(QStringLiteral("No. Invoice "));
        shown.totalText = view.textAfter(QStringLiteral("TOTAL ")).value_or(QString());
        shown.changeText = view.textAfter(QStringLiteral("Kembalian ")).value_or(QString());
        shown.queuedNote = view.shows(QStringLiteral(
            "Transaksi disimpan di perangkat ini dan dikirim ke server saat koneksi kembali."));
        // What the screen hands to the printer is read from its state to build the expected bytes.
        QPointer<ReceiptPageState> screen = findIn<ReceiptPageState>(app.root.get());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() > printedBefore; }, 15000))
            << "the receipt was not printed by itself";
        ASSERT_TRUE(screen) << "the receipt screen closed before the print arrived";
        shown.data = screen->receiptData();
        EXPECT_EQ(shown.data.invoiceNo, shown.invoice);
        // Printed once, and after the print the screen returns to the catalogue by itself.
        ASSERT_TRUE(waitUntil([&] { return !screen; }, 15000)) << view.describe();
        EXPECT_EQ(printer.receipts().size(), printedBefore + 1) << "one sale, one receipt";
        expectPrintedReceipt(printer.receipts()[printedBefore], shown.data);
    }

    /// Returns once no receipt has reached the printer for a whole second (at most 10 s): anything a press
    /// sends has arrived by then, so a count taken after it is the final one.
    void waitForQuietPrinter() {
        qsizetype seen = printer.receipts().size();
        QElapsedTimer quiet;
        quiet.start();
        waitUntil(
            [&] {
                if (printer.receipts().size() != seen) {
                    seen = printer.receipts().size();
                    quiet.restart();
                }
                return quiet.elapsed() >= 1000;
            },
            10000);
    }

    demotest::ScratchFolder serverData;
    std::unique_ptr<demotest::DemoServerProcess> server;
    VirtualPrinter printer;
    QTemporaryDir profile;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(CashierDay, aWholeDayThroughTheView) {
    Start app(profile.path());
    ASSERT_TRUE(app.root);
    View &view = app.view;
    SnackLog snacks(app.root.get());
    ASSERT_TRUE(snacks.attached());
    QString product;
    ShownReceipt online;
    ShownReceipt offline;
    ShownReceipt qris;
    double onlineCash = 0;
    double offlineCash = 0;

    {
        SCOPED_TRACE("sign-in and the printer setup");
        ASSERT_TRUE(signIn(view)) << view.describe();
        // A till without a printer is offered the printer setup after the first sign-in.
        const QString port = QString::number(printer.port());
        ASSERT_TRUE(view.fill(QStringLiteral("IP Printer"), QStringLiteral("127.0.0.1"), 30000))
            << view.describe();
        ASSERT_TRUE(view.fill(QStringLiteral("Port"), port));
        ASSERT_TRUE(view.press(QStringLiteral("Tes Koneksi")));
        EXPECT_TRUE(view.waitShows(QStringLiteral("Printer terhubung (127.0.0.1:%1).").arg(port)))
            << view.describe();
        ASSERT_TRUE(view.press(QStringLiteral("Simpan")));
        const QList<Card> cards = catalogueCards(app);
        ASSERT_FALSE(cards.isEmpty()) << view.describe();
        EXPECT_TRUE(printer.receipts().isEmpty()) << "a connection test prints nothing";
        // A product the shop has plenty of, as the cashier sees it on the grid.
        for (const Card &card : cards)
            if (card.stock >= 10 && product.isEmpty())
                product = card.name;
        ASSERT_FALSE(product.isEmpty());
        EXPECT_TRUE(view.waitShows(QStringLiteral("Online")));
    }

    {
        SCOPED_TRACE("a cash sale online that the store takes 4 s to record; Escape and the back arrow wait");
        QString total;
        const int recordedBefore = recordedSales(serverData.path());
        demotest::ApiClient control(server->port());
        const auto slow = control.post(
            "/control/faults", Json{{"kind", "latency"}, {"value", 4000}, {"path", "/api/checkout"}, {"count", 1}});
        ASSERT_TRUE(slow.status == 200 || slow.status == 201) << slow.raw;
        ASSERT_NO_FATAL_FAILURE(sellFromCatalogue(app, product, 2));
        ASSERT_NO_FATAL_FAILURE(payCash(app, total, onlineCash, false));
        ASSERT_TRUE(view.waitShows(QStringLiteral("Memproses..."))) << view.describe();
        const qsizetype snacksBefore = snacks.count();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&app.window, &escape);
        QKeyEvent escapeUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&app.window, &escapeUp);
        EXPECT_TRUE(waitUntil([&] {
            return snacks.shownSince(snacksBefore, QStringLiteral("Transaksi sedang diproses. Tunggu sebentar."));
        })) << snacks.texts().join(u'|').toStdString();
        ASSERT_TRUE(view.press(QStringLiteral("Kembali"))) << view.describe();
        QCoreApplication::processEvents();
        EXPECT_TRUE(view.shows(QStringLiteral("Memproses..."))) << "the cart screen stays while the sale is sent";
        ASSERT_NO_FATAL_FAILURE(receiptPrinted(app, 0, online));
        EXPECT_EQ(recordedSales(serverData.path()), recordedBefore + 1) << "one cart, one sale";
        EXPECT_TRUE(app.services->cart().isEmpty());
        EXPECT_TRUE(online.invoice.startsWith(QStringLiteral("INV-")));
        EXPECT_NE(online.invoice, QStringLiteral("INV-OFFLINE"));
        EXPECT_EQ(online.totalText, total);
        EXPECT_EQ(online.data.lines.size(), 1);
        EXPECT_EQ(online.data.lines.value(0).name, product);
        EXPECT_EQ(online.data.lines.value(0).quantity, 2);
        EXPECT_DOUBLE_EQ(online.data.cashReceived.value_or(0), onlineCash);
        EXPECT_DOUBLE_EQ(online.data.changeGiven.value_or(0), onlineCash - amountOf(total));
        EXPECT_EQ(online.changeText, Rupiah::format(onlineCash - amountOf(total)));
        EXPECT_FALSE(online.queuedNote);
        EXPECT_NE(online.data.shopName, QStringLiteral("NAMA TOKO")) << "the store's own name is printed";
        ASSERT_FALSE(catalogueCards(app).isEmpty());
    }

    QString offlineReference;
    const qint64 storeId = app.services->api().getStoreId().value_or(0);
    ASSERT_GT(storeId, 0);
    {
        SCOPED_TRACE("a cash sale with no connection and the server down, sent once when both return");
        const int port = server->port();
        app.setOnline(false);
        server.reset();
        EXPECT_TRUE(view.waitShows(QStringLiteral("Offline (Mode Lokal)"))) << view.describe();
        QString total;
        ASSERT_NO_FATAL_FAILURE(sellFromCatalogue(app, product, 1));
        // QRIS needs the store: the sheet stays and says so.
        const qsizetype snacksBefore = snacks.count();
        ASSERT_TRUE(view.press(Button, QStringLiteral("QRIS / Transfer"))) << view.describe();
        EXPECT_TRUE(waitUntil([&] {
            return snacks.shownSince(
                snacksBefore,
                QStringLiteral("Koneksi internet terputus. QRIS tidak tersedia. Gunakan Cash."));
        })) << snacks.texts().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(payCash(app, total, offlineCash, true));
        ASSERT_NO_FATAL_FAILURE(receiptPrinted(app, 1, offline));
        EXPECT_EQ(offline.invoice, QStringLiteral("INV-OFFLINE"));
        EXPECT_EQ(offline.totalText, total);
        EXPECT_EQ(offline.changeText, Rupiah::format(offlineCash - amountOf(total)));
        EXPECT_TRUE(offline.queuedNote);
        const QStringList queued = queuedReferences(*app.services, storeId);
        ASSERT_EQ(queued.size(), 1) << "the sale waits in the device's queue";
        offlineReference = queued.first();
        EXPECT_TRUE(view.waitShows(QStringLiteral("1 menunggu"), 5000, true) ||
                    view.waitShows(QStringLiteral("Tap untuk sinkron sekarang")))
            << view.describe();

        // The server comes back on its data and its address, then the connection returns.
        server = std::make_unique<demotest::DemoServerProcess>(
            std::vector<std::string>{"--port", std::to_string(port)}, true, serverData.path());
        ASSERT_EQ(server->port(), port);
        QSignalSpy syncRuns(app.services->syncTrigger(), &SyncTrigger::runFinished);
        app.setOnline(true);
        ASSERT_TRUE(waitUntil([&] { return queuedReferences(*app.services, storeId).isEmpty(); }, 20000))
            << "the queued sale is not sent when the connection returns";
        const StoredSales stored = salesWithReference(serverData.path(), offlineReference);
        EXPECT_EQ(stored.count, 1) << "the queued sale reaches the store exactly once";
        EXPECT_DOUBLE_EQ(stored.total, amountOf(total));
        EXPECT_EQ(stored.method, "cash");
        // The sync indicator has caught up; another change of the network sends nothing again.
        EXPECT_TRUE(view.waitShows(QStringLiteral("Tersinkron"))) << view.describe();
        syncRuns.clear();
        app.setOnline(true);
        ASSERT_TRUE(waitUntil([&] { return !syncRuns.isEmpty(); }, 20000));
        EXPECT_EQ(salesWithReference(serverData.path(), offlineReference).count, 1);
        EXPECT_TRUE(view.waitShows(QStringLiteral("Online")));
    }

    demotest::ApiClient control(server->port());
    {
        SCOPED_TRACE("a QRIS sale paid through the store");
        ASSERT_NO_FATAL_FAILURE(sellFromCatalogue(app, product, 1));
        ASSERT_TRUE(view.press(Button, QStringLiteral("QRIS / Transfer"))) << view.describe();
        QString invoice;
        ASSERT_TRUE(waitUntil(
            [&] {
                invoice = view.textAfter(QStringLiteral("Invoice: ")).value_or(QString());
                return !invoice.isEmpty() && view.shows(QStringLiteral("Menunggu pembayaran..."));
            },
            20000))
            << view.describe();
        const QString qrisTotal = view.textAfter(QStringLiteral("Total: ")).value_or(QString());
        EXPECT_FALSE(qrisTotal.isEmpty()) << view.describe();
        const auto paid = control.post("/control/qris/pay", Json{{"invoice_number", invoice.toStdString()}});
        ASSERT_EQ(paid.status, 200) << paid.raw;
        ASSERT_NO_FATAL_FAILURE(receiptPrinted(app, 2, qris));
        EXPECT_EQ(qris.invoice, invoice);
        EXPECT_EQ(qris.totalText, qrisTotal);
        EXPECT_EQ(qris.data.method, QStringLiteral("QRIS"));
        EXPECT_TRUE(snacks.texts().contains(QStringLiteral("Pembayaran QRIS Berhasil!")));
    }

    {
        SCOPED_TRACE("closing the cash session: the Z-report counts the day's sales");
        // The cash counted is what the drawer should hold: the opening balance and the cash sales.
        const double cashSales = amountOf(online.totalText) + amountOf(offline.totalText);
        const double expected = 500000 + cashSales;
        ASSERT_TRUE(view.press(QStringLiteral("Tutup Kasir"))) << view.describe();
        ASSERT_TRUE(view.fill(QStringLiteral("Nominal uang laci"), QString::number(qint64(expected))))
            << view.describe();
        ASSERT_TRUE(view.press(QStringLiteral("Tutup Kasir"))) << view.describe();
        ASSERT_TRUE(view.waitShows(QStringLiteral("Ringkasan Sesi Kasir"))) << view.describe();
        EXPECT_TRUE(view.shows(QStringLiteral("Modal Awal ") + Rupiah::format(500000))) << view.describe();
        EXPECT_TRUE(view.shows(QStringLiteral("Penjualan Tunai ") + Rupiah::format(cashSales)))
            << view.describe();
        EXPECT_TRUE(view.shows(QStringLiteral("Penjualan Non-Tunai ") + qris.totalText)) << view.describe();
        EXPECT_TRUE(view.shows(QStringLiteral("Jumlah Transaksi 3"))) << view.describe();
        EXPECT_TRUE(view.shows(QStringLiteral("Uang Seharusnya ") + Rupiah::format(expected)))
            << view.describe();
        EXPECT_TRUE(view.shows(QStringLiteral("Selisih ") + Rupiah::format(0))) << view.describe();
        ASSERT_TRUE(view.press(QStringLiteral("Selesai")));
        ASSERT_FALSE(catalogueCards(app).isEmpty());
        EXPECT_TRUE(view.waitFor(Button, QStringLiteral("Buka Kasir"))) << view.describe();
    }

    {
        SCOPED_TRACE("a reprint from the sales history");
        ASSERT_TRUE(view.press(QStringLiteral("Menu"))) << view.describe();
        ASSERT_TRUE(view.press(QAccessible::MenuItem, QStringLiteral("Riwayat Transaksi")))
            << view.describe();
        ASSERT_TRUE(view.press(Button, online.invoice + QStringLiteral(", ") + online.totalText, 20000, true))
            << view.describe();
        ASSERT_TRUE(view.waitShows(online.invoice)) << view.describe();
        const qsizetype before = printer.receipts().size();
        ASSERT_TRUE(view.press(QStringLiteral("Cetak Ulang Struk"))) << view.describe();
        ASSERT_TRUE(view.waitShows(QStringLiteral("Struk Berhasil Dimuat"))) << view.describe();
        EXPECT_TRUE(view.waitShows(QStringLiteral("No. Invoice ") + online.invoice)) << view.describe();
        EXPECT_TRUE(view.shows(QStringLiteral("TOTAL ") + online.totalText)) << view.describe();
        QPointer<ReceiptPageState> screen = findIn<ReceiptPageState>(app.root.get());
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isReprint());
        ASSERT_TRUE(waitUntil([&] { return screen && screen->shopName() != QLatin1String("MEMUAT..."); }));
        waitForQuietPrinter();
        EXPECT_EQ(printer.receipts().size(), before) << "a reprint waits for the cashier";
        ASSERT_TRUE(view.press(QStringLiteral("Printer LAN")));
        ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() > before; }, 15000));
        waitForQuietPrinter();
        EXPECT_EQ(printer.receipts().size(), before + 1) << "one press, one receipt";
        ASSERT_TRUE(screen);
        const ReceiptData reprinted = screen->receiptData();
        expectPrintedReceipt(printer.receipts().last(), reprinted);
        // The same sale as the customer got it the first time.
        EXPECT_EQ(reprinted.invoiceNo, online.data.invoiceNo);
        EXPECT_EQ(reprinted.shopName, online.data.shopName);
        EXPECT_EQ(reprinted.lines.size(), online.data.lines.size());
        EXPECT_EQ(reprinted.lines.value(0).name, online.data.lines.value(0).name);
        EXPECT_EQ(reprinted.lines.value(0).quantity, online.data.lines.value(0).quantity);
        EXPECT_DOUBLE_EQ(reprinted.total, online.data.total);
        EXPECT_EQ(reprinted.cashReceived, online.data.cashReceived);
        EXPECT_EQ(reprinted.changeGiven, online.data.changeGiven);
        ASSERT_TRUE(waitUntil([&] { return !screen; }, 15000)) << view.describe();
        ASSERT_FALSE(catalogueCards(app).isEmpty());
    }

    {
        SCOPED_TRACE("signing out from the menu");
        ASSERT_TRUE(view.press(QStringLiteral("Menu"))) << view.describe();
        ASSERT_TRUE(view.press(QAccessible::MenuItem, QStringLiteral("Logout"))) << view.describe();
        ASSERT_TRUE(view.waitFor(QAccessible::EditableText, QStringLiteral("Email / Username"), 20000))
            << view.describe();
        EXPECT_TRUE(view.waitFor(Button, QStringLiteral("Masuk")));
        EXPECT_FALSE(QCoro::waitFor(app.services->api().getToken()).has_value()) << "the token is gone";
    }

    {
        SCOPED_TRACE("the session ends on the server while a sale waits in the queue");
        ASSERT_TRUE(signIn(view)) << view.describe();
        ASSERT_FALSE(catalogueCards(app).isEmpty()) << view.describe();
        // The session was closed: a new one, opened from the catalogue's own button.
        ASSERT_TRUE(view.press(QStringLiteral("Buka Kasir"))) << view.describe();
        ASSERT_TRUE(view.fill(QStringLiteral("Nominal uang laci"), QStringLiteral("300000")))
            << view.describe();
        ASSERT_TRUE(view.press(QStringLiteral("Buka Kasir"))) << view.describe();
        ASSERT_TRUE(view.waitFor(Button, QStringLiteral("Tutup Kasir")))
            << view.describe() << "\nsnacks: " << snacks.texts().join(u'|').toStdString();

        app.setOnline(false);
        QString total;
        double handedOver = 0;
        ShownReceipt queuedSale;
        ASSERT_NO_FATAL_FAILURE(sellFromCatalogue(app, product, 1));
        ASSERT_NO_FATAL_FAILURE(payCash(app, total, handedOver, true));
        ASSERT_NO_FATAL_FAILURE(receiptPrinted(app, printer.receipts().size(), queuedSale));
        EXPECT_EQ(queuedSale.invoice, QStringLiteral("INV-OFFLINE"));
        const QStringList queued = queuedReferences(*app.services, storeId);
        ASSERT_EQ(queued.size(), 1);

        // The account signs in on another device and takes the session over: this till's token ends.
        demotest::ApiClient otherDevice(server->port());
        const auto taken = otherDevice.post("/api/login", Json{{"login", "kasir@demo.test"},
                                                               {"password", "kasir123"},
                                                               {"device_name", "Android-KASIR02-5e6f7a8b"},
                                                               {"force", true}});
        ASSERT_EQ(taken.status, 200) << taken.raw;
        // The connection returns: the queue cannot be sent with the ended session, and keeps the sale.
        QSignalSpy syncRuns(app.services->syncTrigger(), &SyncTrigger::runFinished);
        app.setOnline(true);
        ASSERT_TRUE(waitUntil([&] { return !syncRuns.isEmpty(); }, 20000));
        EXPECT_EQ(queuedReferences(*app.services, storeId), queued);

        // The till comes back to the foreground (the offscreen window has no foreground of its own: the
        // lifecycle port is told, as the platform would tell it) and asks the server about its session.
        const qsizetype snacksBefore = snacks.count();
        app.lifecycle->notifyResumed();
        ASSERT_TRUE(view.waitFor(QAccessible::EditableText, QStringLiteral("Email / Username"), 20000))
            << view.describe();
        EXPECT_TRUE(waitUntil([&] {
            return snacks.shownSince(snacksBefore,
                                     QStringLiteral("Sesi login berakhir. Silakan login ulang."));
        })) << snacks.texts().join(u'|').toStdString();
        EXPECT_EQ(queuedReferences(*app.services, storeId), queued) << "signing out keeps the queued sale";

        // Signing in again takes the account back from the other device; the queued sale goes out once.
        ASSERT_TRUE(signIn(view)) << view.describe();
        ASSERT_TRUE(view.press(QStringLiteral("Gunakan di sini"), 20000)) << view.describe();
        ASSERT_FALSE(catalogueCards(app).isEmpty()) << view.describe();
        ASSERT_TRUE(waitUntil([&] { return queuedReferences(*app.services, storeId).isEmpty(); }, 20000));
        const StoredSales stored = salesWithReference(serverData.path(), queued.first());
        EXPECT_EQ(stored.count, 1);
        EXPECT_DOUBLE_EQ(stored.total, amountOf(total));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

} // namespace
