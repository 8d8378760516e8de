// selvaro_kasir_mobile: owns the process and the window and hosts the application's root view.
#include "host_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include "win32/windows_integration.h"
#endif

namespace {
/// Qt ships no Indonesian catalogue: these are the few texts of its command-line parser that `--help` shows.
class CommandLineTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override {
        static const QHash<QByteArray, QString> texts{
            {"Usage: %1", QStringLiteral("Pemakaian: %1")},
            {"[options]", QStringLiteral("[opsi]")},
            {"Options:", QStringLiteral("Opsi:")},
            {"Arguments:", QStringLiteral("Argumen:")},
        };
        return qstrcmp(context, "QCommandLineParser") == 0 ? texts.value(sourceText) : QString();
    }
};

/// `--help` and `--version` are answered before any window system is opened, so they work in a terminal
/// without a display. Everything else on the command line is left to Qt and the application, as before:
/// an unknown option is no reason to refuse to start a till. Returns the exit code when the program is done.
std::optional<int> answerInformationOptions(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Tampilkan bantuan ini lalu keluar."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Tampilkan versi program lalu keluar."));
    parser.addOption(help);
    parser.addOption(version);
    (void)parser.parse(arguments);
    if (parser.isSet(version)) {
        std::printf("Selvaro Kasir %s\n", KASIR_PRODUCT_VERSION);
        return 0;
    }
    if (!parser.isSet(help))
        return std::nullopt;
    // The help text and its Indonesian words need an application object. It is made only here: one made
    // and destroyed before the till's QApplication leaves the accessibility bus without the till's window.
    QCoreApplication helpOnly(argc, argv);
    CommandLineTexts texts;
    QCoreApplication::installTranslator(&texts);
    parser.setApplicationDescription(QStringLiteral(
        "Selvaro Kasir: aplikasi kasir untuk toko. Profil dan cache disimpan di folder XDG pengguna."));
    std::fputs(qPrintable(parser.helpText()), stdout);
    return 0;
}
} // namespace

int main(int argc, char **argv) {
#ifdef Q_OS_WIN
    WindowsIntegration::attachConsole();
#endif
    if (const std::optional<int> done = answerInformationOptions(argc, argv))
        return *done;
#ifdef Q_OS_WIN
    const bool comReady = WindowsIntegration::initializeCom();
#endif
    QApplication app(argc, argv);
    // Matches the installed desktop entry, so a Wayland desktop shows the entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("selvaro-kasir"));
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

    // The data lives beside the real program in the build tree and in an installation alike
    // (/usr/lib/selvaro-kasir/data, reached through the /usr/bin/selvaro-kasir link: Qt resolves the link).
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
