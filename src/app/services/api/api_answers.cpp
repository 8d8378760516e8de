#include "services/api/api_internal.h"

// Reading the store server's answers and writing request bodies: JSON with a depth limit, the network
// failure's result map, and the kind a failed result carries.

namespace {
// Real answers nest a handful of levels; anything this deep is hostile or broken, and copying or
// writing such a value would recurse that deep.
constexpr int maxJsonDepth = 128;

bool nestedTooDeep(const QByteArray &body) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxJsonDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

using namespace ApiInternal;

std::optional<Json> ApiService::decode(const QByteArray &body) {
    if (nestedTooDeep(body))
        return std::nullopt;
    Json parsed = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

Json ApiService::networkError(const QString &description, ErrorCode code) {
    return Json{{"success", false},
                {"message", utf8(QStringLiteral("Error jaringan: ") + description)},
                {errorCodeKey, utf8(ErrorCodes::name(code))}};
}

ErrorCode ApiService::errorCode(const Json &result) {
    if (JsonRead::isTrue(result, "success"))
        return ErrorCode::None;
    const ErrorCode code = ErrorCodes::fromName(JsonRead::textOr(result, errorCodeKey, QString()));
    return code == ErrorCode::None ? ErrorCode::Other : code;
}

ErrorCode ApiService::codeOf(const Response &response) {
    switch (response.failure) {
    case Failure::None:
        return response.status >= 400 ? refusalCode(response.status, QString()) : ErrorCode::None;
    case Failure::Timeout:
        return ErrorCode::Timeout;
    case Failure::Connect:
    case Failure::Other:
        return ErrorCode::Network;
    }
    return ErrorCode::Network;
}

QByteArray ApiService::encodeBody(const Json &body) {
    const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}
