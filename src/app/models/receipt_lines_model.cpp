/*
 * Serves receipt lines to views as display strings. setLines swaps the whole list inside a model
 * reset, and data formats a row whenever a role is asked for.
 */
#include "models/receipt_lines_model.h"

#include "core/util/rupiah.h"

void ReceiptLinesModel::setLines(const QList<ReceiptLine> &lines) {
    beginResetModel();
    rows = lines;
    endResetModel();
}

int ReceiptLinesModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant ReceiptLinesModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReceiptLine &line = rows.at(index.row());
    switch (role) {
    case NameRole:
    case Qt::DisplayRole:
        return line.name;
    case QuantityRole:
        return QStringLiteral("%1x").arg(line.quantity);
    case DetailRole:
        // Unit name and price are filled in by one arg() call, so a unit name that itself contains
        // a marker like %3 is left as it is.
        return QStringLiteral("%1 %2 x %3").arg(line.quantity).arg(line.unitName, Rupiah::format(line.price));
    case AmountRole:
        return Rupiah::format(line.totalPrice);
    default:
        return {};
    }
}

QHash<int, QByteArray> ReceiptLinesModel::roleNames() const {
    return {{NameRole, "name"}, {QuantityRole, "quantity"}, {DetailRole, "detail"}, {AmountRole, "amount"}};
}
