#include "support/fake_ports.h"

#include <QCoro/QCoroTimer>

QCoro::Task<SecureResult> MemorySecureStorage::read(QString key) {
    if (readDelay.count() > 0)
        co_await QCoro::sleepFor(readDelay);
    if (failReads)
        co_return SecureResult{false, std::nullopt, QStringLiteral("Penyimpanan aman tidak tersedia")};
    const auto it = values.constFind(key);
    co_return SecureResult{true, it == values.cend() ? std::nullopt : std::optional<QString>(*it), {}};
}

QCoro::Task<SecureResult> MemorySecureStorage::write(QString key, QString value) {
    if (failWrites)
        co_return SecureResult{false, std::nullopt, QStringLiteral("Penyimpanan aman tidak tersedia")};
    ++writeCount;
    values.insert(key, value);
    co_return SecureResult{};
}

QCoro::Task<SecureResult> MemorySecureStorage::remove(QString key) {
    if (failDeletes)
        co_return SecureResult{false, std::nullopt, QStringLiteral("Penyimpanan aman tidak tersedia")};
    values.remove(key);
    co_return SecureResult{};
}
