/*
 * Lists sales that failed to sync and lets one of them be retried or deleted. The constructor
 * fills the model from the given sales; retry and remove both go through act, which changes the
 * database first and the list only after that succeeds. The `busy` flag spans the database call
 * and admits one action at a time. Success removes the row and answers with the change, while
 * failure stores the error and leaves the row where it was.
 */
#include "dialogs/failed_sales_controller.h"

#include "core/util/json_readers.h"
#include "services/local_db_service.h"

#include <QPointer>

namespace {

// The title of a failed sale: the reference inside its body, else the queue's, else "-".
QString titleOf(const QueuedSale &sale) {
    // The body is optional, so it is tested before being read; a missing or empty reference inside
    // it falls through to the queue's own.
    if (sale.body) {
        const QString inside = JsonRead::textOr(*sale.body, "client_reference_id", QString());
        if (!inside.isEmpty())
            return inside;
    }
    return sale.reference.isEmpty() ? QStringLiteral("-") : sale.reference;
}
} // namespace

int FailedSalesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(items.size()); }

QVariant FailedSalesModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = items.at(index.row());
    switch (role) {
    case ReferenceRole:
        return row.reference;
    case TitleRole:
    case Qt::DisplayRole:
        return row.title;
    case SubtitleRole:
        return row.subtitle;
    default:
        return {};
    }
}

QHash<int, QByteArray> FailedSalesModel::roleNames() const {
    return {{ReferenceRole, "reference"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}};
}

// The row keeps the queue's reference apart from the title, since the two can differ and act needs
// the queue's one to address the sale. A sale with no recorded error gets a general subtitle.
void FailedSalesModel::setSales(const QList<QueuedSale> &sales) {
    beginResetModel();
    items.clear();
    for (const QueuedSale &sale : sales)
        items.append({sale.reference, titleOf(sale),
                      sale.lastError.isEmpty() ? QStringLiteral("Gagal sinkron") : sale.lastError});
    endResetModel();
}

void FailedSalesModel::removeRow(int row) {
    // The range is checked before beginRemoveRows, because views must not be told of a removal
    // that does not take place.
    if (row < 0 || row >= items.size())
        return;
    beginRemoveRows({}, row, row);
    items.removeAt(row);
    endRemoveRows();
}

FailedSalesController::FailedSalesController(LocalDbService &db, const QList<QueuedSale> &failedSales, int unreadable,
                                             QObject *parent)
    : DialogController(parent), AnswersWith(this), db(db), model(this), unreadable(unreadable) {
    model.setSales(failedSales);
}

QString FailedSalesController::unreadableText() const {
    if (unreadable <= 0)
        return {};
    return QStringLiteral("%1 transaksi offline tidak dapat dibaca (datanya rusak, atau kunci database perangkat "
                          "ini hilang dan diganti), jadi tidak dapat dikirim ke server. Transaksi itu tetap "
                          "disimpan di perangkat. Hubungi admin toko.")
        .arg(unreadable);
}

// The count comes from the model, so the title is current only once `changed` has been emitted
// after a removal.
QString FailedSalesController::title() const { return QStringLiteral("Transaksi gagal (%1)").arg(model.rowCount()); }

void FailedSalesController::retry(int row) { (void)act(FailedSaleChange::Action::Retry, row); }

void FailedSalesController::remove(int row) { (void)act(FailedSaleChange::Action::Delete, row); }

QCoro::Task<> FailedSalesController::act(FailedSaleChange::Action action, int row) {
    // The busy test keeps a second tap from starting another change while the first is waiting,
    // which also keeps `row` pointing at the same sale until it is removed below.
    if (busy || row < 0 || row >= model.rowCount())
        co_return;
    QPointer<FailedSalesController> self(this);
    // Copied out of the model because it is needed after the wait and again after the row has been
    // removed.
    const QString reference = model.rows().at(row).reference;
    busy = true;
    error.clear();
    emit changed();
    Status done;
    if (action == FailedSaleChange::Action::Delete)
        done = co_await db.deletePendingSale(reference);
    else
        done = co_await db.retryFailedSale(reference);
    // The dialog may have been destroyed during the database call; the change to the queue then
    // stands, but no member may be touched and no answer is given.
    if (!self)
        co_return;
    busy = false;
    if (!done) {
        error = done.error();
        emit changed();
        co_return;
    }
    // The row goes before `changed` is emitted, so a title that read "(3)" is read again as "(2)".
    model.removeRow(row);
    emit changed();
    answerWith(FailedSaleChange{action, reference});
}
