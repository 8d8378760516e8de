#pragma once

#include "core/ui.h"
#include "models/queued_sale.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>

class LocalDbService;

/// The failed sales shown in the failed-sales dialog, one row each.
class FailedSalesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by FailedSalesController")
public:
    enum Role { ReferenceRole = Qt::UserRole + 1, TitleRole, SubtitleRole };
    struct Row {
        QString reference; // the queue row's reference, used to act on it
        QString title;
        QString subtitle;
    };
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setSales(const QList<QueuedSale> &sales);
    void removeRow(int row);
    [[nodiscard]] const QList<Row> &rows() const { return items; }

private:
    QList<Row> items;
};

/// What the failed-sales dialog did to the queue before it closed: a sale put back to be sent, or deleted.
struct FailedSaleChange {
    enum class Action { Retry, Delete };
    Action action = Action::Retry;
    QString reference;
};

/// The live side of the failed-sales dialog: the list, and the two things a cashier does with a row.
/// Tapping a row puts the sale back in the queue; its bin deletes it. Either answers with the change once
/// the queue has changed; a failure keeps the dialog open and says why.
class FailedSalesController : public DialogController, public AnswersWith<FailedSaleChange> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sync indicator")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString unreadableText READ unreadableText CONSTANT)
    Q_PROPERTY(FailedSalesModel *sales READ sales CONSTANT)
public:
    /// `unreadable`: queued sales this device can no longer read; they are named apart, never listed.
    FailedSalesController(LocalDbService &db, const QList<QueuedSale> &failedSales, int unreadable = 0,
                          QObject *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] static QString emptyText() { return QStringLiteral("Tidak ada transaksi gagal."); }
    [[nodiscard]] bool isBusy() const { return busy; }
    [[nodiscard]] QString errorText() const { return error; }
    /// Why some queued sales can never be sent, and that they are kept; empty when every one can be read.
    [[nodiscard]] QString unreadableText() const;
    [[nodiscard]] FailedSalesModel *sales() { return &model; }

    /// The row was tapped: the sale goes back to "pending".
    Q_INVOKABLE void retry(int row);
    /// The row's delete button: the sale leaves the queue.
    Q_INVOKABLE void remove(int row);

    [[nodiscard]] QCoro::Task<> act(FailedSaleChange::Action action, int row);

signals:
    void changed();

private:
    LocalDbService &db;
    FailedSalesModel model;
    bool busy = false;
    QString error;
    int unreadable = 0;
};
