#pragma once

// Helpers shared by the ApiService source files; not part of its interface.

#include "core/logging.h"
#include "services/api/api_service.h"

#include <functional>
#include <string>

namespace ApiInternal {

[[nodiscard]] inline std::string utf8(const QString &text) {
    return text.toStdString();
}

/// A query of one parameter. Built outside the coroutines: GCC 12 rejects QStringLiteral inside a braced
/// initialiser in a coroutine body.
[[nodiscard]] inline ApiService::Query queryOf(const char *name, const QString &value) {
    return {{QString::fromLatin1(name), value}};
}

/// A JSON text, or null for none.
[[nodiscard]] inline Json textOrNull(const std::optional<QString> &text) {
    return text ? Json(utf8(*text)) : Json(nullptr);
}

/// How one endpoint turns (status, decoded answer) into its result; none means that the answer has a
/// shape the endpoint cannot use, which ends in the catch-all.
using Rule = std::function<std::optional<Json>(int status, const Json &answer)>;

/// Which answers reach a rule: by default only JSON objects, the rest ends in the catch-all.
enum class Accept { Object, AnyJson };

/// The shared tail of most endpoints: a failed request or a body that is not JSON (or not an object,
/// unless `accept` says otherwise) ends in the catch-all; otherwise `rule` decides. Exceptions from
/// reading the answer end in the catch-all too.
[[nodiscard]] Json interpret(const ApiService::Response &response, const Rule &rule,
                             Accept accept = Accept::Object);

/// The decoded answer of an answered request; without one, `failure` holds the catch-all result (the
/// request failed, or the body is not JSON).
struct Decoded {
    std::optional<Json> answer;
    Json failure;
};
[[nodiscard]] Decoded decodeAnswer(const ApiService::Response &response);

/// What kind of refusal a server's answer to an authorised request is. The one place that reads a kind
/// from a status or from the server's wording: 401 ends the session, 404 is an unknown thing, and a
/// message about the "sesi kasir" is the server asking for an open cash session first.
[[nodiscard]] ErrorCode refusalCode(int status, const QString &message);

/// `result` with `code` as its error code when it is a failure that carries none yet; successes and
/// failures already coded stay as they are.
[[nodiscard]] Json coded(Json result, ErrorCode code);

/// The catch-all for an answer of a shape the endpoint cannot use.
[[nodiscard]] Json unexpectedAnswer(int status);

/// {"success": false, "message": the answer's "message" (as text) when present and not null, else
/// `fallback`}.
[[nodiscard]] Json failure(const Json &answer, const char *fallback);

/// The answer's "message" as text when it is present and not null, else `fallback`.
[[nodiscard]] QString messageOr(const Json &answer, const QString &fallback);

/// A JSON number turned into an integer with the fraction dropped; none for anything else (or out of range).
[[nodiscard]] std::optional<qint64> wholeNumber(const Json &value);

} // namespace ApiInternal
