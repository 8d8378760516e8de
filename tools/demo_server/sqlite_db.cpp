/*
 * Wraps the SQLite C interface so that destructors release the handles and a failed open, prepare,
 * bind, step or exec arrives as a DbError. Database owns the connection and lends its raw handle
 * to the statements, which must therefore be gone before it closes. A Statement is bound, stepped
 * and then read by column; Transaction brackets several of them on the same connection.
 */
#include "sqlite_db.h"

namespace demo {

namespace {
// sqlite3_errmsg describes the latest call on the connection, so this must run before any other
// SQLite call.
[[noreturn]] void fail(sqlite3 *db, const std::string &what) {
    throw DbError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
} // namespace

Statement::Statement(sqlite3 *db, const std::string &sql) : db(db) {
    // Only the first statement in `sql` is compiled, as the tail pointer is null. After an error
    // SQLite leaves `stmt` null, so throwing here leaks no statement.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail(db, "prepare '" + sql + "'");
}

Statement::~Statement() {
    sqlite3_finalize(stmt);
}

Statement::Statement(Statement &&other) noexcept : db(other.db), stmt(other.stmt) {
    // Without this both objects would finalize the same statement; finalizing null does nothing.
    other.stmt = nullptr;
}

Statement &Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt, index, value) != SQLITE_OK)
        fail(db, "bind");
    return *this;
}

Statement &Statement::bind(int index, double value) {
    if (sqlite3_bind_double(stmt, index, value) != SQLITE_OK)
        fail(db, "bind");
    return *this;
}

Statement &Statement::bind(int index, const std::string &value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound.
    if (sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail(db, "bind");
    return *this;
}

Statement &Statement::bind(int index, std::nullptr_t) {
    if (sqlite3_bind_null(stmt, index) != SQLITE_OK)
        fail(db, "bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db, "step");
}

void Statement::run() {
    while (step()) {
    }
}

// sqlite3_reset alone keeps the old values; clearing them makes a parameter that is not bound
// again null.
void Statement::reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt, column) == SQLITE_NULL;
}
std::int64_t Statement::int64(int column) const {
    return sqlite3_column_int64(stmt, column);
}
double Statement::real(int column) const {
    return sqlite3_column_double(stmt, column);
}

std::string Statement::text(int column) const {
    // The text is fetched before its length because the fetch may convert the value. Null reads as
    // an empty string here; optText keeps the two apart.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

std::optional<std::int64_t> Statement::optInt64(int column) const {
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

std::optional<double> Statement::optReal(int column) const {
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

std::optional<std::string> Statement::optText(int column) const {
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

Database::Database(const std::filesystem::path &file) {
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so the message is copied before
        // that handle is closed.
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw DbError("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db, 5000);
    // SQLite keeps this setting per connection, so it is needed at every open.
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA journal_mode = WAL");
}

Database::~Database() {
    sqlite3_close(db);
}

void Database::exec(const std::string &sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError("exec: " + message);
    }
}

int Database::userVersion() {
    return static_cast<int>(scalarInt("PRAGMA user_version").value_or(0));
}

void Database::setUserVersion(int version) {
    exec("PRAGMA user_version = " + std::to_string(version));
}

Transaction::Transaction(Database &db) : db(db) {
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
    // through the work.
    db.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done) {
        // An exception must not leave a destructor, least of all while another one is already
        // unwinding the stack.
        try {
            db.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    db.exec("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    done = true;
}

} // namespace demo
