/*
 * Serves product cards to Qt views in two steps: a row picks a position from `rows`, and the
 * position picks a product in the owner's vector. setRows replaces the positions through a model
 * reset, updateRows through row changes that let a view keep its delegates. The model does not
 * watch the products, so whoever changes one in place has to call productChanged.
 */
#include "models/product_list_model.h"

#include "core/util/rupiah.h"

#include <algorithm>

ProductListModel::ProductListModel(const std::vector<Product> &products, QObject *parent)
    : QAbstractListModel(parent), products(products) {}

int ProductListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(rows.size()))
        return {};
    const int position = rows[size_t(index.row())];
    // A position past the end of the owner's list gives an empty value instead of an out-of-range
    // read.
    if (position < 0 || size_t(position) >= products.size())
        return {};
    const Product &p = products[size_t(position)];
    switch (role) {
    case ProductIndexRole:
        return position;
    case ProductIdRole:
        return p.id ? QVariant(*p.id) : QVariant();
    case Qt::DisplayRole:
    case NameRole:
        return p.displayName();
    case TileNameRole:
        return p.name().value_or(QStringLiteral("-"));
    case PriceTextRole:
        return Rupiah::format(p.price);
    case StockRole:
        return p.stock;
    case StockTextRole:
        return stockBadgeText(p.stock);
    case StockLevelRole:
        return int(stockLevel(p.stock));
    case CategoryRole:
        return p.category().value_or(QString());
    case DetailRole: {
        // Joining only the non-empty parts avoids a stray separator: sku "A1" without a category
        // gives "A1".
        QStringList parts;
        if (const QString sku = p.sku(); !sku.isEmpty())
            parts << sku;
        if (const auto category = p.category(); category && !category->isEmpty())
            parts << *category;
        return parts.join(QStringLiteral(" • "));
    }
    case IconRole:
        return categoryIconName(p.categoryIcon());
    case ColorRole: {
        const auto color = p.categoryColor();
        // A missing colour text and an unreadable one both end in the fallback colour.
        const auto argb = color ? categoryArgb(*color) : std::nullopt;
        return argb ? QColor::fromRgba(*argb) : fallback;
    }
    case ImageUrlRole:
        return p.imageUrl();
    case PinnedRole:
        return p.pinned;
    case AvailableRole:
        return p.stock >= 1;
    case SoldQuantityRole:
        // Quantities follow the row, not the product, so new rows need a new list. A row beyond
        // its end reads 0.
        return size_t(index.row()) < soldQuantities.size() ? soldQuantities[size_t(index.row())] : 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductListModel::roleNames() const {
    return {
        {ProductIndexRole, "productIndex"}, {ProductIdRole, "productId"},   {NameRole, "name"},
        {TileNameRole, "tileName"},         {PriceTextRole, "priceText"},   {StockRole, "stock"},
        {StockTextRole, "stockText"},       {StockLevelRole, "stockLevel"}, {CategoryRole, "category"},
        {DetailRole, "detail"},             {IconRole, "categoryIcon"},             {ColorRole, "categoryColor"},
        {ImageUrlRole, "imageUrl"},         {PinnedRole, "pinned"},         {AvailableRole, "available"},
        {SoldQuantityRole, "soldQuantity"},
    };
}

void ProductListModel::setRows(std::vector<int> positions) {
    // Compared before the move below overwrites the old rows.
    const bool countChanges = positions.size() != rows.size();
    beginResetModel();
    rows = std::move(positions);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void ProductListModel::updateRows(std::vector<int> positions) {
    const int before = int(rows.size());
    const int after = int(positions.size());
    // An empty side leaves no shared rows, and index(kept - 1) would be invalid, so this case goes
    // through a reset.
    if (before == 0 || after == 0) {
        setRows(std::move(positions));
        emit rowsReplaced();
        return;
    }
    // The rows both lists have change in place first; then the tail goes or comes, so that every signal
    // describes the rows as they are when it is sent.
    const int kept = std::min(before, after);
    std::copy(positions.begin(), positions.begin() + kept, rows.begin());
    emit dataChanged(index(0), index(kept - 1));
    // Going from 5 rows to 3 updates rows 0 to 2 and removes 3 to 4; going from 3 to 5 updates 0
    // to 2 and inserts 3 to 4.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows.resize(size_t(after));
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        // The first `before` entries equal those already copied, so only the announced tail is
        // new.
        rows = std::move(positions);
        endInsertRows();
    }
    if (after != before)
        emit countChanged();
    emit rowsReplaced();
}

void ProductListModel::productChanged(int position) {
    // The scan goes on after a match, so a position listed twice has both its rows redrawn.
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] == position) {
            const QModelIndex changed = index(int(row));
            emit dataChanged(changed, changed);
        }
    }
}

void ProductListModel::setSoldQuantities(std::vector<qint64> sold) {
    soldQuantities = std::move(sold);
    if (!rows.empty())
        emit dataChanged(index(0), index(int(rows.size()) - 1), {SoldQuantityRole});
}

void ProductListModel::setFallbackColor(const QColor &color) {
    if (color == fallback)
        return;
    fallback = color;
    emit fallbackColorChanged();
    // Rows with a readable colour of their own are announced too, which saves working out which
    // ones use the fallback.
    if (!rows.empty())
        emit dataChanged(index(0), index(int(rows.size()) - 1), {ColorRole});
}
