/*
 * Fails every call with the same error, reads included, so missing storage is never mistaken for
 * an absent key.
 */
#include "platform/secure_storage.h"

namespace {
ResultError unavailable() { return StorageError{QStringLiteral("Penyimpanan aman tidak tersedia")}; }
} // namespace

QCoro::Task<SecretRead> UnavailableSecureStorage::read(QString) { co_return unavailable(); }

QCoro::Task<Status> UnavailableSecureStorage::write(QString, QString) { co_return unavailable(); }

QCoro::Task<Status> UnavailableSecureStorage::remove(QString) { co_return unavailable(); }
