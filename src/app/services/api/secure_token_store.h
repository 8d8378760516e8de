#pragma once

#include "core/util/result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class TillSettings;
class SecureStorage;

/// The bearer token in the secure storage, with a one-time move of the legacy plain copy.
class SecureTokenStore {
public:
    SecureTokenStore(SecureStorage &secure, TillSettings &settings) : secure(secure), settings(settings) {}
    [[nodiscard]] QCoro::Task<std::optional<QString>> read();
    [[nodiscard]] QCoro::Task<Status> save(QString token);
    QCoro::Task<> clear();

private:
    SecureStorage &secure;
    TillSettings &settings;
};
