#include "platform/app_lifecycle.h"

#include <QGuiApplication>

QtAppLifecycle::QtAppLifecycle(QObject *parent) : AppLifecycle(parent) {
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            if (wasAway)
                notifyResumed();
            wasAway = false;
        } else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
            // Only a window that was put away counts: losing the focus to another window for a moment
            // would otherwise reload the whole catalogue every time.
            wasAway = true;
        }
    });
}
