#pragma once

#include "core/util/result.h"
#include "services/db/sqlite_db.h"
#include "services/local_crypto.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <cstdint>

class AppDirectories;
class SecureStorage;

/// The file "pos_offline.db" in the per-user application data directory, its schema and the key of its
/// encrypted fields. It is opened on first use and kept open; a file written by a newer version of the
/// application is left untouched and reported as an error.
class LocalDatabase {
public:
    static constexpr int schemaVersion = 5;
    static constexpr auto fileName = "pos_offline.db";
    /// Every connection to the file waits this long for another instance of the application holding the
    /// write lock for a moment.
    static constexpr auto waitForOtherInstances = "PRAGMA busy_timeout = 3000";

    LocalDatabase(AppDirectories &directories, SecureStorage &secureStorage);

    [[nodiscard]] QString databasePath() const;
    [[nodiscard]] LocalCrypto &crypto() { return fieldCrypto; }
    /// The connection; open it with ensureOpen first.
    [[nodiscard]] SqliteDatabase &sql() { return db; }

    /// Opens the file (creating or upgrading it to the schema version) unless it is open already.
    [[nodiscard]] QCoro::Task<Status> initDb();
    /// The same without waiting: opening never waits, so two first uses that overlap share one connection.
    Status ensureOpen();
    /// A failure of the last statement, after `what`.
    [[nodiscard]] ResultError sqlError(const QString &what) const;

private:
    Status migrate(std::int64_t fromVersion);

    AppDirectories &directories;
    LocalCrypto fieldCrypto;
    SqliteDatabase db;
};
