#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// One sale as the history lists it: from the server, or queued on this device and not sent yet.
struct SaleEntry {
    enum class Source { Server, Queued };
    Source source = Source::Server;
    int index = 0;        // position in the server's list, or in the queue
    QString invoice;      // "-" when absent
    QString cashier;      // "-" when absent
    QString dateText;     // "5/3/2025 09:07", the server's text when it does not read, "-" when absent
    QString method;       // upper-cased; empty when absent
    double total = 0;
    QString status;       // "", "Menunggu sinkron" or "Gagal sinkron"
    std::optional<qint64> when; // ms since the epoch; none when the date is missing or unreadable
};

/// The sales on screen: the queued ones first, then the server's, in its order. Rows are replaced as a
/// whole when the list or the date chip changes.
class SalesHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the sales history")
public:
    enum Role {
        InvoiceRole = Qt::UserRole + 1,
        CashierRole,
        DateRole,
        MethodRole,
        MethodKindRole, // "cash", "qris", "other", or "" without a method
        TotalRole,
        StatusRole,
        QueuedRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<SaleEntry> entries);
    [[nodiscard]] const QList<SaleEntry> &entries() const { return rows; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<SaleEntry> rows;
};
