#pragma once

#include <QObject>
#include <QString>

/// What kind of failure a result carries, beside the sentence that describes it. Decisions (offer to open
/// the till, go back to the sign-in, keep a sale queued) read the code; only the sentence is shown.
namespace ErrorCodes {
Q_NAMESPACE

enum class Code {
    None,          // not a failure
    Other,         // a failure of no kind that anything decides on
    Network,       // no connection to the server, or it broke off before the answer was whole
    Timeout,       // the server did not answer within the limit
    BadAnswer,     // the server answered something that is not what the operation reads
    Http,          // the server refused with a status of its own (a validation, a stock refusal, ...)
    SessionEnded,  // the sign-in is no longer valid (HTTP 401)
    NotFound,      // the server does not know the thing asked for (HTTP 404)
    NoCashSession, // the server wants an open cash session first
    LocalStorage,  // this device's database, secure storage or files
    NotConfigured, // something this device needs has not been set up yet (a printer's address)
};
Q_ENUM_NS(Code)

/// The code's name as written into result maps ("SessionEnded").
[[nodiscard]] QString name(Code code);
/// The code a name stands for; None for an empty or unknown name.
[[nodiscard]] Code fromName(const QString &name);
/// True for the failures that mean "the server could not be reached (in time)".
[[nodiscard]] constexpr bool isConnectionProblem(Code code) {
    return code == Code::Network || code == Code::Timeout;
}

/// True for the failures the server itself answered with a refusal.
[[nodiscard]] constexpr bool isServerRefusal(Code code) {
    return code == Code::Http || code == Code::SessionEnded || code == Code::NotFound || code == Code::NoCashSession;
}

} // namespace ErrorCodes

using ErrorCode = ErrorCodes::Code;
