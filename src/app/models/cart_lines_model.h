#pragma once

#include "models/cart_item.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class CartService;

/// The cart's lines for a list view, one row per line in cart order. The cart owns the lines and reports
/// every change as it happens: a quantity or unit change is a change of that row's values, an added or
/// removed line is an inserted or removed row. A view therefore keeps its delegates and its scroll
/// position when the cashier taps a quantity.
class CartLinesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cart's lines come from the cart")
public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        NameRole,
        UnitNameRole,
        QuantityRole,
        PriceRole,
        LineTotalRole,
        StockRole,
        ProductUnitIdRole,
        ConversionRateRole,
        BasePriceRole,
        AvailableUnitsRole,
        PriceTextRole,
        LineTotalTextRole,
        UnitLabelsRole,
        UnitIndexRole,
        CanIncreaseRole,
        CanDecreaseRole,
    };
    Q_ENUM(Role)

    /// A view over `lines`, which must outlive the model.
    explicit CartLinesModel(const QList<CartItem> &lines, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    /// Ids and amounts are numbers (QML has no 64-bit integers); "productUnitId" is undefined without a
    /// unit; "availableUnits" is a list of maps. For the views: "priceText" and "lineTotalText" in Rupiah,
    /// "unitLabels" one entry per unit ("dus (x12)"), "unitIndex" the chosen one (-1 when none matches),
    /// "canIncrease" while the stock covers one more unit, "canDecrease" while the quantity is above 1.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    friend class CartService;

    // The cart brackets each change of its list with these, so the rows always match the lines.
    template <typename Change> void insertLines(int first, int last, Change change) {
        beginInsertRows(QModelIndex(), first, last);
        change();
        endInsertRows();
    }
    template <typename Change> void removeLines(int first, int last, Change change) {
        beginRemoveRows(QModelIndex(), first, last);
        change();
        endRemoveRows();
    }
    void lineChanged(int row, const QList<int> &roles);

    const QList<CartItem> &lines;
};
