#include "services/api/http_client.h"

// The one way requests go to the store server and come back: limits, compression, and what a failure is.

#include "core/logging.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <coroutine>
#include <exception>
#include <memory>
#include <zlib.h>

namespace {
// Answers come compressed when the server can: the catalogue of a big shop is a tenth of its size in gzip.
// Qt 6.4's own decompression takes about 28 s for a 17 MB answer, far past the request limit, so the
// application asks for gzip itself (which turns Qt's off) and inflates the whole body at once.
constexpr qsizetype maxInflatedBytes = 512LL * 1024 * 1024;

/// The gzip body inflated; none when it is not gzip or would grow past the limit.
std::optional<QByteArray> gunzip(const QByteArray &compressed) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    const auto end = qScopeGuard([&stream] { inflateEnd(&stream); });
    QByteArray plain;
    plain.resize(std::max<qsizetype>(compressed.size() * 8, 4096));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    qsizetype written = 0;
    for (;;) {
        if (written == plain.size()) {
            if (plain.size() >= maxInflatedBytes)
                return std::nullopt;
            plain.resize(std::min(plain.size() * 2, maxInflatedBytes));
        }
        stream.next_out = reinterpret_cast<Bytef *>(plain.data() + written);
        stream.avail_out = uInt(plain.size() - written);
        const int status = inflate(&stream, Z_NO_FLUSH);
        written = plain.size() - qsizetype(stream.avail_out);
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK && !(status == Z_BUF_ERROR && stream.avail_out == 0))
            return std::nullopt;
        if (stream.avail_in == 0 && stream.avail_out != 0)
            return std::nullopt; // cut off before its end
    }
    plain.truncate(written);
    return plain;
}

// Signals the end of a task that is awaited with a limit; a task that outlives its waiter finishes into
// nothing.
class Finished : public QObject {
    Q_OBJECT
signals:
    void done();
};

// Waits for a reply to finish, at most `limit`; answers whether it finished. Unlike QCoro's wait, it also wakes
// when the reply is destroyed (its network manager went away), and it wakes inside the signal, so aborting a
// reply ends the wait before abort() returns: whoever aborts a request on its way out leaves no frame
// suspended behind it. The timer is a child of the reply, like the pause's timer is of its owner.
class ReplyWait {
public:
    ReplyWait(QNetworkReply *reply, std::chrono::milliseconds limit) : reply(reply), limit(limit) {}

    bool await_ready() const noexcept { return !reply || reply->isFinished(); }

    void await_suspend(std::coroutine_handle<> waiter) {
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        // Exactly one of the three wakes the waiter: each cuts the other two before it resumes.
        const auto wake = [this, timer, waiter](bool done, bool timerAlive) {
            for (const auto &link : links)
                QObject::disconnect(link);
            finished = done;
            if (timerAlive)
                timer->deleteLater();
            waiter.resume();
        };
        links[0] = QObject::connect(reply, &QNetworkReply::finished, timer, [wake] { wake(true, true); });
        links[1] = QObject::connect(timer, &QTimer::timeout, timer, [wake] { wake(false, true); });
        links[2] = QObject::connect(timer, &QObject::destroyed, [wake] { wake(false, false); });
        timer->start(limit);
    }

    bool await_resume() const noexcept { return finished || (reply && reply->isFinished()); }

private:
    QPointer<QNetworkReply> reply;
    std::chrono::milliseconds limit;
    std::array<QMetaObject::Connection, 3> links;
    bool finished = false;
};

/// Waits for `task` at most `limit`; none when the limit passed first.
template <typename T>
QCoro::Task<std::optional<T>> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    auto *outcome = new Finished;
    std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();
    QPointer<Finished> guard(outcome);
    QCoro::connect(std::move(task), outcome, [value, outcome](T result) {
        *value = std::move(result);
        emit outcome->done();
    });
    if (!value->has_value())
        (void)co_await qCoro(outcome, &Finished::done, limit);
    if (guard)
        guard->deleteLater();
    co_return std::move(*value);
}

// Qt turns an HTTP error status into an error code of its own (400 even into a "protocol" error, 407
// into a proxy one); those are answers. Failures of the connection itself keep their own codes.
bool isAnswer(int status, QNetworkReply::NetworkError error) {
    if (error == QNetworkReply::NoError)
        return true;
    if (status < 400)
        return false;
    const bool connectionLevel =
        (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError) ||
        (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError &&
         error != QNetworkReply::ProxyAuthenticationRequiredError);
    return !connectionLevel;
}

HttpClient::Failure classify(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError: // what Qt reports for an unreachable network
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return HttpClient::Failure::Connect;
    case QNetworkReply::TimeoutError:
        return HttpClient::Failure::Timeout;
    default:
        return HttpClient::Failure::Other;
    }
}

// Descriptions for failures without an HTTP answer. Connection problems carry the patterns that
// friendlyError recognises ("failed host lookup", "connection refused", "network is unreachable").
QString describe(QNetworkReply::NetworkError error, const QUrl &url, const QString &qtText) {
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return QStringLiteral("Connection refused (%1:%2)").arg(url.host()).arg(port);
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return QStringLiteral("Failed host lookup: '%1'").arg(url.host());
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Network is unreachable (%1)").arg(qtText);
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Waktu tunggu koneksi habis (%1)").arg(url.host());
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Koneksi aman ke server gagal (%1)").arg(qtText);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Koneksi terputus sebelum jawaban server lengkap (%1)").arg(qtText);
    default:
        return qtText;
    }
}

