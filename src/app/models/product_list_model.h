#pragma once

#include "models/category_style.h"
#include "models/product.h"

#include <QAbstractListModel>
#include <QColor>
#include <QtQml/qqmlregistration.h>
#include <vector>

/// A view over some of the catalogue's products, in the order of their positions: the filtered grid or
/// list, the pinned strip and the best sellers all use it. The products stay with their owner; the model
/// holds their positions only, so a filter over 50 000 products moves integers, not records.
class ProductListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the catalogue")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    /// What a category without a readable colour paints; the view binds it to the theme's primary colour.
    Q_PROPERTY(QColor fallbackColor READ fallbackColor WRITE setFallbackColor NOTIFY fallbackColorChanged)
public:
    enum Role {
        ProductIndexRole = Qt::UserRole + 1, // position in the owner's list, for actions
        ProductIdRole,
        NameRole,        // the display name ("Tanpa Nama" when absent)
        TileNameRole,    // the name on pinned and best-seller tiles ("-" when absent)
        PriceTextRole,   // the price in the Rupiah format
        StockRole,
        StockTextRole,   // "Habis" / "Stok <n>"
        StockLevelRole,  // 0 out, 1 low (1..5), 2 plenty
        CategoryRole,    // the category name, "" without one
        DetailRole,      // sku and category joined by " • "
        IconRole,        // Material icon name
        ColorRole,       // the category colour
        ImageUrlRole,
        PinnedRole,
        AvailableRole,   // stock >= 1
        SoldQuantityRole,
    };
    Q_ENUM(Role)

    /// A view over `products`, which must outlive the model.
    explicit ProductListModel(const std::vector<Product> &products, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Shows these positions; the whole content changes, so views start again at the top.
    void setRows(std::vector<int> positions);
    /// Shows these positions as changes to the rows already shown (the first rows take their new products,
    /// the rest are added or removed), so that a view keeps its delegates and only rebinds them: a keystroke
    /// in the search does not build the visible cards again. Then emits rowsReplaced, for views to return
    /// to the top.
    void updateRows(std::vector<int> positions);
    /// The product at `position` changed (a pin); only its row, if shown, is redrawn.
    void productChanged(int position);
    [[nodiscard]] const std::vector<int> &positions() const { return rows; }
    /// The sold quantities of the best sellers, by row; empty for other lists.
    void setSoldQuantities(std::vector<qint64> sold);

    [[nodiscard]] QColor fallbackColor() const { return fallback; }
    void setFallbackColor(const QColor &color);

signals:
    void countChanged();
    /// updateRows showed other rows.
    void rowsReplaced();
    void fallbackColorChanged();

private:
    const std::vector<Product> &products;
    std::vector<int> rows;
    std::vector<qint64> soldQuantities;
    QColor fallback{0x2563eb};
};
