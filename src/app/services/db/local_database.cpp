/*
 * Opens the local SQLite file on first use and brings its schema up to date before other code uses
 * the connection. ensureOpen reads the version number stored in the file and compares it with
 * schemaVersion: an older file goes through migrate, which runs the statements chosen by
 * upgradeSteps, and a newer one is refused. When the version cannot be read, is too new or cannot
 * be upgraded, the connection is closed again, so the next call repeats every check instead of
 * finding a half-prepared database open.
 */
#include "services/db/local_database.h"

#include "core/logging.h"
#include "platform/os_services.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace {
// The schema of version 5, table by table, as a new file gets it.
constexpr const char *createPendingSales =
    "CREATE TABLE pending_sales (id INTEGER PRIMARY KEY AUTOINCREMENT, client_reference_id TEXT UNIQUE, "
    "payload TEXT, created_at TEXT, status TEXT DEFAULT 'pending', last_error TEXT, store_id INTEGER)";
// Also run by the upgrade to version 4, so an edit here changes what older files get as well as
// new ones.
constexpr const char *createCachedProducts =
    "CREATE TABLE cached_products (store_id INTEGER NOT NULL, id INTEGER NOT NULL, data TEXT, "
    "PRIMARY KEY(store_id, id))";
constexpr const char *createCachedCustomers =
    "CREATE TABLE cached_customers (store_id INTEGER NOT NULL, id TEXT NOT NULL, data TEXT, "
    "PRIMARY KEY(store_id, id))";
constexpr const char *createPendingCustomers =
    "CREATE TABLE pending_customers (local_id TEXT PRIMARY KEY, payload TEXT, created_at TEXT, "
    "status TEXT DEFAULT 'pending', store_id INTEGER)";

// Version 0 is what SQLite reports for a file that never had one set, so it gets the final tables
// directly. Other versions fall through every later step in order: from 3, the blocks for 4 and 5
// run, giving five statements.
std::vector<const char *> upgradeSteps(std::int64_t from) {
    if (from == 0)
        return {createPendingSales, createCachedProducts, createCachedCustomers, createPendingCustomers};
    std::vector<const char *> steps;
    if (from < 2)
        steps.push_back("CREATE TABLE cached_products (id INTEGER PRIMARY KEY, data TEXT)");
    if (from < 3) {
        // SQLite gives existing rows the column default, so sales already queued become 'pending'.
        steps.push_back("ALTER TABLE pending_sales ADD COLUMN status TEXT DEFAULT 'pending'");
        steps.push_back("ALTER TABLE pending_sales ADD COLUMN last_error TEXT");
    }
    if (from < 4) {
        steps.push_back("ALTER TABLE pending_sales ADD COLUMN store_id INTEGER");
        // The old table is keyed by id alone and SQLite cannot alter a primary key, so the table
        // is rebuilt and its cached rows are dropped.
        steps.push_back("DROP TABLE IF EXISTS cached_products");
        steps.push_back(createCachedProducts);
    }
    if (from < 5) {
        steps.push_back(createCachedCustomers);
        steps.push_back(createPendingCustomers);
    }
    return steps;
}

} // namespace

LocalDatabase::LocalDatabase(AppDirectories &directories, SecureStorage &secureStorage)
    : directories(directories), fieldCrypto(secureStorage) {}

QString LocalDatabase::databasePath() const {
    return QDir(directories.applicationSupport()).filePath(QString::fromLatin1(fileName));
}

ResultError LocalDatabase::sqlError(const QString &what) const {
    return StorageError{QStringLiteral("%1: %2").arg(what, db.errorText())};
}

QCoro::Task<Status> LocalDatabase::initDb() {
    co_return ensureOpen();
}

Status LocalDatabase::ensureOpen() {
    // Opening never waits, so two first uses that overlap still end with one connection.
    if (db.isOpen())
        return {};
    const QString path = databasePath();
    // SQLite creates a missing file but not the directories above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!db.open(path))
        return StorageError{
            QStringLiteral("Database lokal tidak dapat dibuka (%1): %2").arg(path, db.errorText())};
    (void)db.exec(waitForOtherInstances);
    // Deleted and replaced rows (old plain-text rows, dropped tables) must not linger in free pages.
    (void)db.exec("PRAGMA secure_delete = ON");
    const auto version = db.queryInt("PRAGMA user_version");
    if (!version) {
        // The error text is taken before close, while the connection still holds the failure.
        const StorageError error{
            QStringLiteral("Database lokal tidak dapat dibaca (%1): %2").arg(path, db.errorText())};
        db.close();
        return error;
    }
    if (*version > schemaVersion) {
        db.close();
        qCWarning(lcDb) << "local database has schema version" << *version << "- newer than" << schemaVersion
                        << "; left untouched";
        return StorageError{
            QStringLiteral("Database lokal dibuat oleh versi aplikasi yang lebih baru (skema versi %1; "
                           "aplikasi ini memakai versi %2). Database tidak diubah; perbarui aplikasi "
                           "untuk memakai data offline.")
                .arg(*version)
                .arg(schemaVersion)};
    }
    if (*version < schemaVersion) {
        const Status migrated = migrate(*version);
        if (!migrated) {
            db.close();
            return migrated;
        }
    }
    return {};
}

Status LocalDatabase::migrate(std::int64_t fromVersion) {
    // All steps and the new version in one transaction: a failed upgrade leaves the file as it was.
    SqliteTransaction tx(db);
    if (!tx.begin())
        return sqlError(QStringLiteral("Database lokal tidak dapat diperbarui"));
    // Read again under the write lock: another instance may have upgraded the file meanwhile.
    const auto version = db.queryInt("PRAGMA user_version");
    if (!version)
        return sqlError(QStringLiteral("Database lokal tidak dapat dibaca"));
    // If two instances both saw version 0, the second gets the lock after the first commits, reads
    // 5 here and returns below without repeating the CREATE TABLE statements, which would fail.
    if (*version != fromVersion)
        fromVersion = *version;
    if (fromVersion >= schemaVersion)
        return {};
    for (const char *sql : upgradeSteps(fromVersion)) {
        if (!db.exec(sql))
            return sqlError(QStringLiteral("Pembaruan database lokal dari versi %1 gagal").arg(fromVersion));
    }
    if (!db.exec("PRAGMA user_version = 5") || !tx.commit())
        return sqlError(QStringLiteral("Pembaruan database lokal dari versi %1 gagal").arg(fromVersion));
    if (fromVersion == 0)
        qCInfo(lcDb) << "local database created at version" << schemaVersion;
    else
        qCInfo(lcDb) << "local database upgraded from version" << fromVersion << "to" << schemaVersion;
    return {};
}
