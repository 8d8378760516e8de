#include "services/cart_service.h"

#include "core/logging.h"
#include "core/util/date_format.h"
#include "core/util/json_readers.h"
#include "main/app_services.h"

#include <QJsonDocument>
#include <algorithm>
#include <limits>

namespace {

int clampToInt(qint64 value) {
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

std::optional<CartAddition> CartAddition::fromProduct(const Json &product) {
    const auto id = JsonRead::integer(product, "id");
    if (!id)
        return std::nullopt;

    CartAddition addition;
    addition.productId = *id;
    addition.name = JsonRead::text(product, "name").value_or(QStringLiteral("Tanpa Nama"));
    addition.price = JsonRead::realOr(product, "selling_price", 0);
    addition.basePrice = addition.price;
    addition.stock = clampToInt(JsonRead::truncated(product, "stock_quantity").value_or(0));

    if (const Json *units = JsonRead::member(product, "units"); units && units->is_array())
        addition.availableUnits = *units;
    const Json *defaultUnit = nullptr;
    for (const Json &unit : addition.availableUnits) {
        if (JsonRead::isTrue(unit, "is_base")) {
            defaultUnit = &unit;
            break;
        }
    }
    if (!defaultUnit && !addition.availableUnits.empty())
        defaultUnit = &addition.availableUnits.front();
    if (defaultUnit) {
        addition.productUnitId = JsonRead::integer(*defaultUnit, "id");
        addition.conversionRate = JsonRead::realOr(*defaultUnit, "conversion_rate", 1);
        addition.unitName = JsonRead::text(*defaultUnit, "abbreviation").value_or(QStringLiteral("pcs"));
    }
    return addition;
}

QVariantMap HeldCart::toVariantMap() const {
    QVariantList lines;
    double subtotal = 0;
    int count = 0;
    for (const CartItem &item : items) {
        lines.append(item.toVariantMap());
        subtotal += item.lineTotal();
        count += item.quantity;
    }
    return {
        {QStringLiteral("label"), label},         {QStringLiteral("items"), lines},
        {QStringLiteral("discount"), discount},   {QStringLiteral("tax"), tax},
        {QStringLiteral("timestamp"), timestamp}, {QStringLiteral("itemCount"), count},
        {QStringLiteral("subtotal"), subtotal},
    };
}

CartService::CartService(QObject *parent) : QObject(parent) {}

CartService &CartService::instance() {
    return AppServices::current().cart();
}

int CartService::totalItems() const {
    int total = 0;
    for (const CartItem &item : lines)
        total += item.quantity;
    return total;
}

double CartService::subtotalAmount() const {
    double subtotal = 0;
    for (const CartItem &item : lines)
        subtotal += item.price * item.quantity;
    return subtotal;
}

double CartService::taxAmount() const {
    const double base = subtotalAmount() - discountAmount;
    return base > 0 ? base * (taxRate / 100) : 0;
}

double CartService::totalAmount() const {
    const double total = subtotalAmount() - discountAmount + taxAmount();
    return total < 0 ? 0 : total;
}

void CartService::addToCart(const CartAddition &addition) {
    auto existing = std::find_if(lines.begin(), lines.end(), [&](const CartItem &item) {
        return item.productId == addition.productId && item.productUnitId == addition.productUnitId;
    });
    if (existing != lines.end()) {
        const double needed = existing->quantity * existing->conversionRate + addition.conversionRate;
        if (needed > addition.stock)
            qCInfo(lcCart, "Stok tidak mencukupi");
        else
            existing->quantity += 1;
    } else if (addition.stock > 0) {
        lines.append(CartItem{
            .productId = addition.productId,
            .name = addition.name,
            .price = addition.price,
            .quantity = 1,
            .stock = addition.stock,
            .productUnitId = addition.productUnitId,
            .conversionRate = addition.conversionRate,
            .unitName = addition.unitName,
            .availableUnits = addition.availableUnits,
            .basePrice = addition.basePrice,
        });
    }
    emit changed();
}

qsizetype CartService::firstLineOf(qint64 productId) const {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).productId == productId)
            return i;
    }
    return -1;
}

void CartService::decreaseQuantity(qint64 productId) {
    const qsizetype index = firstLineOf(productId);
    if (index < 0)
        return;
    if (lines.at(index).quantity < 2)
        lines.removeAt(index);
    else
        lines[index].quantity -= 1;
    emit changed();
}

void CartService::removeItem(qint64 productId) {
    lines.removeIf([productId](const CartItem &item) { return item.productId == productId; });
    emit changed();
}

void CartService::updateUnit(qint64 productId, qint64 unitId, const QString &unitName, double conversionRate,
                             double basePrice) {
    const qsizetype index = firstLineOf(productId);
    if (index < 0)
        return;
    CartItem &item = lines[index];
    item.productUnitId = unitId;
    item.conversionRate = conversionRate;
    item.unitName = unitName;
    item.price = basePrice * conversionRate;
    if (item.quantity * conversionRate > item.stock)
        item.quantity = 1;
    emit changed();
}

void CartService::clear() {
    lines.clear();
    discountAmount = 0;
    taxRate = 0;
    emit changed();
}

void CartService::setDiscount(double amount) {
    discountAmount = amount;
    emit changed();
}

void CartService::setTaxPercentage(double percentage) {
    taxRate = percentage;
    emit changed();
}

void CartService::holdCart(const QString &label) {
    if (lines.isEmpty())
        return;
    const QDateTime now = clock();
    held.append(HeldCart{
        .label = label.isEmpty() ? QStringLiteral("Pesanan ") + DateFormat::hoursMinutes(now) : label,
        .items = lines,
        .discount = discountAmount,
        .tax = taxRate,
        .timestamp = now,
    });
    lines.clear();
    discountAmount = 0;
    taxRate = 0;
    emit changed();
}

bool CartService::restoreHeldCart(int index) {
    if (index < 0 || index >= held.size() || !lines.isEmpty())
        return false;
    HeldCart record = held.takeAt(index);
    lines = std::move(record.items);
    discountAmount = record.discount;
    taxRate = record.tax;
    emit changed();
    return true;
}

QVariantList CartService::itemsForQml() const {
    QVariantList list;
    list.reserve(lines.size());
    for (const CartItem &item : lines)
        list.append(item.toVariantMap());
    return list;
}

QVariantList CartService::heldCartsForQml() const {
    QVariantList list;
    list.reserve(held.size());
    for (const HeldCart &record : held)
        list.append(record.toVariantMap());
    return list;
}
