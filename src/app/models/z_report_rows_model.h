#pragma once

#include "models/z_report_summary.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The Z-report card's rows in order: opened and closed, the opening balance, the sales and their count,
/// the expected and the counted cash, and the difference coloured by whether it is zero.
class ZReportRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rows come with the Z-report")
public:
    enum class Tone { Plain, Success, Danger };
    Q_ENUM(Tone)
    enum Role { LabelRole = Qt::UserRole + 1, ValueRole, StrongRole, ToneRole, DividerBeforeRole };
    Q_ENUM(Role)

    struct Row {
        QString label;
        QString value;
        bool strong = false;
        Tone tone = Tone::Plain;
        bool dividerBefore = false; // a rule above the row
    };

    using QAbstractListModel::QAbstractListModel;

    /// Replaces every row with those of `summary`.
    void setSummary(const ZReportSummary &summary);
    [[nodiscard]] const QList<Row> &rows() const { return list; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> list;
};
