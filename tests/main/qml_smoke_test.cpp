/*
 * Loads the module's QML in a real engine and checks the warnings it logs, the objects it creates
 * and the colours it shows. QmlEnv builds the services on fake ports, attaches them to the engine
 * and then installs a message handler that gathers warnings in one list. A typical test clears the
 * list, loads something, lets the event loop run and inspects the list. The list and the saved
 * handler are globals, so two QmlEnv objects must not exist at once.
 */
#include "support/fake_ports.h"
#include "core/theme/app_colors.h"
#include "main/app_entry.h"
#include "main/app_services.h"
#include "platform/os_services.h"
#include "services/preference_keys.h"
#include "services/theme_service.h"
#include "support/addresses.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    // Debug and info messages are not collected, so ordinary logging does not fail a test. Every
    // message is still passed on below, which keeps it visible in the test output.
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// A composition root whose Ui is the real QML implementation, as in the running application.
struct QmlEnv {
    // Members are destroyed in reverse order: the window and the engine go before the services
    // that the QML uses, and the directory with the preferences file goes last. Keep this order
    // when adding members.
    QTemporaryDir dir;
    std::unique_ptr<AppServices> services;
    QQmlEngine engine;
    QQuickWindow window;

    QmlEnv() {
        AppServices::Ports ports;
        ports.preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
        ports.secureStorage = std::make_unique<MemorySecureStorage>();
        ports.connectivity = std::make_unique<FakeConnectivity>();
        ports.directories = std::make_unique<FixedAppDirectories>(dir.path());
        services = std::make_unique<AppServices>(std::move(ports));
        // Screens that load on their own (the catalogue) must not reach for the built-in server address.
        services->preferences().setString(PrefKeys::baseUrl, QString::fromStdString(closedPortUrl()));
        services->attachTo(engine);
        // Waits until the asynchronous preparation has finished, so no test loads QML into a
        // half-prepared engine.
        QCoro::waitFor(KasirApp::prepare(*services, QStringLiteral(KASIR_BIN_DIR "/data"), {}));
        // Lets "import Kasir" find the module's directory below data.
        engine.addImportPath(QStringLiteral(KASIR_BIN_DIR "/data"));
        window.resize(1280, 720);
        // Comes last in the constructor, so leftovers of an earlier test and messages from
        // building the services are not blamed on the QML under test.
        warnings.clear();
        previousHandler = qInstallMessageHandler(collect);
    }
    // The body runs before the members are destroyed, so messages from taking the engine apart go
    // to the earlier handler and not into the list.
    ~QmlEnv() { qInstallMessageHandler(previousHandler); }

    // The caller deletes the returned item: setParentItem only places it in the window's scene and
    // does not pass on ownership.
    QQuickItem *load(const QByteArray &qml) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl("qrc:/smoke/test.qml"));
        QObject *object = component.create();
        if (!object) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item) {
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(1280, 720));
        }
        return item;
    }
};

// Every type of the module that a view makes and hands the root: the creatable ones whose base chain reaches
// ViewState, read from the type description Qt generated for the module.
QStringList viewStateTypes() {
    QFile file(QStringLiteral(KASIR_BIN_DIR "/data/Kasir/kasir_app.qmltypes"));
    // A missing file gives an empty list, which the caller's check for known names turns into a
    // failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // Group 1 is the type's name and group 2 its base type; group 3 is filled only if an exports
    // list follows directly, which is taken to mean that QML can create the type. The fields must
    // stand in exactly this order with only white space between them, otherwise the block is not
    // matched.
    static const QRegularExpression component(
        QStringLiteral(R"re(Component \{\s*file: "[^"]*"\s*name: "(\w+)"\s*accessSemantics: "\w+"\s*prototype: "(\w+)"\s*)re"
                       R"re((exports: \[)?)re"));
    QHash<QString, QString> base;
    QSet<QString> creatable;
    for (auto it = component.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        base.insert(match.captured(1), match.captured(2));
        if (!match.captured(3).isEmpty())
            creatable.insert(match.captured(1));
    }
    QStringList states;
    for (const QString &name : creatable) {
        // Climbs from base to base. If A is based on B and B on ViewState, the walk goes from B to
        // ViewState and A is added. A type the file does not describe has no entry, so value()
        // gives an empty string, the walk ends and the name is left out. Starting at the base
        // keeps ViewState itself off the list.
        QString up = base.value(name);
        while (!up.isEmpty() && up != QLatin1String("ViewState"))
            up = base.value(up);
        if (!up.isEmpty())
            states << name;
    }
    // A QSet has no fixed order; sorting makes the checks and their messages come in the same
    // order on every run.
    states.sort();
    return states;
}

