#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The cash dialog's suggested amounts, one chip each: its label ("Uang Pas" for the exact amount, else
/// the amount without "Rp "), the digits it puts into the field, and whether it is the exact amount.
class CashChipsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cash dialog")
public:
    enum Role { LabelRole = Qt::UserRole + 1, DigitsRole, ExactRole };
    struct Chip {
        QString label;
        QString digits;
        bool exact = false;
    };

    using QAbstractListModel::QAbstractListModel;
    void setChips(QList<Chip> chips);
    [[nodiscard]] const QList<Chip> &chips() const { return rows; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Chip> rows;
};
