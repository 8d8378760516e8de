/*
 * Shows a list of held carts that lives elsewhere to Qt views, one row per cart. Nothing is
 * cached: each call reads the referenced list, so the list has to change between the begin and end
 * calls of insertCarts and removeCarts, or views would keep stale row numbers.
 */
#include "models/held_carts_model.h"

#include "core/util/date_format.h"
#include "core/util/rupiah.h"

HeldCartsModel::HeldCartsModel(const QList<HeldCart> &held, QObject *parent)
    : QAbstractListModel(parent), held(held) {}

int HeldCartsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(held.size());
}

QVariant HeldCartsModel::data(const QModelIndex &index, int role) const {
    // Also rejects a row past the end, so `held.at` below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HeldCart &cart = held.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case LabelRole:
        return cart.label;
    case TimeRole:
        return DateFormat::hoursMinutes(cart.timestamp);
    case TimestampRole:
        return cart.timestamp;
    case ItemCountRole:
        return cart.itemCount();
    case SubtotalRole:
        return cart.subtotal();
    case TotalRole:
        return cart.total();
    case TotalTextRole:
        return Rupiah::format(cart.total());
    default:
        return {};
    }
}

QHash<int, QByteArray> HeldCartsModel::roleNames() const {
    return {
        {LabelRole, "label"},       {TimeRole, "time"},         {TimestampRole, "timestamp"},
        {ItemCountRole, "itemCount"}, {SubtotalRole, "subtotal"}, {TotalRole, "total"},
        {TotalTextRole, "totalText"},
    };
}
