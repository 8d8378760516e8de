#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

/// The way requests go to the store server and come back: the address and the token are asked for each
/// request, one limit covers the whole request (reading the token included), gzip answers are inflated,
/// and a request without a usable HTTP answer says why (no connection, time-out, anything else). It knows
/// nothing of endpoints or result maps; ApiService does.
class HttpClient {
public:
    /// Query parameters as plain (unencoded) names and values, in order.
    using Query = QList<std::pair<QString, QString>>;

    /// Why a request got no usable HTTP answer.
    enum class Failure {
        None,    // an HTTP answer arrived (any status)
        Connect, // no connection could be made: refused, unknown host, unreachable network
        Timeout, // the limit passed
        Other,   // anything else: invalid address, TLS failure, connection broken during the answer
    };
    struct Response {
        Failure failure = Failure::Other;
        int status = 0;
        QByteArray body;
        QString errorDescription; // set when failure is not None
        [[nodiscard]] bool answered() const { return failure == Failure::None; }
    };

    /// The address requests go to, read afresh for every request (without a trailing slash).
    using BaseUrl = std::function<QString()>;
    /// The bearer token, when there is one.
    using Token = std::function<QCoro::Task<std::optional<QString>>()>;

    HttpClient(QNetworkAccessManager &network, BaseUrl baseUrl, Token token);
    /// Ends every request still waiting (abortAll).
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    /// Sends one request to the base address + path and waits at most requestTimeout() for the whole answer.
    /// `path` must already be encoded where it carries a value (see pathSegment). "Authorization" goes with
    /// a non-empty token when `withAuth`.
    [[nodiscard]] QCoro::Task<Response> send(QByteArray method, QString path, Query query = {},
                                             std::optional<QByteArray> body = std::nullopt, bool withAuth = true);
    /// Ends every request still waiting, as a failure, inside this call; requests sent afterwards are refused.
    /// Their waiters resume before it returns, so an owner that calls it first is whole while they finish.
    void abortAll();

    /// A value percent-encoded for use as one path segment ("/", "?" and "#" cannot escape it; a path
    /// with a "." or ".." segment is refused by send).
    [[nodiscard]] static QString pathSegment(const QString &value);

    static constexpr std::chrono::milliseconds defaultRequestTimeout{15000};
    [[nodiscard]] std::chrono::milliseconds requestTimeout() const { return timeoutLimit; }
    void setRequestTimeout(std::chrono::milliseconds timeout) { timeoutLimit = timeout; }

private:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    /// "Content-Type", "Accept" and, with a non-empty token and `withAuth`, "Authorization".
    [[nodiscard]] QCoro::Task<Headers> headers(bool withAuth);

    QNetworkAccessManager &network;
    BaseUrl baseUrl;
    Token token;
    std::chrono::milliseconds timeoutLimit = defaultRequestTimeout;
    QList<QPointer<QNetworkReply>> inFlight; // the requests waiting now
    bool closing = false;
};
