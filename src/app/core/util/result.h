#pragma once

#include <QString>
#include <utility>
#include <variant>

/// Why an operation failed, as an Indonesian sentence that callers may show as it is.
struct ResultError {
    QString message;
};

/// Outcome of every operation that is not a server call (local database, field encryption, secure
/// storage, printer, PDF): a value, or an error text. Failures travel as values, never as exceptions.
template <typename T> class Result {
public:
    Result() = default;
    Result(T value) : val(std::move(value)) {}
    Result(ResultError error) : err(std::move(error.message)), failed(true) {}

    [[nodiscard]] bool ok() const { return !failed; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T &value() const & { return val; }
    [[nodiscard]] T &value() & { return val; }
    [[nodiscard]] T &&value() && { return std::move(val); }
    [[nodiscard]] const QString &error() const { return err; }
    /// The failure, to pass on as the failure of another result type.
    [[nodiscard]] ResultError failure() const { return ResultError{err}; }

private:
    T val{};
    QString err;
    bool failed = false;
};

/// Outcome of an operation that yields nothing but success or an error text.
using Status = Result<std::monostate>;
