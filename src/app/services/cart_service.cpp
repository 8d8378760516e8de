/*
 * Keeps the lines of the current sale and the carts put aside, and applies the stock, unit and
 * merge rules to them. Rows are inserted and removed in callbacks run through the row models,
 * while a change inside a line is made first and then reported with its roles. `changed` follows
 * once lines, discount and tax rate all have their new values, so a listener reads finished
 * amounts. Those amounts are not stored: CartAmounts works them out from the current state on each
 * call.
 */
#include "services/cart_service.h"

#include "core/logging.h"
#include "core/util/date_format.h"
#include "core/util/json_readers.h"

#include <QJsonDocument>
#include <algorithm>
#include <limits>

namespace {

// A plain cast would wrap a number too large for int: 3000000000 becomes 2147483647 here instead
// of a negative stock.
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

    // Only an array replaces the default empty list. With "units" missing or of another type the
    // addition keeps no unit id, a rate of 1 and "pcs".
    if (const Json *units = JsonRead::member(product, "units"); units && units->is_array())
        addition.availableUnits = *units;
    // Points into addition.availableUnits, so that array must not change until the unit's fields
    // have been read below.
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

CartService::CartService(QObject *parent) : QObject(parent) {}

int CartService::totalItems() const {
    return CartAmounts::itemCount(lines);
}

double CartService::subtotalAmount() const {
    return CartAmounts::subtotal(lines);
}

double CartService::taxAmount() const {
    return CartAmounts::tax(subtotalAmount(), discountAmount, taxRate);
}

double CartService::totalAmount() const {
    return CartAmounts::total(subtotalAmount(), discountAmount, taxRate);
}

bool CartService::addToCart(const CartAddition &addition) {
    bool added = false;
    auto existing = std::find_if(lines.begin(), lines.end(), [&](const CartItem &item) {
        return item.productId == addition.productId && item.productUnitId == addition.productUnitId;
    });
    if (existing != lines.end()) {
        // Stock is compared after conversion by the rate: 2 on the line at rate 12 and one more
        // need 2 × 12 + 12 = 36, so a stock of 35 refuses and 36 is enough. The stock comes from
        // the addition, not from the figure kept on the line.
        const double needed = existing->quantity * existing->conversionRate + addition.conversionRate;
        if (needed > addition.stock) {
            qCInfo(lcCart, "Stok tidak mencukupi");
        } else {
            existing->quantity += 1;
            added = true;
            lineRows->lineChanged(int(existing - lines.begin()),
                                  {CartLinesModel::QuantityRole, CartLinesModel::LineTotalRole});
        }
    } else if (addition.stock > 0) {
        // Taken before the append, when the line count is still the row number the new line will
        // get.
        const int row = lineCount();
        lineRows->insertLines(row, row, [&] {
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
        });
        added = true;
    }
    emit changed();
    return added;
}

// The -1 for an unknown product needs no check in decreaseQuantity and updateUnit: the row methods
// they call ignore a negative row.
qsizetype CartService::firstLineOf(qint64 productId) const {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).productId == productId)
            return i;
    }
    return -1;
}

void CartService::decreaseQuantity(qint64 productId) {
    decreaseLine(int(firstLineOf(productId)));
}

void CartService::decreaseLine(int row) {
    if (row < 0 || row >= lineCount())
        return;
    // Removing at anything below 2 means a quantity never reaches 0 on a line that stays.
    if (lines.at(row).quantity < 2) {
        lineRows->removeLines(row, row, [&] { lines.removeAt(row); });
    } else {
        lines[row].quantity -= 1;
        lineRows->lineChanged(row, {CartLinesModel::QuantityRole, CartLinesModel::LineTotalRole});
    }
    emit changed();
}

bool CartService::increaseLine(int row) {
    if (row < 0 || row >= lineCount())
        return false;
    // The stock rule of addToCart, for this line itself: after a unit change two lines may share a
    // product and unit, and a merge would grow the other one.
    CartItem &line = lines[row];
    bool added = false;
    // No fresh product record is at hand here, so the limit is the stock stored on the line.
    if (line.quantity * line.conversionRate + line.conversionRate > line.stock) {
        qCInfo(lcCart, "Stok tidak mencukupi");
    } else {
        line.quantity += 1;
        added = true;
        lineRows->lineChanged(row, {CartLinesModel::QuantityRole, CartLinesModel::LineTotalRole});
    }
    emit changed();
    return added;
}

std::optional<CartItem> CartService::lineAt(int row) const {
    if (row < 0 || row >= lineCount())
        return std::nullopt;
    return lines.at(row);
}

