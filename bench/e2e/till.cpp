/*
 * Runs the real application services and root QML inside a benchmark process, on a profile folder
 * that holds prefs.ini and secrets.ini. prepareProfile writes the preferences first, signIn then
 * logs in through a short-lived Till, and a later Till on the same folder reads back what both
 * left. Within a Till, the constructor wires the ports and finishes start-up, and show() must come
 * before root() gives an item.
 */
#include "till.h"

#include "main/app_entry.h"
#include "platform/os_services.h"
#include "services/preference_keys.h"
#include "services/preferences.h"
#include "support/fake_ports.h"

#include <QCoro/QCoroTask>
#include <QQmlComponent>
#include <cstdio>

namespace e2e {

namespace {
QString dataDir() {
    return QStringLiteral(KASIR_BIN_DIR "/data");
}
} // namespace

ProfileSecrets::ProfileSecrets(const QString &profile)
    : file(profile + QStringLiteral("/secrets.ini"), QSettings::IniFormat) {}

QCoro::Task<SecretRead> ProfileSecrets::read(QString key) {
    const QVariant value = file.value(key);
    // An absent key gives an empty optional, while a stored empty string still counts as a value.
    co_return value.isValid() ? std::optional<QString>(value.toString()) : std::optional<QString>();
}

QCoro::Task<Status> ProfileSecrets::write(QString key, QString value) {
    file.setValue(key, value);
    // Flushed at once, because another process may open the same file next.
    file.sync();
    co_return Status{};
}

QCoro::Task<Status> ProfileSecrets::remove(QString key) {
    file.remove(key);
    file.sync();
    co_return Status{};
}

Till::Till(const QString &profile) {
    AppServices::Ports ports;
    ports.preferences = std::make_unique<Preferences>(profile + QStringLiteral("/prefs.ini"));
    ports.secureStorage = std::make_unique<ProfileSecrets>(profile);
    ports.connectivity = std::make_unique<FakeConnectivity>();
    ports.directories = std::make_unique<FixedAppDirectories>(profile);
    // No speakers on a benchmark machine; the chime plays beside the sale, never in its way.
    ports.audio = std::make_unique<FakeAudioPlayer>();
    app = std::make_unique<AppServices>(std::move(ports));
    app->attachTo(engine);
    // Blocks until preparation is done, so background work starts on prepared services.
    QCoro::waitFor(KasirApp::prepare(*app, dataDir(), {}));
    app->startBackgroundWork();
    engine.addImportPath(dataDir());
}

Till::~Till() {
    // The root item goes before its window closes; the engine and services, being earlier members,
    // outlive both.
    rootItem.reset();
    view.close();
}

bool Till::show() {
    view.resize(1280, 720);
    QQmlComponent component(&engine);
    component.setData(KasirApp::rootQml(), QUrl::fromLocalFile(dataDir() + QStringLiteral("/root.qml")));
    // A root object that is not a QQuickItem casts to null and takes the failure path too.
    rootItem.reset(qobject_cast<QQuickItem *>(component.create()));
    if (!rootItem) {
        std::fprintf(stderr, "the root QML failed: %s\n", qPrintable(component.errorString()));
        return false;
    }
    // This sets the visual parent only; rootItem keeps ownership.
    rootItem->setParentItem(view.contentItem());
    rootItem->setSize(QSizeF(1280, 720));
    view.show();
    return true;
}

void prepareProfile(const QString &profile, const QString &baseUrl, int printerPort) {
    Preferences prefs(profile + QStringLiteral("/prefs.ini"));
    prefs.setBool(QString::fromLatin1(PrefKeys::termsAccepted), true);
    prefs.setString(QString::fromLatin1(PrefKeys::baseUrl), baseUrl);
    prefs.setBool(QString::fromLatin1(PrefKeys::showSetupChecklist), false);
    if (printerPort > 0) {
        prefs.setString(QString::fromLatin1(PrefKeys::printerHost), QStringLiteral("127.0.0.1"));
        prefs.setInt(QString::fromLatin1(PrefKeys::printerPort), printerPort);
    } else {
        prefs.setBool(QString::fromLatin1(PrefKeys::printerSetupSkipped), true);
    }
    prefs.sync();
}

bool signIn(const QString &profile) {
    Till till(profile);
    const auto answer =
        QCoro::waitFor(till.services().api().login(QStringLiteral("kasir@demo.test"), QStringLiteral("kasir123"), true));
    if (!answer.value("success", false)) {
        std::fprintf(stderr, "sign-in refused: %s\n", answer.dump().c_str());
        return false;
    }
    till.services().preferences().sync();
    return true;
}

// Searches depth first through visual children, testing the item itself before them; a null start
// gives null.
QQuickItem *findNamed(QQuickItem *item, const char *name) {
    if (!item)
        return nullptr;
    if (item->objectName() == QLatin1String(name))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamed(child, name))
            return found;
    return nullptr;
}

} // namespace e2e
