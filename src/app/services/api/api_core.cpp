#include "services/api/api_service.h"

#include "main/app_services.h"
#include "services/preference_keys.h"
#include "services/preferences.h"

#include <QCoro/QCoroNetworkReply>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUuid>
#include <memory>

Q_LOGGING_CATEGORY(lcApi, "kasir.api")

namespace {
std::chrono::milliseconds timeoutLimit{15000};

Preferences &prefs() { return AppServices::current().preferences(); }

// Descriptions for failures without an HTTP answer. Connection problems carry the patterns that
// friendlyError recognises ("failed host lookup", "connection refused", "network is unreachable").
QString describe(QNetworkReply::NetworkError error, const QUrl &url, const QString &qtText) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Connection refused (%1:%2)").arg(url.host()).arg(url.port(url.scheme() == "https" ? 443 : 80));
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Failed host lookup: '%1'").arg(url.host());
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Network is unreachable (%1)").arg(qtText);
    default:
        return qtText;
    }
}
} // namespace

QString ApiService::defaultBaseUrl() { return QStringLiteral(KASIR_DEFAULT_SERVER_URL); }

QString ApiService::getBaseUrl() {
    QString url = prefs().getString(PrefKeys::baseUrl).value_or(defaultBaseUrl());
    url = url.trimmed();
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    url.remove(trailingSlashes);
    if (url.endsWith(QLatin1String("/api")))
        url.chop(4);
    return url;
}

bool ApiService::hasBaseUrl() { return prefs().contains(PrefKeys::baseUrl); }

QCoro::Task<std::optional<QString>> ApiService::getToken() { return SecureTokenStore::read(); }

QCoro::Task<SecureResult> ApiService::saveToken(QString token) { return SecureTokenStore::save(std::move(token)); }

QCoro::Task<> ApiService::clearToken() { return SecureTokenStore::clear(); }

QCoro::Task<bool> ApiService::isTokenValid() {
    const auto token = co_await getToken();
    if (!token || token->isEmpty())
        co_return false;
    const Response response = co_await send("GET", QStringLiteral("/api/me"));
    if (!response.transportOk)
        co_return true; // an unreachable server does not sign the user out
    const auto body = decode(response.body);
    if (!body)
        co_return true;
    if (response.status == 200 && body->is_object() && body->contains("data") && (*body)["data"].is_object()) {
        const Json &storeId = (*body)["data"]["store_id"];
        if (storeId.is_number())
            saveStoreId(storeId.get<qint64>());
    }
    co_return response.status != 401;
}

void ApiService::saveStoreId(std::optional<qint64> id) {
    if (id && *id > 0)
        prefs().setInt(PrefKeys::storeId, int(*id));
    else
        prefs().remove(PrefKeys::storeId);
}

std::optional<qint64> ApiService::getStoreId() {
    const auto id = prefs().getInt(PrefKeys::storeId);
    return id ? std::optional<qint64>(*id) : std::nullopt;
}

void ApiService::clearStoreId() { prefs().remove(PrefKeys::storeId); }

QString ApiService::deviceName() {
    const auto stored = prefs().getString(PrefKeys::deviceName);
    if (stored && !stored->isEmpty())
        return *stored;
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const QString name = QStringLiteral("Windows-%1-%2").arg(QHostInfo::localHostName(), uuid.left(8));
    prefs().setString(PrefKeys::deviceName, name);
    return name;
}

bool ApiService::hasAcceptedTerms() { return prefs().getBool(PrefKeys::termsAccepted).value_or(false); }

void ApiService::setTermsAccepted() {
    prefs().setBool(PrefKeys::termsAccepted, true);
    prefs().sync();
}

