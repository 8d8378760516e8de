#include "services/api/api_internal.h"

#include "services/local_db_service.h"

using namespace ApiInternal;

QCoro::Task<std::optional<Json>> ApiService::storeSignIn(Json answer) {
    const Json data = JsonRead::valueOr(answer, "data", Json());
    const Json *token = JsonRead::member(data, "token");
    // A token that is not a text, or an empty one, could not sign any request: reporting success with it
    // would only send the cashier back to the login screen at the next start.
    if (!token || !token->is_string() || token->get_ref<const std::string &>().empty())
        co_return unexpectedAnswer(200);
    const Status saved =
        co_await saveToken(QString::fromStdString(token->get_ref<const std::string &>()));
    if (!saved)
        co_return networkError(
            QStringLiteral("Token tidak dapat disimpan di penyimpanan aman (%1)").arg(saved.error()),
            ErrorCode::LocalStorage);
    const Json user = JsonRead::valueOr(data, "user", Json());
    const Json *storeId = JsonRead::member(user, "store_id");
    saveStoreId(storeId ? wholeNumber(*storeId) : std::nullopt);
    co_return std::nullopt;
}

namespace {
bool carriesToken(int status, const Json &answer) {
    return status == 200 && JsonRead::isPresent(JsonRead::valueOr(answer, "data", Json()), "token");
}

Json signedIn(const Json &answer) {
    return Json{{"success", true}, {"data", answer}};
}

// The sign-in answers other than a token. Kept out of the coroutines: GCC 12 rejects some braced
// initialisers with text literals inside coroutine bodies.
Json loginRefusal(int status, const Json &answer) {
    if (status == 409 && JsonRead::textEquals(answer, "code", "already_logged_in")) {
        const Json data = JsonRead::valueOr(answer, "data", Json());
        const bool dataIsObject = data.is_object();
        return Json{
            {"success", false},
            {"alreadyLoggedIn", true},
            {"message", utf8(messageOr(answer, QStringLiteral("Akun ini sedang aktif di perangkat lain.")))},
            {"activeDevice", dataIsObject ? JsonRead::valueOr(data, "device_name", Json()) : Json()},
            {"lastSeenAt", dataIsObject ? JsonRead::valueOr(data, "last_seen_at", Json()) : Json()}};
    }
    if (status == 200 && JsonRead::textEquals(answer, "status", "two_factor_required"))
        return Json{{"success", false},
                    {"twoFactorRequired", true},
                    {"challenge", JsonRead::valueOr(answer, "challenge", Json())},
                    {"message", utf8(messageOr(answer, QStringLiteral("Masukkan kode 2FA.")))}};
    if (status == 422 && JsonRead::isPresent(answer, "errors")) {
        const auto message = firstFieldMessage(*JsonRead::member(answer, "errors"));
        if (!message)
            return unexpectedAnswer(status);
        return Json{{"success", false}, {"message", utf8(*message)}};
    }
    return failure(answer, "Login gagal");
}
} // namespace

QCoro::Task<Json> ApiService::login(QString login, QString password, bool force) {
    Json body{{"login", utf8(login)}, {"password", utf8(password)}, {"device_name", utf8(deviceName())}};
    if (force)
        body["force"] = true;
    const Response response =
        co_await send("POST", QStringLiteral("/api/login"), {}, encodeBody(body), /*withAuth=*/false);
    const Decoded decoded = decodeAnswer(response);
    if (!decoded.answer)
        co_return decoded.failure;
    const Json &answer = *decoded.answer;
    if (!answer.is_object())
        co_return unexpectedAnswer(response.status);
    // The two refusals come before the token: a 409 or a second-factor answer never signs in.
    const bool refusedFirst =
        (response.status == 409 && JsonRead::textEquals(answer, "code", "already_logged_in")) ||
        (response.status == 200 && JsonRead::textEquals(answer, "status", "two_factor_required"));
    if (!refusedFirst && carriesToken(response.status, answer)) {
        if (auto failed = co_await storeSignIn(answer))
            co_return std::move(*failed);
        co_return signedIn(answer);
    }
    // Nothing is signed in yet: a 401 here refuses the credentials, it ends no session.
    co_return coded(loginRefusal(response.status, answer), ErrorCode::Http);
}

QCoro::Task<Json> ApiService::verifyTwoFactor(QString challenge, QString code) {
    const Json body = Json::object({{"challenge", utf8(challenge)}, {"code", utf8(code)}});
    const Response response =
        co_await send("POST", QStringLiteral("/api/2fa/verify"), {}, encodeBody(body), /*withAuth=*/false);
    const Decoded decoded = decodeAnswer(response);
    if (!decoded.answer)
        co_return decoded.failure;
    const Json &answer = *decoded.answer;
    if (!answer.is_object())
        co_return unexpectedAnswer(response.status);
    if (JsonRead::textEquals(answer, "status", "success") && carriesToken(response.status, answer)) {
        if (auto failed = co_await storeSignIn(answer))
            co_return std::move(*failed);
        co_return signedIn(answer);
    }
    co_return coded(failure(answer, "Kode 2FA salah."), ErrorCode::Http);
}

QCoro::Task<bool> ApiService::logout() {
    // The server is told when it can be reached; the local sign-out happens in every case.
    (void)co_await send("POST", QStringLiteral("/api/logout"));
    co_await clearToken();
    // The store's cached customers and queued sales stay: they belong to the store, not to the session.
    if (const auto storeId = getStoreId()) {
        const Status cleared = co_await localDb.clearProductCache(*storeId);
        if (!cleared)
            qCWarning(lcApi).noquote() << "product cache not cleared at sign-out:" << cleared.error();
    }
    clearStoreId();
    co_return true;
}

QCoro::Task<Json> ApiService::getCurrentUser() {
    const Response response = co_await send("GET", QStringLiteral("/api/me"));
    co_return interpret(
        response,
        [](int status, const Json &answer) -> std::optional<Json> {
            if (status == 200)
                return Json{{"success", true}, {"data", JsonRead::valueOr(answer, "data", Json())}};
            return failure(answer, "Gagal memuat profil");
        },
        Accept::AnyJson);
}

namespace {
std::optional<bool> sessionState(const ApiService::Response &response) {
    if (!response.answered())
        return std::nullopt;
    if (response.status == 200)
        return true;
    if (response.status == 401)
        return false;
    return std::nullopt;
}
} // namespace

QCoro::Task<std::optional<bool>> ApiService::checkSession() {
    co_return sessionState(co_await send("GET", QStringLiteral("/api/me")));
}

QCoro::Task<std::optional<bool>> ApiService::heartbeat() {
    co_return sessionState(co_await send("POST", QStringLiteral("/api/session/heartbeat")));
}
