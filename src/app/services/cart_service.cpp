#include "services/cart_service.h"

#include "core/util/date_format.h"
#include "core/util/rupiah.h"
#include "main/app_services.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcCart, "kasir.cart")

using Json = nlohmann::ordered_json;

namespace {

// An id as the server may send it: a whole JSON number, or a text of digits.
std::optional<qint64> readId(const Json &value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 id = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    }
    return std::nullopt;
}

// The text form of a value; none for an absent or null value.
std::optional<QString> readText(const Json &record, const char *key) {
    const auto it = record.find(key);
    if (it == record.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

Json member(const Json &record, const char *key) {
    const auto it = record.find(key);
    return it == record.end() ? Json() : *it;
}

int truncateToInt(double value) {
    const double whole = std::trunc(value);
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

} // namespace

std::optional<CartAddition> CartAddition::fromProduct(const Json &product) {
    if (!product.is_object())
        return std::nullopt;
    const auto id = readId(member(product, "id"));
    if (!id)
        return std::nullopt;

    CartAddition addition;
    addition.productId = *id;
    addition.name = readText(product, "name").value_or(QStringLiteral("Tanpa Nama"));
    addition.price = Rupiah::readNumber(member(product, "selling_price")).value_or(0);
    addition.basePrice = addition.price;
    addition.stock = truncateToInt(Rupiah::readNumber(member(product, "stock_quantity")).value_or(0));

    const Json units = member(product, "units");
    if (units.is_array())
        addition.availableUnits = units;
    const Json *defaultUnit = nullptr;
    for (const Json &unit : addition.availableUnits) {
        if (unit.is_object() && member(unit, "is_base") == Json(true)) {
            defaultUnit = &unit;
            break;
        }
    }
    if (!defaultUnit && !addition.availableUnits.empty() && addition.availableUnits.front().is_object())
        defaultUnit = &addition.availableUnits.front();
    if (defaultUnit) {
        addition.productUnitId = readId(member(*defaultUnit, "id"));
        addition.conversionRate = Rupiah::readNumber(member(*defaultUnit, "conversion_rate")).value_or(1);
        addition.unitName = readText(*defaultUnit, "abbreviation").value_or(QStringLiteral("pcs"));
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
