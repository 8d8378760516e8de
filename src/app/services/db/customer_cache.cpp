/*
 * Caches customers per store as JSON, encrypting each one separately, and finds them again by name
 * or phone. save() writes a list, while saveOffline() makes one customer under a local id and also
 * queues it as pending. Both get the key and encrypt before they begin a transaction, so no
 * co_await suspends inside one. Name and phone lie within the encrypted data, so search() cannot
 * filter in SQL: it loads the store's rows, then decrypts and compares them in memory.
 */
#include "services/db/customer_cache.h"

#include "core/logging.h"
#include "core/util/json_readers.h"
#include "services/db/local_database.h"
#include "services/db/local_rows.h"

using namespace LocalRows;

// --- customers ---

QCoro::Task<Status> CustomerCache::save(Json customers, qint64 storeId) {
    const QString failed = QStringLiteral("Pelanggan tidak dapat disimpan ke cache lokal");
    if (!customers.is_array())
        co_return StorageError{failed + QStringLiteral(": daftar pelanggan tidak valid.")};
    // The pointers refer to elements of `customers`. It is a by-value parameter kept in the
    // coroutine's frame, so they stay valid across the co_await below as long as the list is not
    // changed.
    std::vector<std::pair<QString, const Json *>> withId;
    for (const Json &customer : customers) {
        if (!customer.is_object())
            continue;
        QString id = textOfKey(customer, "id");
        if (!id.isEmpty())
            withId.emplace_back(std::move(id), &customer);
    }
    // A list with no usable id counts as success and touches neither key nor database. Nothing is
    // deleted in this method, so customers cached earlier and absent from the list stay.
    if (withId.empty())
        co_return Status{};
    const auto key = co_await file.crypto().key();
    if (!key)
        co_return StorageError{failed + QStringLiteral(": ") + key.error()};
    // All rows are encrypted before the first write, so one failure here leaves the cache as it
    // was.
    std::vector<std::pair<QString, QByteArray>> rows;
    rows.reserve(withId.size());
    for (const auto &[id, customer] : withId) {
        auto data = LocalCrypto::encryptWith(key.value(), viewOf(jsonText(*customer)));
        if (!data)
            co_return StorageError{failed + QStringLiteral(": ") + data.error()};
        rows.emplace_back(id, std::move(data).value());
    }
    if (const auto open = file.ensureOpen(); !open)
        co_return open;
    SqliteTransaction tx(file.sql());
    if (!tx.begin())
        co_return file.sqlError(failed);
    SqliteStatement insert =
        file.sql().prepare("INSERT OR REPLACE INTO cached_customers (store_id, id, data) VALUES (?, ?, ?)");
    if (!insert.isValid())
        co_return file.sqlError(failed);
    if (!insertRows(insert, storeId, rows))
        co_return file.sqlError(failed);
    if (!tx.commit())
        co_return file.sqlError(failed);
    co_return Status{};
}

QCoro::Task<Result<Json>> CustomerCache::search(QString query, qint64 storeId) {
    if (const auto open = file.ensureOpen(); !open)
        co_return open.failure();
    std::vector<QByteArray> rows;
    // Noted while reading, so that the key is asked for only when some row needs it. The block
    // below ends the statement's life before that wait.
    bool anyEncrypted = false;
    {
        SqliteStatement select = file.sql().prepare("SELECT data FROM cached_customers WHERE store_id = ?");
        if (!select.isValid())
            co_return file.sqlError(QStringLiteral("Cache pelanggan tidak dapat dibaca"));
        select.bind(1, std::int64_t(storeId));
        SqliteStatement::Step step;
        while ((step = select.step()) == SqliteStatement::Step::Row) {
            if (select.isNull(0) || select.textView(0).isEmpty())
                continue;
            rows.push_back(select.text(0));
            anyEncrypted = anyEncrypted || LocalCrypto::isEncrypted(QByteArrayView(rows.back()));
        }
        if (step == SqliteStatement::Step::Error)
            co_return file.sqlError(QStringLiteral("Cache pelanggan tidak dapat dibaca"));
    }
    std::optional<LocalCrypto::Key> key;
    // A missing key does not fail the search: it is logged, encrypted rows are skipped and plain
    // ones are still compared.
    if (anyEncrypted) {
        const auto loaded = co_await file.crypto().key();
        if (loaded)
            key = loaded.value();
        else
            qCWarning(lcDb).noquote() << "customer cache unreadable:" << loaded.error();
    }
    const QString needle = query.toLower();
    Json matches = Json::array();
    for (QByteArray &data : rows) {
        std::optional<Json> customer;
        if (LocalCrypto::isEncrypted(QByteArrayView(data))) {
            if (!key)
                continue;
            const auto plain = LocalCrypto::decryptWith(*key, std::move(data));
            if (plain)
                customer = parseObject(plain.value());
        } else {
            customer = parseObject(data);
        }
        // A row that cannot be decrypted or parsed is passed over, so one bad row does not hide
        // the others.
        if (!customer)
            continue;
        const QString name = textOfKey(*customer, "name").toLower();
        const QString phone = textOfKey(*customer, "phone").toLower();
        // Both sides are in lower case, so "BUDI" finds "Budi". An empty query is contained in
        // every text and therefore matches each readable customer.
        if (!name.contains(needle) && !phone.contains(needle))
            continue;
        matches.push_back(std::move(*customer));
        // Stopping at ten also spares decrypting the remaining rows. The query sets no order, so
        // which ten come back is up to the database.
        if (matches.size() == 10)
            break;
    }
    co_return matches;
}

