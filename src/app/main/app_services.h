#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "platform/connectivity.h"
#include "platform/os_services.h"
#include "platform/secure_storage.h"
#include "platform/ui.h"
#include "services/cart_service.h"
#include "services/preferences.h"
#include "services/theme_service.h"

#include <QNetworkAccessManager>

class LocalDbService;
class QmlUi;
class QQmlEngine;
class QJSEngine;

/// The composition root: the one place that builds the services and platform ports and hands them out.
/// The application makes one at start-up; each test makes its own with fakes. The most recently made
/// root that is still alive is the current one, which static service operations (ApiService, ...) and
/// QML screens use.
class AppServices : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(ThemeService *theme READ themePtr CONSTANT)
    Q_PROPERTY(CartService *cart READ cartPtr CONSTANT)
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
        Ui *ui = nullptr; // not owned; the root QML's implementation when left null
    };

    explicit AppServices(Ports ports, QObject *parent = nullptr);
    ~AppServices() override;

    [[nodiscard]] static AppServices &current();
    [[nodiscard]] static bool hasCurrent();
    static AppServices *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] Preferences &preferences() const { return *prefs; }
    [[nodiscard]] SecureStorage &secureStorage() const { return *secure; }
    [[nodiscard]] Connectivity &connectivity() const { return *connectivityPort; }
    [[nodiscard]] UrlLauncher &urlLauncher() const { return *launcher; }
    [[nodiscard]] Haptics &haptics() const { return *hapticsPort; }
    [[nodiscard]] AppDirectories &directories() const { return *dirs; }
    [[nodiscard]] QNetworkAccessManager &network() const { return *networkAccess; }
    [[nodiscard]] ThemeService &theme() const { return *themeService; }
    /// The local database of this root (caches and the offline sale queue); opened on first use.
    [[nodiscard]] LocalDbService &localDb() const { return *localDbService; }
    /// The one cart of the application (each root, so each test, has its own).
    [[nodiscard]] CartService &cart() const { return *cartService; }
    [[nodiscard]] Ui &ui() const;
    void setUi(Ui *ui) { uiPort = ui; }
    [[nodiscard]] Q_INVOKABLE QObject *qmlUi() const;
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

    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<SecureStorage> secure;
    std::unique_ptr<Connectivity> connectivityPort;
    std::unique_ptr<UrlLauncher> launcher;
    std::unique_ptr<Haptics> hapticsPort;
    std::unique_ptr<AppDirectories> dirs;
    std::unique_ptr<QNetworkAccessManager> networkAccess;
    std::unique_ptr<ThemeService> themeService;
    std::unique_ptr<LocalDbService> localDbService;
    std::unique_ptr<CartService> cartService;
    std::unique_ptr<QmlUi> ownUi;
    Ui *uiPort = nullptr;
    AppServices *previous = nullptr;
    QString data;
};
