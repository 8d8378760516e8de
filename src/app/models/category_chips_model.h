#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The catalogue's category chips: "Semua Kategori" and then each category in the order the products
/// name them first. Choosing a chip redraws the two chips whose highlight changes.
class CategoryChipsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the catalogue")
public:
    enum Role { NameRole = Qt::UserRole + 1, SelectedRole };
    Q_ENUM(Role)
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setNames(QStringList categories);
    void setSelected(const QString &name);
    [[nodiscard]] const QStringList &names() const { return items; }

private:
    QStringList items;
    QString selected;
};
