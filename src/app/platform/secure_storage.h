#pragma once

#include "core/util/result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

/// A secret as read: none when the key is absent. A failure means the storage itself failed (locked,
/// unreachable), which is not the same as an absent key.
using SecretRead = Result<std::optional<QString>>;

/// The per-user store for secrets, protected by the operating system.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    [[nodiscard]] virtual QCoro::Task<SecretRead> read(QString key) = 0;
    [[nodiscard]] virtual QCoro::Task<Status> write(QString key, QString value) = 0;
    [[nodiscard]] virtual QCoro::Task<Status> remove(QString key) = 0;
};

/// What the application uses when no secure storage could be set up: every call fails, so nothing secret
/// is ever kept somewhere it does not belong (a key kept only in memory would make the queued sales it
/// encrypts unreadable after a restart).
class UnavailableSecureStorage : public SecureStorage {
public:
    QCoro::Task<SecretRead> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;
};
