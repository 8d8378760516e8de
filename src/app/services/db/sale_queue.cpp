/*
 * Stores sales in the pending_sales table with an encrypted payload, and reads, counts, re-queues
 * and deletes them there. Reading has two stages: salesWithStatus copies the matching rows out of
 * SQLite, then readPayloads waits for the key and turns the stored payloads into sales. Changes to
 * a row by its reference share runOnReference. Waiting for the key can suspend a coroutine, so
 * ensureOpen is called after that wait and before the SQL that depends on it. The connection's
 * change count belongs to its latest write, so it is read with no wait in between; it decides
 * whether becamePending goes up.
 */
#include "services/db/sale_queue.h"

#include "core/logging.h"
#include "services/db/local_database.h"
#include "services/db/local_rows.h"

#include <algorithm>

using namespace LocalRows;

// --- queued sales ---

QCoro::Task<Status> SaleQueue::add(QString reference, Json body, std::optional<SaleReceipt> receipt,
                                   qint64 storeId) {
    const QString failed = QStringLiteral("Transaksi offline tidak dapat disimpan");
    // The key comes first because this is the one wait in the function: everything from ensureOpen
    // to changes() below then runs without another operation getting in between. Without a key the
    // sale is refused rather than stored in plain text.
    const auto key = co_await file.crypto().key();
    if (!key)
        co_return StorageError{failed + QStringLiteral(": ") + key.error()};
    const auto data = LocalCrypto::encryptWith(key.value(), viewOf(QueuedSale::payloadText(body, receipt)));
    if (!data)
        co_return StorageError{failed + QStringLiteral(": ") + data.error()};
    if (const auto open = file.ensureOpen(); !open)
        co_return StorageError{failed + QStringLiteral(". ") + open.error()};
    // OR IGNORE turns a conflict with an existing row into a successful statement that inserts
    // nothing, so queuing the same reference twice reports success and leaves the first payload
    // and status alone.
    SqliteStatement insert = file.sql().prepare("INSERT OR IGNORE INTO pending_sales "
                                        "(client_reference_id, payload, created_at, status, store_id) "
                                        "VALUES (?, ?, ?, ?, ?)");
    if (!insert.isValid())
        co_return file.sqlError(failed);
    insert.bind(1, reference);
    insert.bind(2, QByteArrayView(data.value()));
    insert.bind(3, localIsoTime(microsecondsNow()));
    insert.bind(4, QByteArrayView("pending"));
    insert.bind(5, std::int64_t(storeId));
    if (!insert.run())
        co_return file.sqlError(failed);
    // An ignored insert reports 0 changed rows. The counter then stays put, because no new sale
    // began to wait.
    if (file.sql().changes() > 0)
        ++becamePending;
    co_return Status{};
}

QCoro::Task<Result<QList<QueuedSale>>> SaleQueue::pending(qint64 storeId) {
    // The status is passed on as a bare pointer that the coroutine keeps across its waits. That
    // works because a string literal lives as long as the program; a pointer into a temporary
    // string would dangle.
    return salesWithStatus("pending", storeId);
}

QCoro::Task<Result<QList<QueuedSale>>> SaleQueue::failed(qint64 storeId) {
    return salesWithStatus("failed", storeId);
}

