#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "platform/on_screen_keyboard.h"
#include "core/view_state.h"
#include "main/qml_ui.h"
#include "platform/app_lifecycle.h"
#include "platform/audio_player.h"
#include "platform/barcode_camera.h"
#include "platform/connectivity.h"
#include "platform/keyboard_input.h"
#include "platform/os_services.h"
#include "platform/print_dialog.h"
#include "platform/secure_storage.h"
#include "core/ui.h"
#include "services/api/api_service.h"
#include "services/cart_service.h"
#include "services/cash_session_cache.h"
#include "services/local_db_service.h"
#include "services/preferences.h"
#include "services/sale_draft.h"
#include "services/sync_service.h"
#include "services/theme_service.h"
#include "services/till_settings.h"
#include "services/receipt_printer.h"


class SoundService;
class QQmlEngine;
class QJSEngine;
class SyncTrigger;
class ImageCacheFactory;

/// The composition root: builds every service and platform port once and hands them to whoever needs
/// them. The application makes one at start-up; each test makes its own with fakes. Views reach it as the
/// QML singleton `App` of the engine it is attached to, and hand it (or parts of it) to their state
/// objects; C++ never looks it up.
class AppServices : public ViewStateWiring {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(ThemeService *theme READ themePtr CONSTANT)
    Q_PROPERTY(CartService *cart READ cartPtr CONSTANT)
    Q_PROPERTY(SaleDraft *sale READ saleDraftPtr CONSTANT)
    Q_PROPERTY(ApiService *api READ apiPtr CONSTANT)
    Q_PROPERTY(ReceiptPrinter *printer READ printerPtr CONSTANT)
    Q_PROPERTY(Ui *ui READ uiPtr CONSTANT)
    Q_PROPERTY(QmlUi *qmlUi READ qmlUi CONSTANT)
    Q_PROPERTY(QString dataDir READ dataDir NOTIFY dataDirChanged)
public:
    /// Ports that replace the real implementations; anything left null gets the real one.
    struct Ports {
        std::unique_ptr<Preferences> preferences;
        std::unique_ptr<SecureStorage> secureStorage;
        std::unique_ptr<Connectivity> connectivity;
        std::unique_ptr<UrlLauncher> urlLauncher;
        std::unique_ptr<Haptics> haptics;
        std::unique_ptr<AppDirectories> directories;
        std::unique_ptr<AppLifecycle> lifecycle;
        std::unique_ptr<AudioPlayer> audio;
        std::unique_ptr<BarcodeCamera> camera;
        std::unique_ptr<PrintDialog> printDialog;
        std::unique_ptr<OnScreenKeyboard> onScreenKeyboard;
        Ui *ui = nullptr; // not owned; the root QML's implementation when left null
    };

    explicit AppServices(Ports ports, QObject *parent = nullptr);
    ~AppServices() override;

    /// Makes this root the `App` singleton of `engine` and gives it the theme's colours and text styles and the
    /// picture cache; call before loading any QML into it.
    void attachTo(QQmlEngine &engine);
    /// The singleton factory: the root attached to the engine that asks.
    static AppServices *create(QQmlEngine *engine, QJSEngine *);

    /// Builds a state its view made, from the services this root holds (view_wiring.cpp): the one place
    /// that knows what each screen and widget takes.
    void wire(ViewState &state) override;

    /// Starts what runs for the application's whole life: the synchronisation of queued sales whenever
    /// the connection returns. Tests that do not want it never call this.
    void startBackgroundWork();

    /// The window is about to close: true when it may. While a sale is in flight the cashier is asked first
    /// ("Tunggu" or "Tutup Saja"); closing anyway first keeps what the device may be the only keeper of.
    [[nodiscard]] QCoro::Task<bool> confirmClose();

