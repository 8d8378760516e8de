#include "platform/image_cache.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>

namespace {
// A picture that the server sent without saying how long it stays valid is kept for a month: Qt would
// otherwise treat it as stale at once and ask the network again, which fails while the server is away.
class PictureDiskCache : public QNetworkDiskCache {
public:
    static constexpr int keepDays = 30;
    using QNetworkDiskCache::QNetworkDiskCache;

    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override {
        QNetworkCacheMetaData kept(metaData);
        if (!kept.expirationDate().isValid())
            kept.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(keepDays));
        return QNetworkDiskCache::prepare(kept);
    }
};

// Pictures are asked for from the cache first: a product's picture address stays the same while the
// picture does, and the catalogue must draw pictures while the server is away.
class CachingAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override {
        QNetworkRequest request(original);
        if (op == GetOperation)
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};
} // namespace

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent) {
    auto *manager = new CachingAccessManager(parent);
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    auto *cache = new PictureDiskCache(manager);
    cache->setCacheDirectory(directory);
    cache->setMaximumCacheSize(maximumBytes);
    manager->setCache(cache);
    return manager;
}
