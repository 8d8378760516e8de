/*
 * Keeps the bearer token under one key of the secure storage. read() prefers that entry and falls
 * back to the plain copy in the settings, moving it over on the way. save() and clear() drop the
 * plain copy too, so that a later read() cannot bring an older token back.
 */
#include "services/api/secure_token_store.h"

#include "platform/secure_storage.h"
#include "services/preference_keys.h"
#include "services/till_settings.h"

QCoro::Task<std::optional<QString>> SecureTokenStore::read() {
    const SecretRead stored = co_await secure.read(QString::fromLatin1(SecureKeys::authToken));
    if (stored && stored.value() && !stored.value()->isEmpty())
        co_return stored.value();
    const auto legacy = settings.legacyAuthToken();
    if (!legacy || legacy->isEmpty())
        co_return std::nullopt;
    // Move the legacy plain copy into the secure storage; the plain copy goes even if the write fails.
    (void)co_await secure.write(QString::fromLatin1(SecureKeys::authToken), *legacy);
    settings.forgetLegacyAuthToken();
    co_return legacy;
}

QCoro::Task<Status> SecureTokenStore::save(QString token) {
    const Status result = co_await secure.write(QString::fromLatin1(SecureKeys::authToken), token);
    if (!result)
        co_return result;
    // Reached only after a successful write: a failed save leaves the plain copy where it was.
    settings.forgetLegacyAuthToken();
    co_return result;
}

QCoro::Task<> SecureTokenStore::clear() {
    (void)co_await secure.remove(QString::fromLatin1(SecureKeys::authToken));
    settings.forgetLegacyAuthToken();
}
