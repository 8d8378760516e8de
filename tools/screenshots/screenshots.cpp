// kasir_screenshots: writes a PNG of every screen (and each dialog), and a page of the shared elements,
// in light and dark, wide and narrow, for review. Screens run against a throw-away profile; no server is needed.
#include "core/theme/app_colors.h"
#include "dialogs/failed_sales_controller.h"
#include "main/app_entry.h"
#include "main/app_services.h"
#include "main/qml_ui.h"
#include "main/screens.h"
#include "platform/os_services.h"
#include "services/theme_service.h"

#include <QApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
struct Shot {
    QString name;   // file name stem
    std::optional<Screen> target; // none: the start-up screen
    QVariantMap arguments;
    std::optional<DialogKind> dialog; // to open on top, if any
    QVariantMap dialogArguments;
    QList<QSize> extraSizes; // sizes beyond the two standard ones
};

QList<Shot> shots() {
    return {
        {"boot", {}, {}, {}, {}, {}},
        {"dialog-confirm", {}, {}, DialogKind::Confirm,
         {{"title", "Keluar dari akun?"}, {"message", "Transaksi yang belum selesai akan hilang."},
          {"confirmText", "Keluar"}, {"cancelText", "Batal"}, {"destructive", true}}, {}},
        {"consent", Screen::Consent, {}, {}, {}, {}},
        {"terms", Screen::TermsPrivacy, {}, {}, {}, {}},
        {"server-settings", Screen::ServerSettings, {}, {}, {}, {}},
        {"login", Screen::Login, {}, {}, {}, {QSize(979, 720), QSize(980, 720)}},
        {"dialog-active-session", Screen::Login, {}, DialogKind::ActiveSession,
         {{"deviceName", "Windows-KASIR-2-1a2b3c4d"}, {"lastSeen", "16 Des 2026, 08:15"}}, {}},
        {"dialog-two-factor", Screen::Login, {}, DialogKind::TwoFactor, {}, {}},
        {"products", Screen::Products, {}, {}, {}, {}},
        {"dialog-failed-sales", Screen::Products, {}, DialogKind::FailedSales, {}, {}},
    };
}

