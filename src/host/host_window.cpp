#include "host_window.h"

#include "main/app_entry.h"
#include "main/app_services.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#ifdef Q_OS_WIN
#include "win32/windows_integration.h"
#include <windows.h>
#endif

Q_LOGGING_CATEGORY(lcHost, "kasir.host")

HostWindow::HostWindow() { sinceStart.start(); }

HostWindow::~HostWindow() {
    // The root view refers to the services: tear it down first.
    delete rootObject();
}

bool HostWindow::create(const QString &title, QPoint origin, QSize size, const QString &dataDir,
                        const QStringList &arguments, QString *error) {
    services = KasirApp::createServices();
    QCoro::waitFor(KasirApp::prepare(*services, dataDir, arguments));
    services->attachTo(*engine());
    // Queued sales go out whenever the connection returns, for as long as the program runs.
    services->startBackgroundWork();

    setTitle(title);
    setResizeMode(QQuickView::SizeRootObjectToView);
    // Logical pixels: Qt applies the screen's scale factor to position and size.
    setGeometry(QRect(origin, size));
    engine()->addImportPath(dataDir);
    setOpacity(0.0);

    connect(this, &QQuickWindow::frameSwapped, this, [this] {
        if (shown)
            return;
        shown = true;
        setOpacity(1.0);
        qCDebug(lcHost) << "first frame drawn after" << sinceStart.elapsed() << "ms; window shown";
        emit firstFrameShown();
    });

    QQmlComponent component(engine());
    component.setData(KasirApp::rootQml(), QUrl::fromLocalFile(QDir(dataDir).filePath(QStringLiteral("root.qml"))));
    if (component.isError()) {
        *error = component.errorString();
        return false;
    }
    QObject *root = component.create();
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        delete root;
        *error = component.errorString().isEmpty() ? QStringLiteral("root is not a visual item") : component.errorString();
        return false;
    }
    setContent(QUrl(), nullptr, item);
    item->setSize(size);
#ifdef Q_OS_WIN
    WindowsIntegration::applyTitleBarTheme(reinterpret_cast<void *>(winId()));
#endif
    // Shown transparent, so the first frame can be drawn; it becomes opaque once that frame is on screen.
    show();
    requestUpdate();
    return true;
}

bool HostWindow::event(QEvent *event) {
    if (event->type() == QEvent::Close && services && !closeApproved) {
        if (askingToClose) {
            event->ignore();
            return true;
        }
        if (services->saleDraft().isInFlight()) {
            event->ignore();
            askingToClose = true;
            QCoro::connect(services->confirmClose(), this, [this](bool closeNow) {
                askingToClose = false;
                if (closeNow) {
                    closeApproved = true;
                    close();
                }
            });
            return true;
        }
    }
    return QQuickView::event(event);
}

bool HostWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result) {
#ifdef Q_OS_WIN
    // The title bar follows the system's light or dark setting while the program runs.
    const auto *msg = static_cast<MSG *>(message);
    if (WindowsIntegration::isThemeChangeMessage(msg->message))
        WindowsIntegration::applyTitleBarTheme(reinterpret_cast<void *>(winId()));
#endif
    return QQuickView::nativeEvent(eventType, message, result);
}
