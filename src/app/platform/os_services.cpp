/*
 * Hands links to the desktop and resolves the per-user directories through Qt.
 */
#include "platform/os_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>

bool QtUrlLauncher::open(const QUrl &url) { return QDesktopServices::openUrl(url); }

QString AppDirectories::cache() const {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The location is only a path and may not exist yet; mkpath also makes missing parents.
    QDir().mkpath(dir);
    return dir;
}

QString AppDirectories::applicationSupport() const {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dir);
    return dir;
}
