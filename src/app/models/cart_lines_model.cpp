/*
 * Presents the cart's own list as rows, through a reference and without a copy. data() works out
 * each value from the line when asked, so nothing here can go stale, but a view learns of a change
 * only through the model's signals. CartService therefore wraps insertions and removals in the
 * header's helpers and reports changed values through lineChanged().
 */
#include "models/cart_lines_model.h"

#include "core/util/rupiah.h"


CartLinesModel::CartLinesModel(const QList<CartItem> &lines, QObject *parent)
    : QAbstractListModel(parent), lines(lines) {}

int CartLinesModel::rowCount(const QModelIndex &parent) const {
    // A flat list: the rows hang under the invalid root index, and a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(lines.size());
}

QVariant CartLinesModel::data(const QModelIndex &index, int role) const {
    // Also turns away a row past the end and an index of another model, so the at() below stays in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CartItem &item = lines.at(index.row());
    switch (role) {
    case ProductIdRole:
        // A double holds whole numbers exactly up to 2^53; a larger id would be rounded.
        return static_cast<double>(item.productId);
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case UnitNameRole:
        return item.unitName;
    case QuantityRole:
        return item.quantity;
    case PriceRole:
        return item.price;
    case LineTotalRole:
        return item.lineTotal();
    case StockRole:
        return item.stock;
    case ProductUnitIdRole:
        return item.productUnitId ? QVariant(static_cast<double>(*item.productUnitId)) : QVariant();
    case ConversionRateRole:
        return item.conversionRate;
    case BasePriceRole:
        return item.basePrice;
    case AvailableUnitsRole:
        return item.availableUnitsForQml();
    case PriceTextRole:
        return Rupiah::format(item.price);
    case LineTotalTextRole:
        return Rupiah::format(item.lineTotal());
    case UnitLabelsRole:
        return item.unitLabels();
    case UnitIndexRole:
        return item.unitIndex();
    case CanIncreaseRole:
        return item.quantity < item.stock;
    case CanDecreaseRole:
        return item.quantity > 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> CartLinesModel::roleNames() const {
    return {
        {ProductIdRole, "productId"},
        {NameRole, "name"},
        {UnitNameRole, "unitName"},
        {QuantityRole, "quantity"},
        {PriceRole, "price"},
        {LineTotalRole, "lineTotal"},
        {StockRole, "stock"},
        {ProductUnitIdRole, "productUnitId"},
        {ConversionRateRole, "conversionRate"},
        {BasePriceRole, "basePrice"},
        {AvailableUnitsRole, "availableUnits"},
        {PriceTextRole, "priceText"},
        {LineTotalTextRole, "lineTotalText"},
        {UnitLabelsRole, "unitLabels"},
        {UnitIndexRole, "unitIndex"},
        {CanIncreaseRole, "canIncrease"},
        {CanDecreaseRole, "canDecrease"},
    };
}

// Call this after the line has its new values, since views read data() again on the signal.
// LineTotalRole is not added here, so a caller that changes price or quantity names it itself. An
// empty list stays empty, which Qt takes as a change of all roles.
void CartLinesModel::lineChanged(int row, const QList<int> &roles) {
    // The view texts and flags follow the values they are made of.
    QList<int> all = roles;
    // Keeps each role single: quantity and price both lead to the line total's text, so a change
    // of the two reports six roles, not seven.
    const auto follow = [&all](int role) {
        if (!all.contains(role))
            all << role;
    };
    if (roles.contains(QuantityRole)) {
        follow(LineTotalTextRole);
        follow(CanIncreaseRole);
        follow(CanDecreaseRole);
    }
    if (roles.contains(PriceRole)) {
        follow(PriceTextRole);
        follow(LineTotalTextRole);
    }
    // Only the index follows the chosen unit; the labels come from the unit records, which stay
    // fixed for the life of the line.
    if (roles.contains(ProductUnitIdRole))
        follow(UnitIndexRole);
    const QModelIndex at = index(row);
    emit dataChanged(at, at, all);
}
