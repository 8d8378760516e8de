#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The printers the operating system offers, as the printer setup lists them to choose from: the name,
/// what the system says of it, and whether it is the system's default.
class SystemPrintersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the printer setup")
public:
    struct Printer {
        QString name;
        QString description;
        bool isDefault = false;
        bool operator==(const Printer &) const = default;
    };
    enum Role { NameRole = Qt::UserRole + 1, DetailRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    /// Replaces the whole list (a fresh reading of the system).
    void setPrinters(const QList<Printer> &printers);
    [[nodiscard]] const QList<Printer> &printers() const { return rows; }
    [[nodiscard]] bool contains(const QString &name) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Printer> rows;
};
