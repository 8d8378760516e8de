/*
 * Turns a finished summary into the labelled rows of a card. The texts arrive already formatted,
 * so the model only fixes their order, emphasis, tone and dividers, and data() hands them out by
 * role. Before the first setSummary the list is empty and the view has no rows.
 */
#include "models/z_report_rows_model.h"

void ZReportRowsModel::setSummary(const ZReportSummary &s) {
    beginResetModel();
    // Each row fills label, value, strong, tone and dividerBefore in that order; what is left out
    // keeps the default of Row. A divider therefore has to spell out the two fields before it, as
    // the opening balance does.
    list = {
        {QStringLiteral("Dibuka"), s.openedAt},
        {QStringLiteral("Ditutup"), s.closedAt},
        {QStringLiteral("Modal Awal"), s.openingBalance, false, Tone::Plain, true},
        {QStringLiteral("Penjualan Tunai"), s.cashSales},
        {QStringLiteral("Penjualan Non-Tunai"), s.nonCashSales},
        {QStringLiteral("Jumlah Transaksi"), s.transactionCount},
        {QStringLiteral("Uang Seharusnya"), s.expectedCash, true, Tone::Plain, true},
        {QStringLiteral("Uang Fisik"), s.closingBalance, true},
        {QStringLiteral("Selisih"), s.difference, true, s.differenceIsZero ? Tone::Success : Tone::Danger},
    };
    endResetModel();
}

int ZReportRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list.size());
}

QVariant ZReportRowsModel::data(const QModelIndex &index, int role) const {
    // Refuses an index that is invalid, out of range, from another model or with a parent, so the
    // at() below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = list.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case LabelRole:
        return row.label;
    case ValueRole:
        return row.value;
    case StrongRole:
        return row.strong;
    case ToneRole:
        // Wrapped as the enum itself, so the reader gets a Tone rather than a bare number.
        return QVariant::fromValue(row.tone);
    case DividerBeforeRole:
        return row.dividerBefore;
    default:
        return {};
    }
}

QHash<int, QByteArray> ZReportRowsModel::roleNames() const {
    return {{LabelRole, "label"},
            {ValueRole, "value"},
            {StrongRole, "strong"},
            {ToneRole, "tone"},
            {DividerBeforeRole, "dividerBefore"}};
}
