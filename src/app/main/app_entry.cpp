/*
 * Sets up what the application needs before its QML is loaded. `createServices` makes four
 * platform ports one by one, moves them into a new `AppServices`, and reads an optional example
 * printer from the environment. `prepare` then works on that same object: it probes SQLite,
 * registers the icon font, records the data directory and waits for the stored theme. Problems met
 * by the probe and the font are logged and do not stop start-up.
 */
#include "main/app_entry.h"

#include "core/logging.h"
#include "main/app_services.h"
#include "platform/connectivity.h"
#include "platform/keychain_secure_storage.h"
#include "platform/os_services.h"
#include "services/preferences.h"
#include "services/theme_service.h"

#include <QFontDatabase>
#include <exception>
#include <sqlite3.h>

namespace {
// The return type is spelled out from `make()`, so the final `nullptr` converts to the same
// `unique_ptr` type. Callers see a failed service as null.
template <typename Make> auto guarded(const char *service, Make make) -> decltype(make()) {
    try {
        return make();
    } catch (const std::exception &e) {
        qCWarning(lcApp).nospace() << "Failed to register " << service << ": " << e.what()
                                   << ". The application may not work as expected.";
    } catch (...) {
        qCWarning(lcApp).nospace() << "Failed to register " << service
                                   << ": unknown error. The application may not work as expected.";
    }
    return nullptr;
}
} // namespace

std::unique_ptr<AppServices> KasirApp::createServices() {
    AppServices::Ports ports;
    // A null port makes the `AppServices` constructor build the real implementation, so a failed
    // secure storage must be replaced below or the keychain one would be tried again.
    ports.secureStorage = guarded("secure storage", [] { return std::make_unique<KeychainSecureStorage>(); });
    ports.directories = guarded("platform directories", [] { return std::make_unique<AppDirectories>(); });
    ports.preferences = guarded("preference store", [] { return std::make_unique<Preferences>(); });
    ports.urlLauncher = guarded("web-address launcher", [] { return std::make_unique<QtUrlLauncher>(); });
    // Nothing secret is stored rather than stored badly.
    if (!ports.secureStorage)
        ports.secureStorage = std::make_unique<UnavailableSecureStorage>();
    auto services = std::make_unique<AppServices>(std::move(ports));
    // A printer to offer as the example on the printer setup screen ("127.0.0.1:9100"); `./dev run` names
    // its virtual printer here. It is only a suggestion: nothing is stored until the cashier saves.
    const QString example = qEnvironmentVariable("KASIR_EXAMPLE_PRINTER");
    // Splitting at the last colon lets the host contain colons: "::1:9100" gives host "::1" and
    // port 9100. A missing colon or an empty host (":9100") leaves `portOk` false, and no example
    // is set.
    const qsizetype colon = example.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const int port = colon > 0 ? example.mid(colon + 1).toInt(&portOk) : 0;
    if (portOk && port > 0 && port <= 65535)
        services->setExamplePrinter({example.left(colon), port});
    return services;
}

QCoro::Task<bool> KasirApp::prepare(AppServices &services, QString dataDir, QStringList arguments) {
    Q_UNUSED(arguments)
    // SQLite must load before anything relies on the local database.
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open(":memory:", &db);
    // Closing comes before the check because a failed open can still leave a handle to release,
    // and closing null does nothing. The message below needs only the code, not the handle.
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        qCWarning(lcApp) << "SQLite could not open an in-memory database:" << sqlite3_errstr(rc);

    const QString iconFont = dataDir + QStringLiteral("/fonts/MaterialIcons-Regular.ttf");
    if (QFontDatabase::addApplicationFont(iconFont) < 0)
        qCWarning(lcApp).noquote() << "Icon font not found:" << iconFont;
    services.setDataDir(dataDir);

    // `services` is held by reference across this wait, so it must outlive the task; the strings
    // are the coroutine's own copies.
    co_await services.theme().load();
    co_return true;
}

QByteArray KasirApp::rootQml() { return QByteArrayLiteral("import Kasir\nMain {}\n"); }
