#include "platform/image_cache.h"
#include "support/fake_http_server.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
QByteArray fetch(QNetworkAccessManager &manager, const QString &url) {
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    QCoro::waitFor(qCoro(reply.get()).waitForFinished());
    return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

// A picture fetched once is drawn again from the disk by a later start of the program, also while the store
// server cannot be reached.
TEST(ImageCacheTest, APictureSurvivesARestartAndAnUnreachableServer) {
    QTemporaryDir dir;
    const std::string png("\x89PNG\r\n\x1a\n-gambar-produk-", 23);
    QString url;
    {
        FakeHttpServer server;
        FakeHttpServer::Answer picture;
        picture.body = png;
        picture.contentType = "image/png";
        server.on("GET", "/images/products/7_thumb.png", picture);
        url = QString::fromStdString(server.baseUrl()) + QStringLiteral("/images/products/7_thumb.png");

        ImageCacheFactory factory(dir.filePath(QStringLiteral("images")));
        QObject owner;
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(&owner));
        EXPECT_EQ(fetch(*manager, url).toStdString(), png);
        EXPECT_EQ(server.requestsTo("/images/products/7_thumb.png").size(), 1u);
        // Asked again in the same run, the disk answers.
        EXPECT_EQ(fetch(*manager, url).toStdString(), png);
        EXPECT_EQ(server.requestsTo("/images/products/7_thumb.png").size(), 1u);
    }
    // The server is gone; a new start of the program has a new factory over the same folder.
    ImageCacheFactory factory(dir.filePath(QStringLiteral("images")));
    QObject owner;
    std::unique_ptr<QNetworkAccessManager> manager(factory.create(&owner));
    EXPECT_EQ(fetch(*manager, url).toStdString(), png);
    EXPECT_TRUE(fetch(*manager, url + QStringLiteral("?lain")).isEmpty()); // never fetched: nothing to show
}
} // namespace
