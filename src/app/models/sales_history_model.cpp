/*
 * Lists sales for the history screen, both those from the queue and others, in the order
 * setEntries receives them. Each call replaces the whole list inside a model reset, and data
 * derives the method kind, the formatted total and the queued flag from the entry on request.
 */
#include "models/sales_history_model.h"

#include "core/util/rupiah.h"

void SalesHistoryModel::setEntries(QList<SaleEntry> entries) {
    beginResetModel();
    rows = std::move(entries);
    endResetModel();
}

int SalesHistoryModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant SalesHistoryModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SaleEntry &sale = rows.at(index.row());
    switch (role) {
    case InvoiceRole:
    case Qt::DisplayRole:
        return sale.invoice;
    case CashierRole:
        return sale.cashier;
    case DateRole:
        return sale.dateText;
    case MethodRole:
        return sale.method;
    // Groups payment methods for the view: "CASH" and "TUNAI" give "cash", "QRIS" gives "qris".
    // The match is case-sensitive, so "cash" in lower case gives "other", and an empty method
    // stays empty.
    case MethodKindRole:
        if (sale.method.isEmpty())
            return QString();
        if (sale.method == QLatin1String("CASH") || sale.method == QLatin1String("TUNAI"))
            return QStringLiteral("cash");
        return sale.method == QLatin1String("QRIS") ? QStringLiteral("qris") : QStringLiteral("other");
    case TotalRole:
        return Rupiah::format(sale.total);
    case StatusRole:
        return sale.status;
    case QueuedRole:
        return sale.source == SaleEntry::Source::Queued;
    default:
        return {};
    }
}

QHash<int, QByteArray> SalesHistoryModel::roleNames() const {
    return {{InvoiceRole, "invoice"}, {CashierRole, "cashier"}, {DateRole, "date"},     {MethodRole, "method"},
            {MethodKindRole, "methodKind"}, {TotalRole, "total"}, {StatusRole, "status"}, {QueuedRole, "queued"}};
}
