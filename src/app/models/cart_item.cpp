#include "models/cart_item.h"

#include <QJsonArray>
#include <QJsonDocument>

QVariantMap CartItem::toVariantMap() const {
    const auto units = QJsonDocument::fromJson(QByteArray::fromStdString(availableUnits.dump()));
    return {
        {QStringLiteral("productId"), static_cast<double>(productId)},
        {QStringLiteral("name"), name},
        {QStringLiteral("price"), price},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("stock"), stock},
        {QStringLiteral("productUnitId"),
         productUnitId ? QVariant(static_cast<double>(*productUnitId)) : QVariant()},
        {QStringLiteral("conversionRate"), conversionRate},
        {QStringLiteral("unitName"), unitName},
        {QStringLiteral("basePrice"), basePrice},
        {QStringLiteral("lineTotal"), lineTotal()},
        {QStringLiteral("availableUnits"), units.array().toVariantList()},
    };
}