QStringList moduleQmlFiles() {
    QStringList files;
    QDirIterator it(":/Kasir", {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}
} // namespace

TEST(QmlSmoke, theRootLoadsWithoutWarnings) {
    QmlEnv env;
    QQuickItem *root = env.load("import Kasir\nMain {}\n");
    ASSERT_NE(root, nullptr);
    // The condition is never true: the wait only gives work that starts after loading 200 ms to
    // log its warnings.
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    delete root;
}

TEST(QmlSmoke, everyQmlFileOfTheModuleLoadsWithoutWarnings) {
    QmlEnv env;
    const QStringList files = moduleQmlFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        warnings.clear();
        // The iterator yields paths like ":/Kasir/x.qml"; putting "qrc" in front turns them into
        // the URL "qrc:/Kasir/x.qml" that the engine expects.
        QQmlComponent component(&env.engine, QUrl("qrc" + file));
        // A file that does not compile is not created; the object stays null and the error is
        // reported further down.
        QObject *object = component.isReady() ? component.createWithInitialProperties({}) : nullptr;
        // A component that needs its required properties from its user cannot stand alone; compiling it
        // is the check that matters here.
        if (component.isError() && component.errorString().contains("Required property")) {
            delete object; // bindings of a half-made object complain about the missing property
            continue;
        }
        if (component.isError())
            ADD_FAILURE() << file.toStdString() << ": " << component.errorString().toStdString();
        if (auto *item = qobject_cast<QQuickItem *>(object))
            item->setParentItem(env.window.contentItem());
        waitUntil([] { return false; }, 20);
        EXPECT_TRUE(warnings.isEmpty()) << file.toStdString() << ":\n" << warnings.join('\n').toStdString();
        delete object;
    }
}

TEST(QmlSmoke, everyViewStateAViewMakesIsBuiltByTheRoot) {
    QmlEnv env;
    const QStringList states = viewStateTypes();
    // Two known names guard the type reader. If its pattern stopped matching, the list would be
    // empty and the loop below would pass without checking anything.
    ASSERT_TRUE(states.contains(QStringLiteral("LoginPageState"))) << states.join(' ').toStdString();
    ASSERT_TRUE(states.contains(QStringLiteral("SyncStatusIndicatorState"))) << states.join(' ').toStdString();
    for (const QString &state : states) {
        warnings.clear();
        QQmlComponent component(&env.engine);
        // For LoginPageState the second line becomes "LoginPageState { services: App }", so the
        // state gets App without any view around it.
        component.setData(QStringLiteral("import Kasir\n%1 { services: App }\n").arg(state).toUtf8(),
                          QUrl("qrc:/smoke/state.qml"));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << state.toStdString() << ": " << component.errorString().toStdString();
        // Only a message containing "no wiring" fails this check; other warnings from a state made
        // without its view are let through.
        EXPECT_FALSE(warnings.join('\n').contains(QLatin1String("no wiring")))
            << state.toStdString() << " is made by a view but not built by the root:\n"
            << warnings.join('\n').toStdString();
    }
}

TEST(QmlSmoke, anEmptyStateWithALabelButNoActionHasNoButton) {
    QmlEnv env;
    QQuickItem *withoutAction =
        env.load("import Kasir\nAppEmptyState { title: 'Kosong'; message: 'Belum ada'; actionLabel: 'Tambah' }");
    ASSERT_NE(withoutAction, nullptr);
    // The button object exists with or without an action, so finding it proves nothing about the
    // screen; only its visibility differs.
    auto *button = withoutAction->findChild<QQuickItem *>("emptyStateAction");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());

    QQuickItem *withAction = env.load(
        "import Kasir\nAppEmptyState { title: 'Kosong'; actionLabel: 'Tambah'; action: function() {} }");
    ASSERT_NE(withAction, nullptr);
    EXPECT_TRUE(withAction->findChild<QQuickItem *>("emptyStateAction")->isVisible());
    delete withoutAction;
    delete withAction;
}

TEST(QmlSmoke, switchingTheThemeModeRepaintsAnOpenScreen) {
    QmlEnv env;
    // Sets the mode explicitly, so the first colours do not depend on the default theme.
    QCoro::waitFor(env.services->theme().setMode(ThemeService::Mode::Light));
    QQuickItem *root = env.load("import Kasir\nMain {}\n");
    ASSERT_NE(root, nullptr);
    auto *boot = root->findChild<QQuickItem *>("bootScreen");
    ASSERT_NE(boot, nullptr);
    auto *title = root->findChild<QQuickItem *>("bootTitle");
    ASSERT_NE(title, nullptr);
    // rgba() packs the colour as alpha, red, green, blue: 0xFF00A88E is opaque with red 00, green
    // A8 and blue 8E.
    EXPECT_EQ(boot->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(title->property("color").value<QColor>().rgba(), 0xFF00A88Eu);

    // The items found earlier are read again without reloading, so the new colours can only appear
    // if the open screen follows the theme.
    QCoro::waitFor(env.services->theme().setMode(ThemeService::Mode::Dark));
    EXPECT_EQ(boot->property("color").value<QColor>().rgba(), 0xFF151C20u);
    EXPECT_EQ(title->property("color").value<QColor>().rgba(), 0xFF5FE6D0u);
    QCoro::waitFor(env.services->theme().setMode(ThemeService::Mode::Light));
    delete root;
}