QString encodeQuery(const HttpClient::Query &query) {
    QByteArray encoded;
    for (const auto &[name, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return QString::fromLatin1(encoded);
}

bool hasDotSegment(const QString &path) {
    const auto segments = QStringView(path).split(QLatin1Char('/'));
    return std::any_of(segments.begin(), segments.end(), [](QStringView segment) {
        return segment == QLatin1String(".") || segment == QLatin1String("..");
    });
}

} // namespace

HttpClient::HttpClient(QNetworkAccessManager &network, BaseUrl baseUrl, Token token)
    : network(network), baseUrl(std::move(baseUrl)), token(std::move(token)) {}

HttpClient::~HttpClient() { abortAll(); }

void HttpClient::abortAll() {
    closing = true;
    const auto waiting = inFlight;
    for (const auto &reply : waiting)
        if (reply)
            reply->abort();
}

QCoro::Task<HttpClient::Headers> HttpClient::headers(bool withAuth) {
    Headers result{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    if (withAuth) {
        const auto bearer = co_await token();
        if (bearer && !bearer->isEmpty())
            result.append({"Authorization", "Bearer " + bearer->toUtf8()});
    }
    co_return result;
}

QCoro::Task<HttpClient::Response> HttpClient::send(QByteArray method, QString path, Query query,
                                                   std::optional<QByteArray> body, bool withAuth) {
    Response response;
    QElapsedTimer elapsed;
    elapsed.start();
    const auto limit = timeoutLimit; // one limit for the whole request, even if it is changed meanwhile
    const auto timedOut = [&response, &limit](const QString &host) {
        response.failure = Failure::Timeout;
        response.errorDescription = QStringLiteral("Waktu tunggu habis setelah %1 detik (%2)")
                                        .arg(double(limit.count()) / 1000.0)
                                        .arg(host);
    };
    const QString base = baseUrl();
    QUrl url(base + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        response.failure = Failure::Other;
        response.errorDescription = QStringLiteral("Alamat server tidak valid: %1").arg(base);
        co_return response;
    }
    if (hasDotSegment(url.path())) {
        // A value of "." or ".." in the path would move the request to another endpoint; no encoding
        // survives the normalisation on the way, so such a request is not sent at all.
        response.failure = Failure::Other;
        response.errorDescription = QStringLiteral("Alamat permintaan tidak valid: %1").arg(path);
        co_return response;
    }
    if (!query.isEmpty())
        url.setQuery(encodeQuery(query), QUrl::StrictMode);

    if (closing) {
        response.errorDescription = QStringLiteral("Permintaan dibatalkan");
        co_return response;
    }
    QNetworkRequest request(url);
    // Reading the token belongs to the request: a secure storage that never answers must not hold it
    // beyond its limit.
    const auto requestHeaders = co_await awaitWithin(headers(withAuth), limit);
    if (!requestHeaders) {
        timedOut(url.host());
        qCDebug(lcApi).noquote() << method << path << "timed out reading the token";
        co_return response;
    }
    for (const auto &[name, value] : *requestHeaders)
        request.setRawHeader(name, value);
    request.setRawHeader("Accept-Encoding", "gzip");
    const auto remaining = std::max(std::chrono::milliseconds(1),
                                    limit - std::chrono::milliseconds(elapsed.elapsed()));

    // The reply is resumed from inside its own finished() signal, so it is released with deleteLater;
    // the QPointer notices when the network manager went away (and took the reply with it) meanwhile.
    if (closing) {
        response.errorDescription = QStringLiteral("Permintaan dibatalkan");
        co_return response;
    }
    QPointer<QNetworkReply> reply = network.sendCustomRequest(request, method, body.value_or(QByteArray()));
    inFlight.append(reply);
    const auto release = qScopeGuard([this, &reply] {
        inFlight.removeAll(reply);
        inFlight.removeAll(nullptr);
        if (reply)
            reply->deleteLater();
    });
    const bool finished = co_await ReplyWait(reply.get(), remaining);
    if (!reply) {
        response.errorDescription = QStringLiteral("Permintaan dibatalkan");
        co_return response;
    }
    if (!finished) {
        reply->abort();
        timedOut(url.host());
        qCDebug(lcApi).noquote() << method << path << "timed out";
        co_return response;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    // An HTTP error status is still an answer; only a missing or broken answer is a failure.
    if (!status.isValid() || !isAnswer(status.toInt(), error)) {
        response.failure = classify(error);
        response.errorDescription = describe(error, url, reply->errorString());
        qCDebug(lcApi).noquote() << method << path << "failed:" << response.errorDescription;
        co_return response;
    }
    response.failure = Failure::None;
    response.status = status.toInt();
    timingMark("http: answer arrived");
    response.body = reply->readAll();
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding == "gzip") {
        // A body that does not inflate is dropped: no reader takes an empty body for an answer.
        auto plain = gunzip(response.body);
        if (!plain)
            qCDebug(lcApi).noquote() << method << path << "sent a gzip body that does not inflate";
        response.body = plain ? std::move(*plain) : QByteArray();
    }
    qCDebug(lcApi).noquote() << method << path << "->" << response.status;
    co_return response;
}

QString HttpClient::pathSegment(const QString &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

#include "http_client.moc"
