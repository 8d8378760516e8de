#pragma once

#include "platform/secure_storage.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

using Json = nlohmann::ordered_json;

/// The application's only client of the store server: static operations without state of their own.
/// Everything it remembers lives in the preferences and secure storage of the current composition root.
/// Endpoint operations return result maps ({"success", "message", "data", ...}) and never throw.
class ApiService {
public:
    // --- server address ---
    [[nodiscard]] static QString defaultBaseUrl();
    [[nodiscard]] static QString getBaseUrl();
    [[nodiscard]] static bool hasBaseUrl();

    // --- token ---
    [[nodiscard]] static QCoro::Task<std::optional<QString>> getToken();
    /// A failure of the secure storage reaches the caller (ok false).
    [[nodiscard]] static QCoro::Task<SecureResult> saveToken(QString token);
    static QCoro::Task<> clearToken();
    /// Start-up check of the stored token: false without a token or on 401; true otherwise, including when
    /// the server cannot be reached.
    [[nodiscard]] static QCoro::Task<bool> isTokenValid();

    // --- store id ---
    static void saveStoreId(std::optional<qint64> id);
    [[nodiscard]] static std::optional<qint64> getStoreId();
    static void clearStoreId();

    // --- device name, terms ---
    [[nodiscard]] static QString deviceName();
    [[nodiscard]] static bool hasAcceptedTerms();
    static void setTermsAccepted();

    /// A sentence for the user from an error text (connection problems become one fixed sentence).
    [[nodiscard]] static QString friendlyError(const QString &error);

    // --- request machinery shared by every endpoint ---
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    /// "Content-Type", "Accept" and, with a non-empty token and `withAuth`, "Authorization".
    [[nodiscard]] static QCoro::Task<Headers> headers(bool withAuth = true);

    struct Response {
        bool transportOk = false; // false: no HTTP answer (refused, no host, time-out, broken transfer)
        int status = 0;
        QByteArray body;
        QString errorDescription; // set when transportOk is false
    };
    /// Sends one request to getBaseUrl() + path and waits at most requestTimeout() for the whole answer.
    [[nodiscard]] static QCoro::Task<Response> send(QByteArray method, QString path, QUrlQuery query = {},
                                                    std::optional<QByteArray> body = std::nullopt,
                                                    bool withAuth = true);
    /// Decodes a body as JSON; none when it is not JSON.
    [[nodiscard]] static std::optional<Json> decode(const QByteArray &body);
    /// {"success": false, "message": "Error jaringan: " + description}
    [[nodiscard]] static Json networkError(const QString &description);
    /// Writes a request body: UTF-8, keys in insertion order, reals always with a fraction (10000.0).
    [[nodiscard]] static QByteArray encodeBody(const Json &body);

    /// The limit for one whole request; 15 s unless a test shortens it.
    [[nodiscard]] static std::chrono::milliseconds requestTimeout();
    static void setRequestTimeoutForTesting(std::chrono::milliseconds timeout);
};

/// The bearer token in the secure storage, with a one-time move of the legacy plain copy.
class SecureTokenStore {
public:
    [[nodiscard]] static QCoro::Task<std::optional<QString>> read();
    [[nodiscard]] static QCoro::Task<SecureResult> save(QString token);
    static QCoro::Task<> clear();
};
