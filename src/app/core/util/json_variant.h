#pragma once

#include <QVariantMap>
#include <nlohmann/json.hpp>

/// JSON objects and the QVariantMaps that screens hand each other (and QML reads), both ways through
/// Qt's own JSON model: numbers stay numbers, null stays null.
namespace JsonVariant {
/// The object as a map; empty for anything that is not an object.
[[nodiscard]] QVariantMap toMap(const nlohmann::ordered_json &object);
/// The map as a JSON object.
[[nodiscard]] nlohmann::ordered_json fromMap(const QVariantMap &map);
} // namespace JsonVariant
