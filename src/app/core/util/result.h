#pragma once

#include "core/util/error_code.h"

#include <QString>
#include <utility>
#include <variant>

/// Why an operation failed, as an Indonesian sentence that callers may show as it is.
struct ResultError {
    QString message;
    ErrorCode code = ErrorCode::Other;
};

/// A failure of this device's own storage: the database, its encryption key, the secure storage.
struct StorageError : ResultError {
    explicit StorageError(QString message) : ResultError{std::move(message), ErrorCode::LocalStorage} {}
};

/// Outcome of every operation that is not a server call (local database, field encryption, secure
/// storage, printer, PDF): a value, or an error text. Failures travel as values, never as exceptions.
template <typename T> class Result {
public:
    Result() = default;
    Result(T value) : val(std::move(value)) {}
    Result(ResultError error) : err(std::move(error.message)), errCode(error.code), failed(true) {}

    [[nodiscard]] bool ok() const { return !failed; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T &value() const & { return val; }
    [[nodiscard]] T &value() & { return val; }
    [[nodiscard]] T &&value() && { return std::move(val); }
    [[nodiscard]] const QString &error() const { return err; }
    /// None on success.
    [[nodiscard]] ErrorCode code() const { return failed ? errCode : ErrorCode::None; }
    /// The failure, to pass on as the failure of another result type.
    [[nodiscard]] ResultError failure() const { return ResultError{err, errCode}; }

private:
    T val{};
    QString err;
    ErrorCode errCode = ErrorCode::Other;
    bool failed = false;
};

/// Outcome of an operation that yields nothing but success or an error text.
using Status = Result<std::monostate>;
