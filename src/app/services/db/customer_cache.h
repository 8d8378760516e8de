#pragma once

#include "core/util/result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class LocalDatabase;

/// Per store, the customers seen (encrypted), searchable without the server, and the customers created
/// while it could not be reached.
class CustomerCache {
public:
    using Json = nlohmann::ordered_json;

    explicit CustomerCache(LocalDatabase &file) : file(file) {}

    /// Adds or replaces each customer map (a JSON array) that has an "id"; the others are skipped.
    [[nodiscard]] QCoro::Task<Status> save(Json customers, qint64 storeId);
    /// At most 10 cached customers of the store whose name or phone contains `query` (any letter case);
    /// an empty query matches everyone. Rows that cannot be read are left out.
    [[nodiscard]] QCoro::Task<Result<Json>> search(QString query, qint64 storeId);
    /// Stores a customer created offline (id "local-<microseconds>") and returns its map:
    /// {"id", "local_id", "name", "phone", "email", "address", "points": 0, "offline": true}.
    [[nodiscard]] QCoro::Task<Result<Json>> saveOffline(std::optional<QString> name, std::optional<QString> phone,
                                                        std::optional<QString> email,
                                                        std::optional<QString> address, qint64 storeId);

private:
    LocalDatabase &file;
};
