#include "platform/secure_storage.h"

namespace {
SecureResult unavailable() {
    return SecureResult{false, std::nullopt, QStringLiteral("Penyimpanan aman tidak tersedia")};
}
} // namespace

QCoro::Task<SecureResult> UnavailableSecureStorage::read(QString) { co_return unavailable(); }

QCoro::Task<SecureResult> UnavailableSecureStorage::write(QString, QString) { co_return unavailable(); }

QCoro::Task<SecureResult> UnavailableSecureStorage::remove(QString) { co_return unavailable(); }