    /// The store under the settings; only tools and tests that prepare a profile write to it by key.
    [[nodiscard]] Preferences &preferences() const { return *prefs; }
    /// Everything the till remembers between runs, typed; every part reads its settings here.
    [[nodiscard]] TillSettings &settings() const { return *tillSettings; }
    [[nodiscard]] SecureStorage &secureStorage() const { return *secure; }
    [[nodiscard]] Connectivity &connectivity() const { return *connectivityPort; }
    [[nodiscard]] UrlLauncher &urlLauncher() const { return *launcher; }
    [[nodiscard]] Haptics &haptics() const { return *hapticsPort; }
    [[nodiscard]] AppDirectories &directories() const { return *dirs; }
    [[nodiscard]] QNetworkAccessManager &network() const { return *networkAccess; }
    [[nodiscard]] ThemeService &theme() const { return *themeService; }
    /// The local database (caches and the offline sale queue); opened on first use.
    [[nodiscard]] LocalDbService &localDb() const { return *localDbService; }
    [[nodiscard]] ApiService &api() const { return *apiService; }
    [[nodiscard]] SyncService &sync() const { return *syncService; }
    [[nodiscard]] ReceiptPrinter &printer() const { return *printerService; }
    /// The one cart of the application.
    [[nodiscard]] CartService &cart() const { return *cartService; }
    /// The sale being made with that cart: customer, points, client reference, and whether it is in flight.
    [[nodiscard]] SaleDraft &saleDraft() const { return *saleDraftService; }
    [[nodiscard]] CashSessionCache &cashSession() const { return *cashSessionCache; }
    [[nodiscard]] AppLifecycle &lifecycle() const { return *lifecyclePort; }
    [[nodiscard]] OnScreenKeyboard &onScreenKeyboard() const { return *onScreenKeyboardPort; }
    [[nodiscard]] SoundService &sound() const { return *soundService; }
    [[nodiscard]] AudioPlayer &audio() const { return *audioPort; }
    /// The camera of the barcode scanner.
    [[nodiscard]] BarcodeCamera &camera() const { return *cameraPort; }
    /// The system print dialog (receipt and Z-report PDFs).
    [[nodiscard]] PrintDialog &printDialog() const { return *printDialogPort; }
    /// A printer to offer as the example on the printer setup screen ("127.0.0.1", 9100); empty host when
    /// there is none. `./dev run` names its virtual printer here.
    struct PrinterAddress {
        QString host;
        int port = 9100;
    };
    [[nodiscard]] PrinterAddress examplePrinter() const { return example; }
    void setExamplePrinter(PrinterAddress address) { example = std::move(address); }
    /// The shop owner's web dashboard (a build setting); the catalogue opens its products page.
    [[nodiscard]] QUrl dashboardUrl() const { return dashboard; }
    void setDashboardUrl(const QUrl &url) { dashboard = url; }
    [[nodiscard]] Ui &ui() const { return *uiPort; }
    /// Every key press of the application: shortcuts and hand-scanner codes.
    [[nodiscard]] KeyboardInput &keyboard() const { return *keyboardInput; }
    /// The QML implementation of the Ui port, when this root uses it (null when a test brought its own).
    [[nodiscard]] QmlUi *qmlUi() const { return ownUi.get(); }
    [[nodiscard]] SyncTrigger *syncTrigger() const { return trigger.get(); }

    /// The directory with the module, assets and fonts.
    [[nodiscard]] QString dataDir() const { return data; }
    void setDataDir(const QString &dir);
    /// "file:" URL of an asset under data/assets ("images/logo.png").
    [[nodiscard]] Q_INVOKABLE QUrl assetUrl(const QString &relative) const;

signals:
    void dataDirChanged();

private:
    ThemeService *themePtr() const { return themeService.get(); }
    CartService *cartPtr() const { return cartService.get(); }
    SaleDraft *saleDraftPtr() const { return saleDraftService.get(); }
    ApiService *apiPtr() const { return apiService.get(); }
    ReceiptPrinter *printerPtr() const { return printerService.get(); }
    Ui *uiPtr() const { return uiPort; }

    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<TillSettings> tillSettings;
    std::unique_ptr<SecureStorage> secure;
    std::unique_ptr<Connectivity> connectivityPort;
    std::unique_ptr<UrlLauncher> launcher;
    std::unique_ptr<Haptics> hapticsPort;
    std::unique_ptr<AppDirectories> dirs;
    std::unique_ptr<QNetworkAccessManager> networkAccess;
    std::unique_ptr<ThemeService> themeService;
    std::unique_ptr<LocalDbService> localDbService;
    std::unique_ptr<ApiService> apiService;
    std::unique_ptr<SyncService> syncService;
    std::unique_ptr<ReceiptPrinter> printerService;
    std::unique_ptr<CartService> cartService;
    std::unique_ptr<SaleDraft> saleDraftService;
    std::unique_ptr<CashSessionCache> cashSessionCache;
    std::unique_ptr<AppLifecycle> lifecyclePort;
    std::unique_ptr<OnScreenKeyboard> onScreenKeyboardPort;
    std::unique_ptr<AudioPlayer> audioPort;
    std::unique_ptr<SoundService> soundService;
    std::unique_ptr<BarcodeCamera> cameraPort;
    std::unique_ptr<PrintDialog> printDialogPort;
    PrinterAddress example;
    QUrl dashboard;
    std::unique_ptr<ImageCacheFactory> imageCache; // outlives the engines it serves
    std::unique_ptr<QmlUi> ownUi;
    std::unique_ptr<KeyboardInput> keyboardInput; // after the Ui it reports to
    Ui *uiPort = nullptr;
    QString data;
    std::unique_ptr<SyncTrigger> trigger; // last: it goes first, before the services it uses
};
