#pragma once

// Row helpers shared by the parts of the local database; not part of any interface.

#include "services/db/sqlite_db.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace LocalRows {
using Json = nlohmann::ordered_json;

// Writes (store id, id, encrypted data) rows with one prepared statement; false at the first failure.
template <typename Id>
inline bool insertRows(SqliteStatement &insert, qint64 storeId, const std::vector<std::pair<Id, QByteArray>> &rows) {
    for (const auto &[id, data] : rows) {
        insert.bind(1, std::int64_t(storeId));
        insert.bind(2, id);
        insert.bind(3, QByteArrayView(data));
        if (!insert.run())
            return false;
        insert.reset();
    }
    return true;
}

inline std::string jsonText(const Json &value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

inline QByteArrayView viewOf(const std::string &s) {
    return QByteArrayView(s.data(), qsizetype(s.size()));
}

inline std::optional<Json> parseObject(QByteArrayView text) {
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// A value "turned into text": texts as they are, other values in their JSON form, null and missing empty.
inline QString textOf(const Json &value) {
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(jsonText(value));
}

inline QString textOfKey(const Json &object, const char *key) {
    const auto it = object.find(key);
    return it == object.end() ? QString() : textOf(*it);
}

inline std::int64_t microsecondsNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Local date and time, ISO-8601 without zone, with microseconds.
inline QString localIsoTime(std::int64_t micros) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
}

inline Json optionalText(const std::optional<QString> &text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

} // namespace LocalRows
