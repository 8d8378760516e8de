#pragma once

#include "platform/secure_storage.h"

/// Secure storage over QtKeychain: Credential Manager on Windows, Secret Service on Linux.
class KeychainSecureStorage : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("selvaro_kasir_mobile"));
    QCoro::Task<SecretRead> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;

private:
    QString service;
};
