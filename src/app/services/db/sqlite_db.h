#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

/// One prepared SQLite statement, finalised when destroyed. Values are always bound as parameters.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt) : db(db), stmt(stmt) {}
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    [[nodiscard]] bool isValid() const { return stmt != nullptr; }

    // Parameters are numbered from 1, as in SQL.
    void bindNull(int index);
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    /// UTF-8 text; copied, so the argument may go away before the statement runs.
    void bind(int index, QByteArrayView utf8);
    void bind(int index, const QString &text);
    /// A JSON scalar with its own type (integer, real, text, boolean as 0/1, null; others as their JSON
    /// text).
    void bind(int index, const nlohmann::ordered_json &value);

    enum class Step { Row, Done, Error };
    [[nodiscard]] Step step();
    /// Steps to the end; false on error.
    [[nodiscard]] bool run();
    /// Makes the statement ready to run again with new parameters.
    void reset();

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] QByteArray columnName(int column) const;
    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] std::int64_t int64(int column) const;
    /// The column's UTF-8 bytes, valid until the next step or reset.
    [[nodiscard]] QByteArrayView textView(int column) const;
    [[nodiscard]] QByteArray text(int column) const { return textView(column).toByteArray(); }
    /// The column as a JSON value of its stored type.
    [[nodiscard]] nlohmann::ordered_json json(int column) const;

private:
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
};

/// One open SQLite connection, closed when destroyed. Errors are read from `errorText()` after a call
/// reports failure.
class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    enum class Access { ReadWrite, ReadOnly };
    /// Opens the file at `path` for reading and writing, creating it when missing; or, with `ReadOnly`, an
    /// existing file for reading only.
    [[nodiscard]] bool open(const QString &path, Access access = Access::ReadWrite);
    void close();
    [[nodiscard]] bool isOpen() const { return db != nullptr; }

    /// Runs SQL text without parameters (schema statements, pragmas, transaction control).
    [[nodiscard]] bool exec(const char *sql);
    /// An invalid statement on error.
    [[nodiscard]] SqliteStatement prepare(const char *sql);
    /// The single integer a query yields (PRAGMA user_version, COUNT(*)); none on error.
    [[nodiscard]] std::optional<std::int64_t> queryInt(const char *sql);

    [[nodiscard]] QString errorText() const;
    [[nodiscard]] int changes() const;
    [[nodiscard]] sqlite3 *handle() const { return db; }

private:
    sqlite3 *db = nullptr;
    QString openError;
};

/// A transaction that rolls back unless committed; statements between begin and commit must not wait
/// for anything, so no other operation can slip into it.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase &db) : db(db) {}
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    /// BEGIN IMMEDIATE: takes the write lock at once.
    [[nodiscard]] bool begin();
    [[nodiscard]] bool commit();

private:
    SqliteDatabase &db;
    bool active = false;
};
