#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

/// Outcome of a secure-storage call: `ok` false means the storage itself failed (locked, unreachable).
struct SecureResult {
    bool ok = true;
    std::optional<QString> value; // for reads: none when the key is absent
    QString error;
};

/// The per-user store for secrets, protected by the operating system.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    [[nodiscard]] virtual QCoro::Task<SecureResult> read(QString key) = 0;
    [[nodiscard]] virtual QCoro::Task<SecureResult> write(QString key, QString value) = 0;
    [[nodiscard]] virtual QCoro::Task<SecureResult> remove(QString key) = 0;
};

/// What the application uses when no secure storage could be set up: every call fails, so nothing secret
/// is ever kept somewhere it does not belong (a key kept only in memory would make the queued sales it
/// encrypts unreadable after a restart).
class UnavailableSecureStorage : public SecureStorage {
public:
    QCoro::Task<SecureResult> read(QString key) override;
    QCoro::Task<SecureResult> write(QString key, QString value) override;
    QCoro::Task<SecureResult> remove(QString key) override;
};
