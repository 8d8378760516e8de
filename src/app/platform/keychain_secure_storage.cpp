/*
 * Each operation creates one QtKeychain job for the service, waits for it without blocking the
 * event loop, and turns the outcome into a result. All three go through the same timed wait and
 * check the job's own error afterwards, since a job that finished may still have failed.
 */
#include "platform/keychain_secure_storage.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

namespace {
// A keyring that never answers (for example a prompt nobody sees) must not strand the caller.
constexpr auto keychainTimeout = std::chrono::seconds(20);

template <typename Job> QCoro::Task<bool> runJob(Job *job) {
    // The caller's unique_ptr owns the job and still reads its error and data after it finished; a
    // job left on auto-delete would free itself as well.
    job->setAutoDelete(false);
    // The backward-compatible storage format stays off: new values use the current format only.
    job->start();
    // Empty on timeout, so true means that the job ended, not that it succeeded.
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, keychainTimeout);
    co_return finished.has_value();
}
} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service) : service(std::move(service)) {}

QCoro::Task<SecretRead> KeychainSecureStorage::read(QString key) {
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    job->setKey(key);
    if (!co_await runJob(job.get()))
        co_return StorageError{QStringLiteral("Penyimpanan aman tidak menjawab")};
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::optional<QString>();
    if (job->error() != QKeychain::NoError)
        co_return StorageError{job->errorString()};
    co_return std::optional<QString>(job->textData());
}

QCoro::Task<Status> KeychainSecureStorage::write(QString key, QString value) {
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setKey(key);
    job->setTextData(value);
    if (!co_await runJob(job.get()))
        co_return StorageError{QStringLiteral("Penyimpanan aman tidak menjawab")};
    if (job->error() != QKeychain::NoError)
        co_return StorageError{job->errorString()};
    co_return Status{};
}

QCoro::Task<Status> KeychainSecureStorage::remove(QString key) {
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
    job->setKey(key);
    if (!co_await runJob(job.get()))
        co_return StorageError{QStringLiteral("Penyimpanan aman tidak menjawab")};
    // An absent key counts as removed, so removing it twice succeeds both times.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        co_return StorageError{job->errorString()};
    co_return Status{};
}
