/*
 * Owns the services and platform ports and wires them together at construction, taking each
 * supplied port or building the default for a null one. `attachTo` stores the root on a QML engine
 * as a property, and `create` reads it back when that engine asks for its singleton. The data
 * directory arrives later through `setDataDir`, and background synchronisation starts only on
 * request. `confirmClose` holds back closing while a sale is in flight.
 */
#include "main/app_services.h"

#include "main/qml_ui.h"
#include "platform/app_lifecycle.h"
#include "platform/on_screen_keyboard.h"
#include "platform/barcode_camera.h"
#include "platform/image_cache.h"
#include "platform/keyboard_input.h"
#include "services/sound_service.h"
#include "platform/keychain_secure_storage.h"
#include "services/cash_session_cache.h"
#include "services/sync_trigger.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>

namespace {
// The engine carries its root, so every engine (the application's, each test's) finds its own.
constexpr char engineRootProperty[] = "_kasirServices";
} // namespace

// Members are initialised in the order the header declares them, whatever the order written here.
// A service that takes another by reference must therefore be declared after it, and destruction
// runs the other way round. The beep's address is passed as a function because `data` is still
// empty during construction; the path is worked out when it is asked for.
AppServices::AppServices(Ports ports, QObject *parent)
    : ViewStateWiring(parent), prefs(ports.preferences ? std::move(ports.preferences) : std::make_unique<Preferences>()),
      tillSettings(std::make_unique<TillSettings>(*prefs)),
      secure(ports.secureStorage ? std::move(ports.secureStorage) : std::make_unique<KeychainSecureStorage>()),
      connectivityPort(ports.connectivity ? std::move(ports.connectivity) : std::make_unique<QtConnectivity>()),
      launcher(ports.urlLauncher ? std::move(ports.urlLauncher) : std::make_unique<QtUrlLauncher>()),
      hapticsPort(ports.haptics ? std::move(ports.haptics) : std::make_unique<Haptics>()),
      dirs(ports.directories ? std::move(ports.directories) : std::make_unique<AppDirectories>()),
      networkAccess(std::make_unique<QNetworkAccessManager>()),
      themeService(std::make_unique<ThemeService>(*tillSettings)),
      localDbService(std::make_unique<LocalDbService>(*dirs, *secure)),
      apiService(std::make_unique<ApiService>(*tillSettings, *secure, *networkAccess, *localDbService)),
      syncService(std::make_unique<SyncService>(*apiService, *localDbService)),
      printerService(std::make_unique<ReceiptPrinter>(*tillSettings)),
      cartService(std::make_unique<CartService>()),
      saleDraftService(std::make_unique<SaleDraft>(
          SaleDraft::Deps{*cartService, *apiService, *localDbService, *connectivityPort, *tillSettings})),
      cashSessionCache(std::make_unique<CashSessionCache>(*tillSettings)),
      lifecyclePort(ports.lifecycle ? std::move(ports.lifecycle) : std::make_unique<QtAppLifecycle>()),
      onScreenKeyboardPort(ports.onScreenKeyboard ? std::move(ports.onScreenKeyboard)
                                                  : std::make_unique<QtOnScreenKeyboard>()),
      audioPort(ports.audio ? std::move(ports.audio) : std::make_unique<QtAudioPlayer>()),
      soundService(std::make_unique<SoundService>(*tillSettings, *apiService, *audioPort,
                                                  [this] { return assetUrl(QStringLiteral("sounds/beep.wav")); })),
      cameraPort(ports.camera ? std::move(ports.camera) : std::make_unique<QtBarcodeCamera>()),
      printDialogPort(ports.printDialog ? std::move(ports.printDialog) : std::make_unique<QtPrintDialog>()),
      dashboard(QUrl(QStringLiteral(KASIR_DASHBOARD_URL))), uiPort(ports.ui) {
    // Redirects are followed only within the same security level; the store server never needs more.
    networkAccess->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // A supplied `Ui` stays the caller's property. Otherwise `ownUi` holds the default one and
    // `uiPort` points at it, so the rest of the class uses `uiPort` without caring which it is.
    if (!uiPort) {
        ownUi = std::make_unique<QmlUi>();
        uiPort = ownUi.get();
    }
    // This needs a settled `uiPort`, since it takes the object by reference.
    keyboardInput = std::make_unique<KeyboardInput>(*uiPort);
    if (QCoreApplication *app = QCoreApplication::instance())
        keyboardInput->watch(*app);
    // Handed to QML through properties; without this the engine would take them over and collect them.
    for (QObject *object : std::initializer_list<QObject *>{themeService.get(), cartService.get(), saleDraftService.get(),
                                                            apiService.get(), printerService.get(), uiPort})
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
}

// Defined here, where the types the header only forward-declares are complete; `unique_ptr` needs
// that to delete them.
AppServices::~AppServices() = default;

void AppServices::attachTo(QQmlEngine &engine) {
    // The engine would otherwise own the object that `create` returns and delete it along with
    // itself.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // Stored as a plain `QObject *` because `create` reads the property back as exactly that type
    // before casting.
    engine.setProperty(engineRootProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    themeService->attachTo(engine);
    // The factory is made at the first attach and shared by later engines. An engine does not take
    // ownership of it, so this root must outlive the engines it is attached to.
    if (!imageCache)
        imageCache = std::make_unique<ImageCacheFactory>(dirs->cache() + QStringLiteral("/images"));
    engine.setNetworkAccessManagerFactory(imageCache.get());
}

AppServices *AppServices::create(QQmlEngine *engine, QJSEngine *) {
    auto *root = qobject_cast<AppServices *>(engine->property(engineRootProperty).value<QObject *>());
    // The assertion vanishes in release builds, where an engine without a root gets null.
    Q_ASSERT_X(root, "AppServices::create", "no composition root is attached to this engine");
    return root;
}

QCoro::Task<bool> AppServices::confirmClose() {
    if (!saleDraftService->isInFlight())
        co_return true;
    // The root may be destroyed while the dialog is open or the sale is being saved, so `self` is
    // checked after each wait.
    QPointer<AppServices> self(this);
    const bool closeAnyway = co_await uiPort->confirm(
        QStringLiteral("Transaksi Sedang Diproses"), QStringLiteral("Tunggu sampai transaksi selesai sebelum menutup aplikasi."),
        QStringLiteral("Tutup Saja"), QStringLiteral("Tunggu"), true);
    if (!self || !closeAnyway)
        co_return false;
    // The sale is kept before closing is allowed; returning true first would let the application
    // end with the saving unfinished.
    co_await saleDraftService->keepForLater();
    co_return bool(self);
}

// Calling this again is harmless: an existing trigger is kept.
void AppServices::startBackgroundWork() {
    if (!trigger)
        trigger = std::make_unique<SyncTrigger>(*connectivityPort, *syncService);
}

void AppServices::setDataDir(const QString &dir) {
    data = dir;
    emit dataDirChanged();
}

QUrl AppServices::assetUrl(const QString &relative) const {
    return QUrl::fromLocalFile(data + QStringLiteral("/assets/") + relative);
}
