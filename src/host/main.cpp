// selvaro_kasir_mobile: owns the process and the window and hosts the application's root view.
#include "host_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#ifdef Q_OS_WIN
#include "win32/windows_integration.h"
#endif

int main(int argc, char **argv) {
#ifdef Q_OS_WIN
    WindowsIntegration::attachConsole();
    const bool comReady = WindowsIntegration::initializeCom();
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("selvaro_kasir_mobile"));
    QApplication::setOrganizationName(QStringLiteral("Selvaro"));
    QApplication::setApplicationVersion(QStringLiteral(KASIR_VERSION));

    // Arguments without the program name; the application logic receives them and does not use them.
#ifdef Q_OS_WIN
    QStringList arguments;
    for (const std::string &a : WindowsIntegration::commandLineArguments())
        arguments << QString::fromStdString(a);
#else
    const QStringList arguments = QApplication::arguments().mid(1);
#endif

    const QString dataDir = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    if (!QFileInfo::exists(dataDir + QStringLiteral("/Kasir/qmldir"))) {
        std::fprintf(stderr, "selvaro_kasir_mobile: the application data directory is missing: %s\n",
                     qPrintable(QDir::toNativeSeparators(dataDir)));
        return 1;
    }

    auto window = std::make_unique<HostWindow>();
    QString error;
    if (!window->create(QStringLiteral("selvaro_kasir_mobile"), QPoint(10, 10), QSize(1280, 720), dataDir,
                        arguments, &error)) {
        std::fprintf(stderr, "selvaro_kasir_mobile: the window could not be created: %s\n", qPrintable(error));
        return 1;
    }
    // Closing the window ends the program with exit code 0.
    QObject::connect(window.get(), &QQuickWindow::visibleChanged, &app, [](bool visible) {
        if (!visible)
            QApplication::quit();
    });
    if (qEnvironmentVariableIsSet("KASIR_HOST_CLOSE_AFTER_FIRST_FRAME")) {
        // Used by the host test: close like a user would, once the first frame is on screen.
        QObject::connect(window.get(), &HostWindow::firstFrameShown, window.get(),
                         [w = window.get()] { QTimer::singleShot(50, w, &QWindow::close); });
    }
    const int rc = QApplication::exec();
    window.reset();
#ifdef Q_OS_WIN
    if (comReady)
        WindowsIntegration::uninitializeCom();
#endif
    return rc;
}
