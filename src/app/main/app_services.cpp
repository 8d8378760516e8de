#include "main/app_services.h"

#include "main/qml_ui.h"
#include "platform/connectivity.h"
#include "platform/keychain_secure_storage.h"
#include "platform/os_services.h"
#include "services/local_db_service.h"
#include "services/preferences.h"
#include "services/theme_service.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>

namespace {
AppServices *currentRoot = nullptr;
}

AppServices::AppServices(Ports ports, QObject *parent)
    : QObject(parent), prefs(ports.preferences ? std::move(ports.preferences) : std::make_unique<Preferences>()),
      secure(ports.secureStorage ? std::move(ports.secureStorage) : std::make_unique<KeychainSecureStorage>()),
      connectivityPort(ports.connectivity ? std::move(ports.connectivity) : std::make_unique<QtConnectivity>()),
      launcher(ports.urlLauncher ? std::move(ports.urlLauncher) : std::make_unique<QtUrlLauncher>()),
      hapticsPort(ports.haptics ? std::move(ports.haptics) : std::make_unique<Haptics>()),
      dirs(ports.directories ? std::move(ports.directories) : std::make_unique<AppDirectories>()),
      networkAccess(std::make_unique<QNetworkAccessManager>()),
      themeService(std::make_unique<ThemeService>(*prefs)),
      localDbService(std::make_unique<LocalDbService>(*dirs, *secure)),
      cartService(std::make_unique<CartService>()), uiPort(ports.ui), previous(currentRoot) {
    // Redirects are followed only within the same security level; the store server never needs more.
    networkAccess->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!uiPort) {
        ownUi = std::make_unique<QmlUi>();
        // Handed to QML through an invokable; without this the engine would take it over and collect it.
        QQmlEngine::setObjectOwnership(ownUi.get(), QQmlEngine::CppOwnership);
        uiPort = ownUi.get();
    }
    currentRoot = this;
}

AppServices::~AppServices() {
    if (currentRoot == this)
        currentRoot = previous;
}

AppServices &AppServices::current() {
    Q_ASSERT_X(currentRoot, "AppServices::current", "no composition root has been created");
    return *currentRoot;
}

bool AppServices::hasCurrent() { return currentRoot != nullptr; }

AppServices *AppServices::create(QQmlEngine *, QJSEngine *) {
    AppServices *root = &current();
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    return root;
}

Ui &AppServices::ui() const { return *uiPort; }

QObject *AppServices::qmlUi() const { return ownUi.get(); }

void AppServices::setDataDir(const QString &dir) {
    data = dir;
    emit dataDirChanged();
}

QUrl AppServices::assetUrl(const QString &relative) const {
    return QUrl::fromLocalFile(data + QStringLiteral("/assets/") + relative);
}