QCoro::Task<Result<QList<QueuedSale>>> SaleQueue::salesWithStatus(const char *status, qint64 storeId) {
    const QString failed = QStringLiteral("Antrean transaksi offline tidak dapat dibaca");
    if (const auto open = file.ensureOpen(); !open)
        co_return StorageError{failed + QStringLiteral(". ") + open.error()};
    // Rows are collected here first, so that no select is open on the table while readPayloads
    // waits for the key or updates those same rows. The inner block finalises the statement at its
    // closing brace.
    std::vector<StoredSale> rows;
    {
        SqliteStatement select = file.sql().prepare(
            "SELECT id, client_reference_id, payload, created_at, status, last_error, store_id "
            "FROM pending_sales WHERE status = ? AND store_id = ? ORDER BY id ASC");
        if (!select.isValid())
            co_return file.sqlError(failed);
        select.bind(1, QByteArrayView(status));
        select.bind(2, std::int64_t(storeId));
        // NULL becomes a null QString. The value is converted to a QString of its own at once,
        // since the bytes behind textView are gone after the next step.
        const auto text = [&select](int column) {
            return select.isNull(column) ? QString() : QString::fromUtf8(select.textView(column));
        };
        SqliteStatement::Step step;
        while ((step = select.step()) == SqliteStatement::Step::Row) {
            StoredSale row;
            row.sale.rowId = select.int64(0);
            row.sale.reference = text(1);
            row.payload = select.isNull(2) ? QByteArray() : select.text(2);
            row.sale.createdAt = text(3);
            row.sale.state = select.textView(4) == "failed" ? QueuedSale::State::Failed : QueuedSale::State::Pending;
            row.sale.lastError = text(5);
            row.sale.storeId = select.int64(6);
            rows.push_back(std::move(row));
        }
        // The loop ends on Done as well as on Error. Without this check a read that broke off
        // halfway would pass for a complete, shorter queue.
        if (step == SqliteStatement::Step::Error)
            co_return file.sqlError(failed);
    }
    co_return co_await readPayloads(std::move(rows));
}

QCoro::Task<Result<QList<QueuedSale>>> SaleQueue::readPayloads(std::vector<StoredSale> rows) {
    QList<QueuedSale> sales;
    sales.reserve(qsizetype(rows.size()));
    // When no row has a payload, the list is returned without asking for the key, so such a queue
    // stays readable even if the key storage is not.
    const bool anyPayload =
        std::any_of(rows.begin(), rows.end(), [](const StoredSale &row) { return !row.payload.isEmpty(); });
    if (!anyPayload) {
        for (StoredSale &row : rows)
            sales.append(std::move(row.sale));
        co_return sales;
    }
    // A missing key is not an error yet: encrypted rows are still handed out without a body, and
    // only a plain row, which has to be encrypted, makes the call fail further down.
    const auto key = co_await file.crypto().key();
    // The database is checked again because the wait for the key gave other code a chance to run
    // since the rows were selected.
    if (const auto open = file.ensureOpen(); !open)
        co_return open.failure();
    for (StoredSale &row : rows) {
        QueuedSale &sale = row.sale;
        if (row.payload.isEmpty()) {
            sales.append(std::move(sale));
            continue;
        }
        // decryptJsonWith leaves out the UTF-8 check that decryptWith adds. A failed decryption is
        // swallowed here, so one bad row does not hide the rest of the queue.
        if (LocalCrypto::isEncrypted(row.payload)) {
            // An unreadable body is handed out as none; the row itself stays as it is.
            const auto plain = key ? LocalCrypto::decryptJsonWith(key.value(), row.payload)
                                   : Result<QByteArray>(key.failure());
            if (plain)
                sale.readPayload(std::string_view(plain.value().constData(), size_t(plain.value().size())));
            sales.append(std::move(sale));
            continue;
        }
        // A row from before encryption: store it encrypted; the sale is read from the plain text.
        const QString failed = QStringLiteral("Transaksi offline lama tidak dapat dienkripsi");
        if (!key)
            co_return StorageError{failed + QStringLiteral(": ") + key.error()};
        const auto encrypted = LocalCrypto::encryptWith(key.value(), row.payload);
        if (!encrypted)
            co_return StorageError{failed + QStringLiteral(": ") + encrypted.error()};
        // The update goes by row id and touches just the payload, so status, error and creation
        // time survive. An error on a later row ends the call without undoing the updates already
        // run; those rows are simply found encrypted next time.
        SqliteStatement update = file.sql().prepare("UPDATE pending_sales SET payload = ? WHERE id = ?");
        if (!update.isValid())
            co_return file.sqlError(failed);
        update.bind(1, QByteArrayView(encrypted.value()));
        update.bind(2, std::int64_t(sale.rowId));
        if (!update.run())
            co_return file.sqlError(failed);
        // row.payload still holds the plain text, since encryptWith returned a new array.
        sale.readPayload(std::string_view(row.payload.constData(), size_t(row.payload.size())));
        sales.append(std::move(sale));
    }
    co_return sales;
}