void waitFrames(QQuickWindow &window, int frames) {
    int seen = 0;
    QEventLoop loop;
    auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (++seen >= frames)
            loop.quit();
        else
            window.update();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    QObject::disconnect(c);
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Every shared element on one page (tools/screenshots/gallery), light and dark, wide and narrow; tall
/// enough to show it whole. Returns the number of files written, or -1.
int shootGallery(const QString &outDir, const QString &dataDir) {
    int written = 0;
    for (const bool dark : {false, true}) {
        for (const QSize size : {QSize(1280, 1260), QSize(400, 3000)}) {
            QTemporaryDir profile;
            AppServices::Ports ports;
            ports.preferences = std::make_unique<Preferences>(profile.filePath("prefs.ini"));
            ports.directories = std::make_unique<FixedAppDirectories>(profile.path());
            AppServices services(std::move(ports));
            QCoro::waitFor(KasirApp::prepare(services, dataDir, {}));
            // Without the application's root nothing switches the palette: do it here.
            AppColors::setPalette(dark ? AppPalette::darkPalette() : AppPalette::light());

            QQuickView view;
            services.attachTo(*view.engine());
            view.engine()->addImportPath(dataDir);
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.resize(size);
            QQmlComponent component(view.engine(), QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
            auto *root = qobject_cast<QQuickItem *>(component.create());
            if (!root) {
                std::fprintf(stderr, "gallery failed: %s\n", qPrintable(component.errorString()));
                return -1;
            }
            view.setContent(QUrl(), nullptr, root);
            view.show();
            view.requestActivate(); // an active window, so the sample with the keyboard focus shows its ring
            waitFrames(view, 3);
            settle(500); // the menu opens once the page is in its window
            waitFrames(view, 2);
            const QString file = QStringLiteral("%1/gallery-%2-%3x%4.png")
                                     .arg(outDir, dark ? "dark" : "light")
                                     .arg(size.width())
                                     .arg(size.height());
            if (!view.grabWindow().save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return -1;
            }
            std::printf("%s\n", qPrintable(file));
            ++written;
            delete root;
        }
    }
    return written;
}
} // namespace

int main(int argc, char **argv) {
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(outDir);
    const QString dataDir = QDir(QApplication::applicationDirPath()).filePath("data");

    int written = 0;
    for (const Shot &shot : shots()) {
        if (!only.isEmpty() && !shot.name.contains(only))
            continue;
        if (shot.target && !Screens::isAvailable(*shot.target))
            continue; // the screen is not part of this build yet
        QList<QSize> sizes{QSize(1280, 720), QSize(400, 800)};
        sizes += shot.extraSizes;
        for (const bool dark : {false, true}) {
            for (const QSize size : sizes) {
                QTemporaryDir profile;
                AppServices::Ports ports;
                ports.preferences = std::make_unique<Preferences>(profile.filePath("prefs.ini"));
                ports.directories = std::make_unique<FixedAppDirectories>(profile.path());
                AppServices services(std::move(ports));
                // Stop the start-up decision from moving on: it would leave the screen being shot.
                services.preferences().setBool("terms_accepted", true);
                services.preferences().setString("base_url", "http://127.0.0.1:9");
                QCoro::waitFor(KasirApp::prepare(services, dataDir, {}));
                QCoro::waitFor(services.theme().setMode(dark ? ThemeService::Mode::Dark : ThemeService::Mode::Light));

                QQuickView view;
                services.attachTo(*view.engine());
                view.engine()->addImportPath(dataDir);
                view.setResizeMode(QQuickView::SizeRootObjectToView);
                view.resize(size);
                QQmlComponent component(view.engine());
                component.setData(KasirApp::rootQml(), QUrl::fromLocalFile(dataDir + "/root.qml"));
                auto *root = qobject_cast<QQuickItem *>(component.create());
                if (!root) {
                    std::fprintf(stderr, "root failed: %s\n", qPrintable(component.errorString()));
                    return 1;
                }
                view.setContent(QUrl(), nullptr, root);
                view.show();
                QmlUi *ui = services.qmlUi();
                if (shot.target) {
                    settle(1000); // the start-up decision runs first; the shot's screen replaces its result
                    ui->clearAndOpen(*shot.target, shot.arguments);
                }
                waitFrames(view, 3);
                settle(shot.target ? 500 : 1300); // let intro animations finish
                // A live dialog shows what its controller holds: two sales the server refused.
                FailedSalesController failedSales(
                    services.localDb(),
                    nlohmann::ordered_json::array(
                        {{{"client_reference_id", "OFF-20261216-0001"}, {"last_error", "Stok Kopi Susu 250 ml tidak cukup"}},
                         {{"client_reference_id", "OFF-20261216-0002"}, {"last_error", nullptr}}}));
                if (shot.dialog) {
                    DialogRequest request;
                    request.kind = *shot.dialog;
                    request.arguments = shot.dialogArguments;
                    if (request.kind == DialogKind::FailedSales)
                        request.controller = &failedSales;
                    (void)ui->ask(std::move(request));
                    waitFrames(view, 2);
                    settle(300);
                }
                waitFrames(view, 2);
                const QString file = QStringLiteral("%1/%2-%3-%4x%5.png")
                                         .arg(outDir, shot.name, dark ? "dark" : "light")
                                         .arg(size.width())
                                         .arg(size.height());
                if (!view.grabWindow().save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                std::printf("%s\n", qPrintable(file));
                ++written;
                delete root; // the view only watches its root; the services must outlive the screens
            }
        }
    }
    if (only.isEmpty() || QStringLiteral("gallery").contains(only)) {
        const int gallery = shootGallery(outDir, dataDir);
        if (gallery < 0)
            return 1;
        written += gallery;
    }
    std::printf("%d screenshots written\n", written);
    return 0;
}
