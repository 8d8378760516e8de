#pragma once

#include "core/util/result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class Preferences;
class SecureStorage;

/// The bearer token in the secure storage, with a one-time move of the legacy plain copy.
class SecureTokenStore {
public:
    SecureTokenStore(SecureStorage &secure, Preferences &prefs) : secure(secure), prefs(prefs) {}
    [[nodiscard]] QCoro::Task<std::optional<QString>> read();
    [[nodiscard]] QCoro::Task<Status> save(QString token);
    QCoro::Task<> clear();

private:
    SecureStorage &secure;
    Preferences &prefs;
};
