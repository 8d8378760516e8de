#pragma once

#include "models/receipt_data.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The sold lines of one receipt or sale, fixed once shown: the name, "2x", "2 pcs x Rp 15.000" and the
/// line's amount (its total price).
class ReceiptLinesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The lines come with the receipt")
public:
    enum Role { NameRole = Qt::UserRole + 1, QuantityRole, DetailRole, AmountRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    /// Replaces every line.
    void setLines(const QList<ReceiptLine> &lines);
    [[nodiscard]] const QList<ReceiptLine> &lines() const { return rows; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<ReceiptLine> rows;
};
