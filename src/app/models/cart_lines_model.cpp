#include "models/cart_lines_model.h"

CartLinesModel::CartLinesModel(const QList<CartItem> &lines, QObject *parent)
    : QAbstractListModel(parent), lines(lines) {}

int CartLinesModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines.size());
}

QVariant CartLinesModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CartItem &item = lines.at(index.row());
    switch (role) {
    case ProductIdRole:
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
    };
}

void CartLinesModel::lineChanged(int row, const QList<int> &roles) {
    const QModelIndex at = index(row);
    emit dataChanged(at, at, roles);
}
