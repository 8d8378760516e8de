#pragma once

#include "models/held_cart.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class CartService;

/// The carts put aside, one row each in the order they were held. Holding a cart adds a row at the end,
/// bringing one back removes its row; the other rows stay as they are.
class HeldCartsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The held carts come from the cart")
public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        TimeRole,
        TimestampRole,
        ItemCountRole,
        SubtotalRole,
        TotalRole,
        TotalTextRole,
    };
    Q_ENUM(Role)

    /// A view over `held`, which must outlive the model.
    explicit HeldCartsModel(const QList<HeldCart> &held, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    /// "time" is the hour of holding as the screens show it ("14:05"); "timestamp" the full date-time;
    /// "totalText" the total in Rupiah.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    friend class CartService;

    template <typename Change> void insertCarts(int first, int last, Change change) {
        beginInsertRows(QModelIndex(), first, last);
        change();
        endInsertRows();
    }
    template <typename Change> void removeCarts(int first, int last, Change change) {
        beginRemoveRows(QModelIndex(), first, last);
        change();
        endRemoveRows();
    }

    const QList<HeldCart> &held;
};
