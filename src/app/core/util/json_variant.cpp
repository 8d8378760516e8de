/*
 * Converts between nlohmann objects and Qt maps by writing one side as JSON text and parsing it
 * with the other.
 */
#include "core/util/json_variant.h"

#include <QJsonDocument>
#include <QJsonObject>

QVariantMap JsonVariant::toMap(const nlohmann::ordered_json &object) {
    if (!object.is_object())
        return {};
    const std::string text = object.dump();
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object().toVariantMap();
}

nlohmann::ordered_json JsonVariant::fromMap(const QVariantMap &map) {
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
    // With exceptions off, a failed parse gives a discarded value instead of throwing.
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
}
