#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <vector>

/// The HTTP statuses of the answers that reached the application through `network`, in order (0 for a
/// request that ended without an answer). Lifetime tests use it to show that an answer really arrived
/// after the screen that asked for it was gone.
class NetworkAnswers {
public:
    explicit NetworkAnswers(QNetworkAccessManager &network) {
        connection = QObject::connect(&network, &QNetworkAccessManager::finished, [this](QNetworkReply *reply) {
            statuses.push_back(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        });
    }
    ~NetworkAnswers() { QObject::disconnect(connection); }
    NetworkAnswers(const NetworkAnswers &) = delete;
    NetworkAnswers &operator=(const NetworkAnswers &) = delete;

    std::vector<int> statuses;

private:
    QMetaObject::Connection connection;
};