QCoro::Task<Result<Json>> CustomerCache::saveOffline(std::optional<QString> name,
                                                                   std::optional<QString> phone,
                                                                   std::optional<QString> email,
                                                                   std::optional<QString> address,
                                                                   qint64 storeId) {
    const QString failed = QStringLiteral("Pelanggan offline tidak dapat disimpan");
    const auto key = co_await file.crypto().key();
    if (!key)
        co_return StorageError{failed + QStringLiteral(": ") + key.error()};
    // Two customers made within one microsecond would share an id and the second would replace the first.
    static std::int64_t lastMicros = 0;
    std::int64_t micros = microsecondsNow();
    // Covers a clock that was set back as well: after 1000, a reading of 1000 or 990 both give
    // 1001, hence "local-1001". Nothing suspends between reading and storing lastMicros, so
    // another coroutine on this thread cannot take the same number.
    if (micros <= lastMicros)
        micros = lastMicros + 1;
    lastMicros = micros;
    const QString localId = QStringLiteral("local-%1").arg(micros);
    Json customer = Json::object();
    customer["id"] = localId.toStdString();
    customer["local_id"] = localId.toStdString();
    customer["name"] = optionalText(name);
    customer["phone"] = optionalText(phone);
    customer["email"] = optionalText(email);
    customer["address"] = optionalText(address);
    customer["points"] = 0;
    customer["offline"] = true;
    const auto data = LocalCrypto::encryptWith(key.value(), viewOf(jsonText(customer)));
    if (!data)
        co_return StorageError{failed + QStringLiteral(": ") + data.error()};
    if (const auto open = file.ensureOpen(); !open)
        co_return open.failure();
    // Both rows or neither: a customer reported as saved must be found by the next search.
    SqliteTransaction tx(file.sql());
    if (!tx.begin())
        co_return file.sqlError(failed);
    SqliteStatement cached =
        file.sql().prepare("INSERT OR REPLACE INTO cached_customers (store_id, id, data) VALUES (?, ?, ?)");
    if (!cached.isValid())
        co_return file.sqlError(failed);
    cached.bind(1, std::int64_t(storeId));
    cached.bind(2, localId);
    // The same encrypted bytes go into both tables, so the queued payload equals the cached
    // customer.
    cached.bind(3, QByteArrayView(data.value()));
    if (!cached.run())
        co_return file.sqlError(failed);
    SqliteStatement pending =
        file.sql().prepare("INSERT OR REPLACE INTO pending_customers "
                   "(local_id, payload, created_at, status, store_id) VALUES (?, ?, ?, ?, ?)");
    if (!pending.isValid())
        co_return file.sqlError(failed);
    pending.bind(1, localId);
    pending.bind(2, QByteArrayView(data.value()));
    // Made from the same number as the id, so the two agree even when it was moved past the clock.
    pending.bind(3, localIsoTime(micros));
    pending.bind(4, QByteArrayView("pending"));
    pending.bind(5, std::int64_t(storeId));
    // The commit is tried only if the insert ran. The customer is returned, unencrypted, only once
    // both rows are committed.
    if (!pending.run() || !tx.commit())
        co_return file.sqlError(failed);
    co_return customer;
}