QString ApiService::friendlyError(const QString &error) {
    const QString text = error.trimmed();
    const QString lower = text.toLower();
    for (const auto *pattern : {"failed host lookup", "socketexception", "clientexception", "connection refused",
                                "network is unreachable"}) {
        if (lower.contains(QLatin1String(pattern)))
            return QStringLiteral("Tidak dapat terhubung ke server. Periksa koneksi internet, lalu coba lagi.");
    }
    return text.isEmpty() ? QStringLiteral("Terjadi kesalahan. Silakan coba lagi.") : text;
}

QCoro::Task<ApiService::Headers> ApiService::headers(bool withAuth) {
    Headers result{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    if (withAuth) {
        const auto token = co_await getToken();
        if (token && !token->isEmpty())
            result.append({"Authorization", "Bearer " + token->toUtf8()});
    }
    co_return result;
}

QCoro::Task<ApiService::Response> ApiService::send(QByteArray method, QString path, QUrlQuery query,
                                                   std::optional<QByteArray> body, bool withAuth) {
    Response response;
    QUrl url(getBaseUrl() + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        response.errorDescription = QStringLiteral("Alamat server tidak valid: %1").arg(getBaseUrl());
        co_return response;
    }
    if (!query.isEmpty())
        url.setQuery(query);

    QNetworkRequest request(url);
    for (const auto &[name, value] : co_await headers(withAuth))
        request.setRawHeader(name, value);

    QNetworkAccessManager &network = AppServices::current().network();
    std::unique_ptr<QNetworkReply> reply(
        network.sendCustomRequest(request, method, body.value_or(QByteArray())));
    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeoutLimit);
    if (!finished) {
        reply->abort();
        response.errorDescription =
            QStringLiteral("Waktu tunggu habis setelah %1 detik (%2)").arg(timeoutLimit.count() / 1000.0).arg(url.host());
        co_return response;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    // An HTTP error status is still an answer; only a missing or broken answer is a transport failure.
    const bool httpAnswer = status.isValid() && (error == QNetworkReply::NoError || error >= 201);
    if (!httpAnswer) {
        response.errorDescription = describe(error, url, reply->errorString());
        qCDebug(lcApi).noquote() << method << path << "failed:" << response.errorDescription;
        co_return response;
    }
    response.transportOk = true;
    response.status = status.toInt();
    response.body = reply->readAll();
    co_return response;
}

std::optional<Json> ApiService::decode(const QByteArray &body) {
    Json parsed = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

Json ApiService::networkError(const QString &description) {
    return Json{{"success", false}, {"message", ("Error jaringan: " + description).toStdString()}};
}

QByteArray ApiService::encodeBody(const Json &body) {
    const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

std::chrono::milliseconds ApiService::requestTimeout() { return timeoutLimit; }

void ApiService::setRequestTimeoutForTesting(std::chrono::milliseconds timeout) { timeoutLimit = timeout; }

// --- SecureTokenStore ---

QCoro::Task<std::optional<QString>> SecureTokenStore::read() {
    SecureStorage &secure = AppServices::current().secureStorage();
    const SecureResult stored = co_await secure.read(QStringLiteral("auth_token"));
    if (stored.ok && stored.value && !stored.value->isEmpty())
        co_return stored.value;
    const auto legacy = prefs().getString(PrefKeys::legacyAuthToken);
    if (!legacy || legacy->isEmpty())
        co_return std::nullopt;
    // Move the legacy plain copy into the secure storage; the plain copy goes even if the write fails.
    (void)co_await secure.write(QStringLiteral("auth_token"), *legacy);
    prefs().remove(PrefKeys::legacyAuthToken);
    co_return legacy;
}

QCoro::Task<SecureResult> SecureTokenStore::save(QString token) {
    const SecureResult result = co_await AppServices::current().secureStorage().write(QStringLiteral("auth_token"), token);
    if (!result.ok)
        co_return result;
    prefs().remove(PrefKeys::legacyAuthToken);
    co_return result;
}

QCoro::Task<> SecureTokenStore::clear() {
    (void)co_await AppServices::current().secureStorage().remove(QStringLiteral("auth_token"));
    prefs().remove(PrefKeys::legacyAuthToken);
}
