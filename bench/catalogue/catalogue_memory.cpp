// Resident memory of the catalogue with 50 000 products loaded and the grid shown, against a bare Qt Quick
// window plus the size of the products' JSON. Each figure is read in a process of its own (this program
// started again with "bare" or "catalogue"); this process serves the products over loopback HTTP.

#include "catalogue_data.h"
#include "main/app_entry.h"
#include "main/app_services.h"
#include "main/qml_ui.h"
#include "pages/product_list_page.h"
#include "platform/os_services.h"
#include "services/preference_keys.h"
#include "support/fake_ports.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <malloc.h>
#include <httplib.h>
#include <thread>

namespace {
// The pinned_count of 10 in the served reply follows from this: one product in 5000 is pinned, and
// 50 000 / 5000 = 10.
constexpr int productCount = 50000;

// Takes the number from the VmRSS line that Linux keeps for this process: "VmRSS:   123456 kB"
// gives 123456. Answers -1 when the file or the line is not there.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Waits in a local event loop instead of sleeping, so drawing, timers and network replies go on
// meanwhile.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The baseline child: a window of the same size as the catalogue's with one white rectangle, so
// its figure is the cost of Qt Quick itself.
int bare() {
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nRectangle { color: \"white\" }", QUrl());
    auto *root = qobject_cast<QQuickItem *>(component.create());
    view.setContent(QUrl(), nullptr, root);
    view.show();
    settle(1500);
    // measure() looks for this exact prefix on standard output; change both together.
    std::printf("RSS_KB=%ld\n", residentKb());
    return 0;
}

// Searches depth first through the visual children, starting with the item itself, and answers the
// first match or null. A null item is accepted, so the caller need not check the root.
QQuickItem *findByName(QQuickItem *item, const char *name) {
    if (!item)
        return nullptr;
    if (item->objectName() == QLatin1String(name))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findByName(child, name))
            return found;
    return nullptr;
}

// The measured child: starts the application on a fresh profile against the parent's server, waits
// until the grid holds the expected number of products, then prints its memory. A failure returns
// 1 without an RSS_KB line, which the parent reads as a failed measurement.
int catalogue(const QString &baseUrl, int expected) {
    // Declared first so that it is destroyed last: the directory must outlast the services that
    // keep their files in it. Being new each time, it holds no cache from an earlier run.
    QTemporaryDir profile;
    AppServices::Ports ports;
    ports.preferences = std::make_unique<Preferences>(profile.filePath(QStringLiteral("prefs.ini")));
    ports.directories = std::make_unique<FixedAppDirectories>(profile.path());
    auto secure = std::make_unique<MemorySecureStorage>();
    // Filled in before the move below, after which this function no longer owns the storage.
    secure->values.insert(QString::fromLatin1(SecureKeys::authToken), QStringLiteral("bench-token"));
    ports.secureStorage = std::move(secure);
    ports.connectivity = std::make_unique<FakeConnectivity>();
    AppServices services(std::move(ports));
    services.preferences().setBool(PrefKeys::termsAccepted, true);
    services.preferences().setString(PrefKeys::baseUrl, baseUrl);
    services.preferences().setBool(PrefKeys::showSetupChecklist, false);
    // A till without a printer offers the printer set-up first; this shop put it off, as the cashier's "Nanti
    // saja" does, so the start goes on to the catalogue.
    services.preferences().setBool(PrefKeys::printerSetupSkipped, true);
    services.api().saveStoreId(1);
    const QString dataDir = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    // Runs the asynchronous preparation to its end before any QML is created; the settings above
    // have to be in place by then.
    QCoro::waitFor(KasirApp::prepare(services, dataDir, {}));
    QQuickView view;
    services.attachTo(*view.engine());
    view.engine()->addImportPath(dataDir);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    QQmlComponent component(view.engine());
    // The QML comes from memory; the URL only gives it a base against which relative paths
    // resolve.
    component.setData(KasirApp::rootQml(), QUrl::fromLocalFile(dataDir + QStringLiteral("/root.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        std::fprintf(stderr, "root failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    view.setContent(QUrl(), nullptr, root);
    view.show();
    // The start-up check finds the token valid and opens the catalogue on its own.
    QElapsedTimer loading;
    loading.start();
    QQuickItem *grid = nullptr;
    // Looks up to 1200 times, 100 ms apart. These 120 s and the 6 s wait further down must stay
    // below the 180 s that measure() allows a child.
    for (int waited = 0; waited < 120000; waited += 100) {
        grid = findByName(root, "productGrid");
        const auto *page = root->findChild<ProductListPageState *>();
        // With an empty shop the expected count is 0, which a count alone cannot tell from a list
        // still loading; hence the check of the loading flag as well.
        const bool loaded = page && !page->catalog()->isLoading() && page->catalog()->productCount() == expected;
        if (loaded && grid && grid->property("count").toInt() == expected)
            break;
        settle(100);
    }
    // The loop ends both on success and when time runs out, so the grid is checked once more.
    if (!grid || grid->property("count").toInt() != expected) {
        const auto *page = root->findChild<ProductListPageState *>();
        const ProductCatalog *catalog = page ? page->catalog() : nullptr;
        std::fprintf(stderr, "the grid never showed %d products (grid %s, count %d; catalogue %s, %d loaded, %s)\n",
                     expected, grid ? "found" : "missing", grid ? grid->property("count").toInt() : -1,
                     catalog ? (catalog->isLoading() ? "loading" : "loaded") : "missing",
                     catalog ? catalog->productCount() : -1, catalog ? qPrintable(catalog->errorText()) : "");
        return 1;
    }
    // Progress goes to standard error, which the parent passes through; standard output is kept
    // for the result.
    std::fprintf(stderr, "catalogue shown %lld ms after start\n", loading.elapsed());
    std::fprintf(stderr, "resident when shown: %ld kB\n", residentKb());
    settle(6000); // the cache write and the best sellers finish
    std::fprintf(stderr, "resident 6 s later: %ld kB\n", residentKb());
    {
        // Separates memory in use from freed memory the allocator still holds, since both can
        // count as resident.
        const struct mallinfo2 info = mallinfo2();
        std::fprintf(stderr, "heap: arena %zu kB, in use %zu kB, free %zu kB, mmapped %zu kB\n", info.arena / 1024,
                     info.uordblks / 1024, info.fordblks / 1024, info.hblkhd / 1024);
    }
    std::printf("RSS_KB=%ld\n", residentKb());
    // The items go first, while the engine and the services they were created with still exist.
    delete root;
    return 0;
}

// Starts this same program in the given role and answers its resident memory in kB, or -1 when it
// does not start, runs past 180 s or prints no figure.
long measure(const QStringList &arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(180000))
        return -1;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("RSS_KB="))
            return line.mid(7).toLong();
    return -1;
}
} // namespace

