#pragma once

#include <QString>
#include <utility>
#include <variant>

/// The reason a local operation failed, as an Indonesian sentence that callers may show as it is.
struct LocalError {
    QString message;
};

/// Outcome of an operation of the local store (field encryption, database): a value, or an error text.
/// Failures of the local store travel as values, never as exceptions.
template <typename T> class LocalResult {
public:
    LocalResult() = default;
    LocalResult(T value) : val(std::move(value)) {}
    LocalResult(LocalError error) : err(std::move(error.message)), failed(true) {}

    [[nodiscard]] bool ok() const { return !failed; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T &value() const & { return val; }
    [[nodiscard]] T &value() & { return val; }
    [[nodiscard]] T &&value() && { return std::move(val); }
    [[nodiscard]] const QString &error() const { return err; }
    /// The failure, to pass on as the failure of another result type.
    [[nodiscard]] LocalError failure() const { return LocalError{err}; }

private:
    T val{};
    QString err;
    bool failed = false;
};

/// Outcome of an operation that yields nothing but success or an error text.
using LocalStatus = LocalResult<std::monostate>;
