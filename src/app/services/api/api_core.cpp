/*
 * Turns raw server responses into result maps and connects ApiService to its settings, token store
 * and HTTP client. A response passes through decodeAnswer, then interpret hands the decoded JSON
 * to the endpoint's rule, and coded gives a failure its error kind. When a step has nothing
 * usable, the result is a networkError map, so callers handle one form of failure. The address,
 * store id and terms live in the settings and the token in the token store, so the methods here
 * mostly forward to them.
 */
#include "services/api/api_internal.h"

#include "services/till_settings.h"


// --- shared helpers ---

namespace ApiInternal {

// The order of the tests decides mixed cases. A 401 ends the session whatever its message says,
// while a 404 whose message contains "sesi kasir" asks for a cash session and is not an unknown
// thing. The match is case-sensitive, so a 422 saying "Sesi kasir" comes out as plain Http.
ErrorCode refusalCode(int status, const QString &message) {
    if (status == 401)
        return ErrorCode::SessionEnded;
    // Servers word it with any status (400, 403, 404, 422): the wording decides, exactly as written.
    if (message.contains(QLatin1String("sesi kasir")))
        return ErrorCode::NoCashSession;
    if (status == 404)
        return ErrorCode::NotFound;
    return ErrorCode::Http;
}

// Leaving an existing code alone lets a more exact kind, such as the BadAnswer set by
// networkError, survive a later pass through here.
Json coded(Json result, ErrorCode code) {
    if (result.is_object() && !JsonRead::isTrue(result, "success") && !result.contains(ApiService::errorCodeKey))
        result[ApiService::errorCodeKey] = utf8(ErrorCodes::name(code));
    return result;
}

Json unexpectedAnswer(int status) {
    return ApiService::networkError(QStringLiteral("Jawaban server tidak sesuai (HTTP %1)").arg(status),
                                    ErrorCode::BadAnswer);
}

// Callers must test `answer` first: `failure` is filled only when it is empty, and is a null JSON
// value otherwise.
Decoded decodeAnswer(const ApiService::Response &response) {
    if (!response.answered())
        return {std::nullopt, ApiService::networkError(response.errorDescription, ApiService::codeOf(response))};
    auto answer = ApiService::decode(response.body);
    if (!answer)
        return {std::nullopt,
                ApiService::networkError(
                    QStringLiteral("Jawaban server tidak dapat dibaca (HTTP %1)").arg(response.status),
                    ErrorCode::BadAnswer)};
    return {std::move(answer), Json()};
}

Json interpret(const ApiService::Response &response, const Rule &rule, Accept accept) {
    const Decoded decoded = decodeAnswer(response);
    if (!decoded.answer)
        return decoded.failure;
    // This comes before the status is looked at: a JSON list sent with HTTP 500 becomes BadAnswer,
    // not Http, for endpoints that accept only objects.
    if (accept == Accept::Object && !decoded.answer->is_object())
        return unexpectedAnswer(response.status);
    // A rule that throws is logged and then falls through to the same ending as a rule that
    // returns none, so the exception does not reach the awaiting caller.
    try {
        if (auto result = rule(response.status, *decoded.answer))
            return coded(std::move(*result), refusalCode(response.status, messageOr(*result, QString())));
    } catch (const std::exception &e) {
        qCWarning(lcApi) << "reading the answer failed:" << e.what();
    }
    return unexpectedAnswer(response.status);
}

QString messageOr(const Json &answer, const QString &fallback) {
    return JsonRead::textOr(answer, "message", fallback);
}

Json failure(const Json &answer, const char *fallback) {
    return Json{{"success", false}, {"message", utf8(messageOr(answer, QString::fromUtf8(fallback)))}};
}

// The type test comes first so that a number written as text, such as "12", gives none.
std::optional<qint64> wholeNumber(const Json &value) {
    if (!value.is_number())
        return std::nullopt;
    return JsonRead::integer(value);
}

} // namespace ApiInternal

using namespace ApiInternal;

// --- server address ---

