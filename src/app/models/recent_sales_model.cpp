/*
 * Turns a report's sales array into display strings once, in setSales, so that data only hands out
 * stored text. A value that is not an array gives an empty list, which clears the model.
 */
#include "models/recent_sales_model.h"

#include "core/util/date_format.h"
#include "core/util/json_readers.h"
#include "core/util/rupiah.h"

void RecentSalesModel::setSales(const nlohmann::ordered_json &sales) {
    QList<Row> rows;
    if (sales.is_array()) {
        for (const auto &sale : sales) {
            if (!sale.is_object())
                continue;
            Row row;
            row.invoice = JsonRead::text(sale, "invoice_number").value_or(QStringLiteral("-"));
            const auto created = JsonRead::text(sale, "created_at");
            if (!created) {
                row.time = QStringLiteral("-");
            } else {
                const auto when = DateFormat::parseServerDateTime(*created);
                row.time = when ? DateFormat::hoursMinutes(*when) : *created;
            }
            // A missing amount is passed on as JSON null, leaving its placeholder to formatValue.
            row.total = Rupiah::formatValue(JsonRead::valueOr(sale, "total_amount", nullptr));
            rows.append(row);
        }
    }
    // The rows are complete by now, so the reset covers only the swap and views never see a
    // half-built list.
    beginResetModel();
    list = std::move(rows);
    endResetModel();
}

int RecentSalesModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list.size());
}

QVariant RecentSalesModel::data(const QModelIndex &index, int role) const {
    // Refuses indexes of another model or past the end, which list.at() below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = list.at(index.row());
    switch (role) {
    case InvoiceRole:
    case Qt::DisplayRole:
        return row.invoice;
    case TimeRole:
        return row.time;
    case TotalRole:
        return row.total;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentSalesModel::roleNames() const {
    return {{InvoiceRole, "invoice"}, {TimeRole, "time"}, {TotalRole, "total"}};
}
