#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace demo {

/// Raised for any SQLite failure; the HTTP front turns it into a 500 answer.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One prepared statement. Values are bound by position (1-based) and rows read by column (0-based).
class Statement {
public:
    Statement(sqlite3 *db, const std::string &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&) = delete;

    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, const std::string &value);
    Statement &bind(int index, const char *value) { return bind(index, std::string(value)); }
    Statement &bind(int index, std::nullptr_t);
    template <typename T> Statement &bind(int index, const std::optional<T> &value) {
        if (value)
            return bind(index, *value);
        return bind(index, nullptr);
    }

    /// Binds every argument in order, starting at position 1.
    template <typename... Args> Statement &bindAll(const Args &...args) {
        int index = 1;
        (bind(index++, args), ...);
        return *this;
    }

    /// Advances to the next row; false when there is none.
    [[nodiscard]] bool step();
    /// Runs a statement that returns no rows.
    void run();
    /// Makes the statement ready to run again with new values (bulk inserts prepare once).
    void reset();

    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] std::int64_t int64(int column) const;
    [[nodiscard]] double real(int column) const;
    [[nodiscard]] std::string text(int column) const;
    [[nodiscard]] std::optional<std::int64_t> optInt64(int column) const;
    [[nodiscard]] std::optional<double> optReal(int column) const;
    [[nodiscard]] std::optional<std::string> optText(int column) const;

private:
    sqlite3 *db;
    sqlite3_stmt *stmt = nullptr;
};

/// The server's one SQLite connection. Not thread-safe: the store serialises every use behind its lock.
class Database {
public:
    explicit Database(const std::filesystem::path &file);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void exec(const std::string &sql);
    [[nodiscard]] Statement prepare(const std::string &sql) { return Statement(db, sql); }
    template <typename... Args> [[nodiscard]] Statement query(const std::string &sql, const Args &...args) {
        Statement s(db, sql);
        s.bindAll(args...);
        return s;
    }
    template <typename... Args> void run(const std::string &sql, const Args &...args) {
        query(sql, args...).run();
    }
    /// The first column of the first row, or none when there is no row or it is null.
    template <typename... Args>
    [[nodiscard]] std::optional<std::int64_t> scalarInt(const std::string &sql, const Args &...args) {
        auto s = query(sql, args...);
        if (!s.step())
            return std::nullopt;
        return s.optInt64(0);
    }
    template <typename... Args>
    [[nodiscard]] std::optional<double> scalarReal(const std::string &sql, const Args &...args) {
        auto s = query(sql, args...);
        if (!s.step())
            return std::nullopt;
        return s.optReal(0);
    }

    [[nodiscard]] std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db); }
    [[nodiscard]] int changes() const { return sqlite3_changes(db); }
    [[nodiscard]] int userVersion();
    void setUserVersion(int version);

private:
    sqlite3 *db = nullptr;
};

/// Commits on commit(), rolls back when left without it (an exception, an early refusal).
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &db;
    bool done = false;
};

} // namespace demo