// Without a known role in the arguments this is the parent: it serves the products, runs the three
// children one after another and prints the comparison.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args[1] == QLatin1String("bare"))
        return bare();
    if (args.size() > 3 && args[1] == QLatin1String("catalogue"))
        return catalogue(args[2], args[3].toInt());

    // Serialised once, and used both as the reply and as the JSON size in the ratio. It lives in
    // the parent, so it does not add to a child's memory.
    const std::string body =
        nlohmann::ordered_json{{"success", true}, {"data", benchCatalogue(productCount)}, {"pinned_count", 10}, {"pinned_limit", 10}}
            .dump();
    httplib::Server server;
    server.Get("/api/products", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(body, "application/json");
    });
    // The same screen over an empty shop: what the application itself costs, products aside.
    server.Get("/empty/api/products", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"success":true,"data":[],"pinned_count":0,"pinned_limit":10})", "application/json");
    });
    // Registered last because handlers are tried in order and this pattern also matches both
    // product routes.
    server.Get(R"(/(empty/)?api/.*)", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"success":true,"data":[]})", "application/json");
    });
    // Bound before the thread starts, because the children need the port number in their base URL.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const long bareKb = measure({QStringLiteral("bare")});
    const long emptyKb = measure({QStringLiteral("catalogue"), baseUrl + QStringLiteral("/empty"), QStringLiteral("0")});
    const long catalogueKb = measure({QStringLiteral("catalogue"), baseUrl, QString::number(productCount)});
    // Stopped and joined before any return: destroying a thread that is still joinable ends the
    // program.
    server.stop();
    serving.join();
    if (bareKb < 0 || emptyKb < 0 || catalogueKb < 0) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    const double jsonMb = double(body.size()) / (1024.0 * 1024.0);
    const double bareMb = double(bareKb) / 1024.0;
    const double catalogueMb = double(catalogueKb) / 1024.0;
    std::printf("\nResident memory, %d products, grid shown at 1280x720:\n", productCount);
    std::printf("  bare Qt Quick window      %7.1f MB\n  products' JSON            %7.1f MB\n", bareMb, jsonMb);
    std::printf("  catalogue, empty shop     %7.1f MB\n", double(emptyKb) / 1024.0);
    // For instance, a catalogue of 210 MB against a 100 MB window and 20 MB of JSON gives 210 /
    // 120 = 1.75x.
    std::printf("  catalogue                 %7.1f MB\n  ratio to bare + JSON      %7.2fx\n", catalogueMb,
                catalogueMb / (bareMb + jsonMb));
    std::printf("Goal: at most 2x (bare window + JSON).\n");
    return 0;
}
