// The whole application root (real QML, real Ui) against the demo store server: signing in lands on the
// catalogue with the shop's products, and the next start with the stored token goes straight there.
#include "tools/demo_server/demo_server_process.h"
#include "main/app_entry.h"
#include "main/app_services.h"
#include "pages/cart_page.h"
#include "pages/login_page.h"
#include "pages/printer_setup_page.h"
#include "pages/product_list_page.h"
#include "platform/os_services.h"
#include "services/cart_service.h"
#include "services/preference_keys.h"
#include "support/fake_ports.h"
#include "support/accessible_view.h"
#include "support/qml_tree.h"
#include "support/test_env.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QScopeGuard>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {
// One start of the application on a profile that outlives it.
struct Start {
    std::unique_ptr<AppServices> services;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    Start(const QString &profile, QHash<QString, QString> secrets) {
        AppServices::Ports ports;
        ports.preferences = std::make_unique<Preferences>(profile + QStringLiteral("/prefs.ini"));
        auto secure = std::make_unique<MemorySecureStorage>();
        secure->values = std::move(secrets);
        ports.secureStorage = std::move(secure);
        ports.connectivity = std::make_unique<FakeConnectivity>();
        ports.directories = std::make_unique<FixedAppDirectories>(profile);
        ports.lifecycle = std::make_unique<AppLifecycle>();
        services = std::make_unique<AppServices>(std::move(ports));
        services->attachTo(engine);
        QCoro::waitFor(KasirApp::prepare(*services, QStringLiteral(KASIR_BIN_DIR "/data"), {}));
        engine.addImportPath(QStringLiteral(KASIR_BIN_DIR "/data"));
        window.resize(1280, 720);
        QQmlComponent component(&engine);
        component.setData(KasirApp::rootQml(), QUrl::fromLocalFile(QStringLiteral(KASIR_BIN_DIR "/data/root.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(1280, 720));
        window.show();
    }
    ~Start() {
        root.reset();
        window.close();
    }
    QHash<QString, QString> secrets() const {
        return static_cast<MemorySecureStorage &>(services->secureStorage()).values;
    }
    ProductListPageState *catalogueWithProducts() const {
        auto *page = findIn<ProductListPageState>(root.get());
        return page && page->catalog() && page->catalog()->productCount() > 0 ? page : nullptr;
    }
};
// Every warning while the application runs: a screen that shows but warns (a view part that cannot be made,
// a binding on a missing object) is a fault as well.
QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
}
} // namespace

TEST(CatalogueAgainstDemoServer, signingInAndStartingAgainLandOnTheCatalogue) {
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    demotest::DemoServerProcess server;
    QTemporaryDir profile;
    {
        Preferences prefs(profile.filePath(QStringLiteral("prefs.ini")));
        prefs.setBool(PrefKeys::termsAccepted, true);
        prefs.setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()));
        prefs.sync();
    }
    QHash<QString, QString> secrets;
    {
        Start first(profile.path(), {});
        View view(first.window);
        ASSERT_TRUE(view.fill(QStringLiteral("Email / Username"), QStringLiteral("kasir@demo.test"), 30000))
            << view.describe();
        ASSERT_TRUE(view.fill(QStringLiteral("Password"), QStringLiteral("kasir123"))) << view.describe();
        ASSERT_TRUE(view.press(QStringLiteral("Masuk"))) << view.describe();
        // A till without a printer is offered the printer setup after the first sign-in; the cashier puts it off.
        ASSERT_TRUE(view.press(QStringLiteral("Nanti saja"), 30000)) << view.describe();
        ProductListPageState *catalogue = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (catalogue = first.catalogueWithProducts()) != nullptr; }, 60000));
        EXPECT_GE(catalogue->catalog()->productCount(), 55);
        EXPECT_GT(catalogue->catalog()->categoriesModel()->rowCount(), 2);
        ASSERT_TRUE(waitUntil([&] { return catalogue->cashierName() == QLatin1String("Sari Wulandari"); }, 30000));
        secrets = first.secrets();
    }
    Start again(profile.path(), secrets);
    ASSERT_TRUE(waitUntil([&] { return again.catalogueWithProducts() != nullptr; }, 60000));
    EXPECT_EQ(findIn<LoginPageState>(again.root.get()), nullptr);
    EXPECT_EQ(findIn<PrinterSetupPageState>(again.root.get()), nullptr) << "a skipped setup is not offered again";
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST(CatalogueAgainstDemoServer, aScannerBurstOnTheCartOnlyScreenEndsAsACartLine) {
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    demotest::DemoServerProcess server;
    QTemporaryDir profile;
    {
        Preferences prefs(profile.filePath(QStringLiteral("prefs.ini")));
        prefs.setBool(PrefKeys::termsAccepted, true);
        prefs.setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()));
        prefs.setBool(PrefKeys::printerSetupSkipped, true);
        prefs.sync();
    }
    Start app(profile.path(), {});
    // Signed in through the sign-in card, typed key by key and "Masuk" pressed.
    View view(app.window);
    ASSERT_TRUE(view.fill(QStringLiteral("Email / Username"), QStringLiteral("kasir@demo.test"), 30000))
        << view.describe();
    ASSERT_TRUE(view.fill(QStringLiteral("Password"), QStringLiteral("kasir123"))) << view.describe();
    ASSERT_TRUE(view.press(QStringLiteral("Masuk"))) << view.describe();
    ProductListPageState *catalogue = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (catalogue = app.catalogueWithProducts()) != nullptr; }, 60000));

    // A product of the shop with stock and a barcode, as the server lists it.
    const auto list = QCoro::waitFor(app.services->api().getProducts());
    std::string code;
    std::string name;
    for (const auto &product : list.value("data", nlohmann::ordered_json::array())) {
        if (product.value("barcode", nlohmann::ordered_json()).is_string() && product.value("stock_quantity", 0.0) > 0) {
            code = product["barcode"].get<std::string>();
            name = product["name"].get<std::string>();
            break;
        }
    }
    ASSERT_FALSE(code.empty());

    // The catalogue's own button, as the cashier presses it.
    ASSERT_TRUE(pressControl(app.window.contentItem(), QAccessible::Button, QStringLiteral("Sembunyikan Produk")));
    CartPageState *cart = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cart = findIn<CartPageState>(app.root.get())) != nullptr; }, 10000));
    ASSERT_TRUE(cart->isCartOnlyMode());
    app.window.requestActivate();
    // The screen's entry transition ends before the focus moves: a transition still running would hand it on.
    auto *stack = findIn<QQuickItem>(app.root.get());
    for (QQuickItem *item : app.root->findChildren<QQuickItem *>())
        if (item->inherits("QQuickStackView"))
            stack = item;
    ASSERT_TRUE(stack && stack->inherits("QQuickStackView"));
    ASSERT_TRUE(waitUntil([&] { return !stack->property("busy").toBool(); }, 10000));
    // The focus away from the scan field: only the scanner's own route can bring the code to the look-up.
    auto *soundButton = app.root->findChild<QQuickItem *>(QStringLiteral("soundButton"));
    ASSERT_NE(soundButton, nullptr);
    soundButton->forceActiveFocus();
    ASSERT_TRUE(waitUntil([&] { return soundButton->hasActiveFocus(); }));

    // The scanner types the code 5 ms a key, then Enter, into whatever has the focus.
    quint64 clock = 1'000'000;
    auto press = [&](int key, const QString &text) {
        clock += 5;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        down.setTimestamp(clock);
        QCoreApplication::sendEvent(&app.window, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        up.setTimestamp(clock + 1);
        QCoreApplication::sendEvent(&app.window, &up);
    };
    for (const char c : code)
        press(QChar(c).toUpper().unicode(), QString(QChar(c)));
    press(Qt::Key_Return, QStringLiteral("\r"));

    CartService &lines = app.services->cart();
    ASSERT_TRUE(waitUntil([&] { return lines.lineCount() == 1; }, 15000));
    EXPECT_EQ(lines.items()[0].name.toStdString(), name);
    EXPECT_EQ(lines.items()[0].quantity, 1);

    // The line's own plus, pressed as a cashier or a screen reader does: the tile's view reaches the state.
    QQuickItem *tile = nullptr;
    const std::function<QQuickItem *(QQuickItem *)> findTile = [&](QQuickItem *item) -> QQuickItem * {
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("CartLineTile")))
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findTile(child))
                return found;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return (tile = findTile(app.window.contentItem())) != nullptr; }));
    ASSERT_TRUE(pressControl(tile, QAccessible::Button, QStringLiteral("Tambah"))) << "no usable plus on the line";
    EXPECT_TRUE(waitUntil([&] { return lines.items()[0].quantity == 2; }));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}