void CartService::removeItem(qint64 productId) {
    // From the back, one run of neighbouring lines at a time, so the rows before a run keep their numbers.
    for (int last = lineCount() - 1; last >= 0; --last) {
        if (lines.at(last).productId != productId)
            continue;
        // Widens the run downwards from its last row. With products 7, 7, 3, 7 and 7 to be
        // removed, row 3 goes first, then rows 0 to 1 in one removal.
        int first = last;
        while (first > 0 && lines.at(first - 1).productId == productId)
            --first;
        lineRows->removeLines(first, last, [&] { lines.remove(first, last - first + 1); });
        // The loop's own decrement then goes on with the row just before the removed run.
        last = first;
    }
    emit changed();
}

void CartService::removeLine(int row) {
    if (row < 0 || row >= lineCount())
        return;
    lineRows->removeLines(row, row, [&] { lines.removeAt(row); });
    emit changed();
}

void CartService::updateUnit(qint64 productId, qint64 unitId, const QString &unitName, double conversionRate,
                             double basePrice) {
    updateLineUnit(int(firstLineOf(productId)), unitId, unitName, conversionRate, basePrice);
}

void CartService::updateLineUnit(int row, qint64 unitId, const QString &unitName, double conversionRate,
                                 double basePrice) {
    if (row < 0 || row >= lineCount())
        return;
    CartItem &item = lines[row];
    item.productUnitId = unitId;
    item.conversionRate = conversionRate;
    item.unitName = unitName;
    // The price is for one chosen unit: a base price of 2500 at rate 12 gives 30000.
    item.price = basePrice * conversionRate;
    QList<int> roles{CartLinesModel::ProductUnitIdRole, CartLinesModel::ConversionRateRole,
                     CartLinesModel::UnitNameRole, CartLinesModel::PriceRole, CartLinesModel::LineTotalRole};
    // A quantity of 3 moved to rate 12 needs 36, so with a stock of 30 it drops to 1. A line
    // already at 1 is left out, as its quantity would not change and need not be reported.
    if (item.quantity * conversionRate > item.stock && item.quantity != 1) {
        item.quantity = 1;
        roles.append(CartLinesModel::QuantityRole);
    }
    lineRows->lineChanged(row, roles);
    emit changed();
}

void CartService::clear() {
    clearLines();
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

void CartService::holdCart(const QString &label, HeldCart::Buyer buyer) {
    if (lines.isEmpty())
        return;
    // Read once, so the time in a default label and the timestamp come from the same moment.
    const QDateTime now = clock();
    const int heldRow = int(held.size());
    heldRows->insertCarts(heldRow, heldRow, [&] {
        held.append(HeldCart{
            .label = label.isEmpty() ? QStringLiteral("Pesanan ") + DateFormat::hoursMinutes(now) : label,
            .items = lines,
            .discount = discountAmount,
            .tax = taxRate,
            .timestamp = now,
            .buyer = std::move(buyer),
        });
    });
    // Must come after the append above, which copies the lines into the held cart.
    clearLines();
    discountAmount = 0;
    taxRate = 0;
    emit changed();
}

bool CartService::restoreHeldCart(int index, HeldCart::Buyer *buyer) {
    if (index < 0 || index >= held.size() || !lines.isEmpty())
        return false;
    HeldCart record;
    // The record is taken out while the model removes its row, and kept here to fill the cart
    // from.
    heldRows->removeCarts(index, index, [&] { record = held.takeAt(index); });
    // The cart is empty here, so its lines come back as inserted rows rather than a reset.
    if (!record.items.isEmpty())
        lineRows->insertLines(0, int(record.items.size()) - 1, [&] { lines = std::move(record.items); });
    discountAmount = record.discount;
    taxRate = record.tax;
    // Written only on success, so after a refusal the caller's buyer is as it was. It is filled
    // before `changed` goes out.
    if (buyer)
        *buyer = std::move(record.buyer);
    emit changed();
    return true;
}

// Gives the first match, so of two carts held with the same time and label the earlier row is
// found.
int CartService::heldRowOf(const HeldCart &wanted) const {
    for (int i = 0; i < heldCount(); ++i)
        if (held.at(i).timestamp == wanted.timestamp && held.at(i).label == wanted.label)
            return i;
    return -1;
}

bool CartService::deleteHeldCart(int index) {
    if (index < 0 || index >= held.size())
        return false;
    heldRows->removeCarts(index, index, [&] { held.removeAt(index); });
    emit changed();
    return true;
}

// Leaves `changed` to clear() and holdCart(), which emit it once discount and tax are reset too.
// An empty list is skipped because its last row would be -1, which is no range to remove.
void CartService::clearLines() {
    if (!lines.isEmpty())
        lineRows->removeLines(0, lineCount() - 1, [&] { lines.clear(); });
}