QCoro::Task<Result<int>> SaleQueue::pendingCount(qint64 storeId) {
    return countWithStatus("pending", storeId);
}

QCoro::Task<Result<int>> SaleQueue::failedCount(qint64 storeId) {
    return countWithStatus("failed", storeId);
}

QCoro::Task<Result<int>> SaleQueue::countWithStatus(const char *status, qint64 storeId) {
    const QString failed = QStringLiteral("Antrean transaksi offline tidak dapat dibaca");
    if (const auto open = file.ensureOpen(); !open)
        co_return StorageError{failed + QStringLiteral(". ") + open.error()};
    SqliteStatement count =
        file.sql().prepare("SELECT COUNT(*) FROM pending_sales WHERE status = ? AND store_id = ?");
    if (!count.isValid())
        co_return file.sqlError(failed);
    count.bind(1, QByteArrayView(status));
    count.bind(2, std::int64_t(storeId));
    // COUNT(*) yields one row even when nothing matches, with the value 0, so any other result of
    // the step is a failure and not an empty queue.
    if (count.step() != SqliteStatement::Step::Row)
        co_return file.sqlError(failed);
    co_return int(count.int64(0));
}

// Runs one UPDATE or DELETE whose last parameter is the reference. It is a plain function, not a
// coroutine, so a caller can read changes() straight afterwards. A reference that matches no row
// still counts as success.
Status SaleQueue::runOnReference(const char *sql, const QString &reference,
                                           const std::optional<QString> &text, const QString &what) {
    if (const auto open = file.ensureOpen(); !open)
        return StorageError{what + QStringLiteral(". ") + open.error()};
    SqliteStatement statement = file.sql().prepare(sql);
    if (!statement.isValid())
        return file.sqlError(what);
    // With a text, as in markFailed, the text is parameter 1 and the reference parameter 2;
    // without one, as in retry and remove, the reference is parameter 1. The SQL passed in must
    // list its placeholders in that order.
    int index = 1;
    if (text)
        statement.bind(index++, *text);
    statement.bind(index, reference);
    if (!statement.run())
        return file.sqlError(what);
    return {};
}

// The counter is left alone, because a sale that leaves the pending state adds nothing to the
// queue being sent.
QCoro::Task<Status> SaleQueue::markFailed(QString reference, QString error) {
    co_return runOnReference(
        "UPDATE pending_sales SET status = 'failed', last_error = ? WHERE client_reference_id = ?", reference,
        error, QStringLiteral("Status transaksi offline tidak dapat diubah"));
}

QCoro::Task<Status> SaleQueue::retry(QString reference) {
    const Status status = runOnReference(
        "UPDATE pending_sales SET status = 'pending', last_error = NULL WHERE client_reference_id = ?",
        reference, std::nullopt, QStringLiteral("Transaksi gagal tidak dapat diantrekan ulang"));
    // The status is tested first: after a failed statement, changes() may still hold the count of
    // an earlier write. SQLite counts matched rows, so a row that was already pending raises the
    // counter too.
    if (status && file.sql().changes() > 0)
        ++becamePending;
    co_return status;
}

QCoro::Task<Status> SaleQueue::remove(QString reference) {
    co_return runOnReference("DELETE FROM pending_sales WHERE client_reference_id = ?", reference,
                             std::nullopt,
                             QStringLiteral("Transaksi offline tidak dapat dihapus dari antrean"));
}
