/*
 * Holds a list of chips and hands out the fields of each by role. setChips() swaps the whole list
 * inside a model reset, so views rebuild their rows and no single row change is reported.
 */
#include "models/cash_chips_model.h"

void CashChipsModel::setChips(QList<Chip> chips) {
    beginResetModel();
    rows = std::move(chips);
    endResetModel();
}

int CashChipsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant CashChipsModel::data(const QModelIndex &index, int role) const {
    // An index kept from before a reset may lie past the end of a shorter list.
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const Chip &chip = rows.at(index.row());
    switch (role) {
    case LabelRole:
    case Qt::DisplayRole:
        return chip.label;
    case DigitsRole:
        return chip.digits;
    case ExactRole:
        return chip.exact;
    default:
        return {};
    }
}

QHash<int, QByteArray> CashChipsModel::roleNames() const {
    return {{LabelRole, "label"}, {DigitsRole, "digits"}, {ExactRole, "exact"}};
}
