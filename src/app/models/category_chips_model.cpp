/*
 * Lists category names and marks the selected one. The selection is kept as a name and not as a
 * row, so it outlasts a new list from setNames() and data() finds it by comparison.
 */
#include "models/category_chips_model.h"

int CategoryChipsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(items.size());
}

QVariant CategoryChipsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= items.size())
        return {};
    const QString &name = items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return name;
    case SelectedRole:
        return name == selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryChipsModel::roleNames() const {
    return {{NameRole, "name"}, {SelectedRole, "selected"}};
}

void CategoryChipsModel::setNames(QStringList categories) {
    // An unchanged list causes no reset, so the view keeps its delegates and scroll position.
    if (categories == items)
        return;
    beginResetModel();
    items = std::move(categories);
    endResetModel();
}

void CategoryChipsModel::setSelected(const QString &name) {
    if (name == selected)
        return;
    // Either lookup gives -1 when the name is not in the list, and the loop then skips that row.
    const qsizetype before = items.indexOf(selected);
    const qsizetype after = items.indexOf(name);
    // Changed before the signals go out, because views call data() while handling them.
    selected = name;
    for (const qsizetype row : {before, after}) {
        if (row >= 0)
            emit dataChanged(index(int(row)), index(int(row)), {SelectedRole});
    }
}
