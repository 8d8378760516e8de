#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>

/// Today's sales as the daily report lists them: invoice, time of day and amount, in the server's order.
class RecentSalesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the sales report")
public:
    enum Role { InvoiceRole = Qt::UserRole + 1, TimeRole, TotalRole };
    Q_ENUM(Role)

    struct Row {
        QString invoice; // "-" when absent
        QString time;    // "14:05", the text itself when it does not read, "-" when absent
        QString total;   // Rupiah, "-" when absent or not a number
    };

    using QAbstractListModel::QAbstractListModel;

    /// Replaces the rows with the entries of `sales` that are maps.
    void setSales(const nlohmann::ordered_json &sales);
    [[nodiscard]] const QList<Row> &rows() const { return list; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> list;
};
