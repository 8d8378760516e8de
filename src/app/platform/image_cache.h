#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

/// Gives the QML engine network access with a disk cache, so product pictures survive a restart and show
/// while the store server cannot be reached. A picture once fetched is taken from the disk while it is valid
/// (as the server says, else for a month); the cache keeps the most recently used pictures up to its size.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory {
public:
    static constexpr qint64 maximumBytes = 200LL * 1024 * 1024;

    explicit ImageCacheFactory(QString directory) : directory(std::move(directory)) {}
    QNetworkAccessManager *create(QObject *parent) override;

private:
    QString directory;
};