QString ApiService::defaultBaseUrl() {
    return TillSettings::defaultBaseUrl();
}

// Members are built in the order the class declares them, not the order written here. `http` must
// stay declared before `customers`, which takes a reference to it. The address and token go in as
// callbacks on this object, so HttpClient asks for them instead of holding copies.
ApiService::ApiService(TillSettings &settings, SecureStorage &secure, QNetworkAccessManager &network,
                       LocalDbService &localDb, QObject *parent)
    : QObject(parent), settings(settings), localDb(localDb), tokens(secure, settings),
      http(network, [this] { return getBaseUrl(); }, [this] { return getToken(); }), device(settings),
      customers(http, localDb, settings) {}

ApiService::~ApiService() {
    // Every request still waiting ends here, as a failure, while this object is whole: its waiters (and theirs)
    // resume inside abort() and finish, instead of staying suspended after the service is gone. Nothing new
    // starts meanwhile.
    http.abortAll();
}

QCoro::Task<ApiService::Response> ApiService::send(QByteArray method, QString path, Query query,
                                                   std::optional<QByteArray> body, bool withAuth) {
    return http.send(std::move(method), std::move(path), std::move(query), std::move(body), withAuth);
}

QString ApiService::getBaseUrl() {
    return normaliseBaseUrl(settings.baseUrl());
}

bool ApiService::hasBaseUrl() {
    return settings.hasBaseUrl();
}

void ApiService::setBaseUrl(const QString &address) {
    settings.setBaseUrl(address);
}

// --- token ---

QCoro::Task<std::optional<QString>> ApiService::getToken() {
    return tokens.read();
}

QCoro::Task<Status> ApiService::saveToken(QString token) {
    return tokens.save(std::move(token));
}

QCoro::Task<> ApiService::clearToken() {
    return tokens.clear();
}

QCoro::Task<bool> ApiService::isTokenValid() {
    const auto token = co_await getToken();
    // An empty stored token counts as none, and no request is made for it.
    if (!token || token->isEmpty())
        co_return false;
    const Response response = co_await send("GET", QStringLiteral("/api/me"));
    if (!response.answered())
        co_return true; // an unreachable server does not sign the user out
    const auto body = decode(response.body);
    if (!body)
        co_return true;
    if (response.status == 200) {
        // The check also refreshes the stored store id. A missing or non-numeric "store_id" leaves
        // the old one in place, but a number of 0 or below, or one out of range, removes it.
        const Json *data = JsonRead::member(*body, "data");
        if (data && data->is_object()) {
            const Json *storeId = JsonRead::member(*data, "store_id");
            if (storeId && storeId->is_number())
                saveStoreId(wholeNumber(*storeId));
        }
    }
    // Other error statuses keep the user signed in: a 500 with a JSON body still gives true.
    co_return response.status != 401;
}

// --- store id ---

void ApiService::saveStoreId(std::optional<qint64> id) {
    settings.setStoreId(id);
}

std::optional<qint64> ApiService::getStoreId() {
    return settings.storeId();
}

void ApiService::clearStoreId() {
    settings.forgetStore();
}

// --- terms ---

bool ApiService::hasAcceptedTerms() {
    return settings.termsAccepted();
}

void ApiService::setTermsAccepted() {
    settings.setTermsAccepted(true);
}

QString ApiService::friendlyError(const QString &error) {
    const QString text = error.trimmed();
    const QString lower = text.toLower();
    // The patterns must stay lower case because they are compared with the lowered text.
    // "SocketException: timed out" becomes the fixed sentence, while an unmatched text is returned
    // trimmed but in its own case.
    for (const auto *pattern : {"failed host lookup", "socketexception", "clientexception",
                                "connection refused", "network is unreachable"}) {
        if (lower.contains(QLatin1String(pattern)))
            return QStringLiteral(
                "Tidak dapat terhubung ke server. Periksa koneksi internet, lalu coba lagi.");
    }
    return text.isEmpty() ? QStringLiteral("Terjadi kesalahan. Silakan coba lagi.") : text;
}
