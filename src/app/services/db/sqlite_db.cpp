/*
 * Wraps the SQLite C interface in owning objects: a database hands out prepared statements, and a
 * transaction object brackets work on the database. A statement is used in the order prepare,
 * isValid, bind, step or run, then column reads while a row is current. Failures come back as
 * return values and the reason stays in the connection, where the next SQLite call may replace it,
 * so errorText and changes belong directly after the call they concern. Parameters count from 1,
 * result columns from 0.
 */
#include "services/db/sqlite_db.h"

#include <QFile>
#include <sqlite3.h>
#include <utility>

SqliteStatement::~SqliteStatement() {
    if (stmt)
        sqlite3_finalize(stmt);
}

// The source is left without a statement, so its destructor finalises nothing and the handle has a
// single owner.
SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : db(std::exchange(other.db, nullptr)), stmt(std::exchange(other.stmt, nullptr)) {}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept {
    // Without the self check, assigning an object to itself would finalise the statement and then
    // keep the dead handle.
    if (this != &other) {
        if (stmt)
            sqlite3_finalize(stmt);
        db = std::exchange(other.db, nullptr);
        stmt = std::exchange(other.stmt, nullptr);
    }
    return *this;
}

void SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(stmt, index);
}

void SqliteStatement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt, index, value);
}

void SqliteStatement::bind(int index, double value) {
    sqlite3_bind_double(stmt, index, value);
}

void SqliteStatement::bind(int index, QByteArrayView utf8) {
    // An empty view may have a null data pointer, which SQLite would store as NULL instead of ''.
    sqlite3_bind_text64(stmt, index, utf8.isEmpty() ? "" : utf8.data(), sqlite3_uint64(utf8.size()),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::bind(int index, const QString &text) {
    // The temporary UTF-8 array lives until the end of this call, which suffices because the
    // overload above makes SQLite copy the bytes. A null QString is stored as '' and not as NULL;
    // use bindNull for that.
    bind(index, QByteArrayView(text.toUtf8()));
}

void SqliteStatement::bind(int index, const nlohmann::ordered_json &value) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
    case nlohmann::ordered_json::value_t::discarded:
        bindNull(index);
        break;
    case nlohmann::ordered_json::value_t::number_integer:
        bind(index, std::int64_t(value.get<std::int64_t>()));
        break;
    // The JSON parser gives non-negative integers the unsigned type, so a parsed 5 arrives here
    // and a parsed -5 in the case above; both end up as SQLite integers.
    case nlohmann::ordered_json::value_t::number_unsigned:
        bind(index, std::int64_t(value.get<std::uint64_t>()));
        break;
    case nlohmann::ordered_json::value_t::number_float:
        bind(index, value.get<double>());
        break;
    case nlohmann::ordered_json::value_t::boolean:
        bind(index, std::int64_t(value.get<bool>() ? 1 : 0));
        break;
    case nlohmann::ordered_json::value_t::string: {
        // Taken by reference to save a copy, and bound with its length, so a zero byte inside the
        // string does not cut it short.
        const auto &s = value.get_ref<const std::string &>();
        bind(index, QByteArrayView(s.data(), qsizetype(s.size())));
        break;
    }
    default: {
        // Arrays and objects become compact JSON text, such as {"a":[1,2]}. With the replace
        // handler, invalid UTF-8 turns into the replacement character, where the default handler
        // would throw.
        const std::string s = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        bind(index, QByteArrayView(s.data(), qsizetype(s.size())));
        break;
    }
    }
}

SqliteStatement::Step SqliteStatement::step() {
    switch (sqlite3_step(stmt)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    // Everything else is an error to the caller, including a database that is locked by another
    // connection.
    default:
        return Step::Error;
    }
}

bool SqliteStatement::run() {
    for (;;) {
        switch (step()) {
        case Step::Row:
            // Rows a statement returns are thrown away; this continues the outer loop, not the
            // switch.
            continue;
        case Step::Done:
            return true;
        case Step::Error:
            return false;
        }
    }
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt);
    // sqlite3_reset keeps the old bindings. Clearing them makes a parameter that is not bound
    // again NULL instead of a leftover from the previous run.
    sqlite3_clear_bindings(stmt);
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(stmt);
}

QByteArray SqliteStatement::columnName(int column) const {
    return QByteArray(sqlite3_column_name(stmt, column));
}

bool SqliteStatement::isNull(int column) const {
    // Ask this before reading the column as text: once SQLite has converted a value, the type it
    // reports is undefined.
    return sqlite3_column_type(stmt, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::int64(int column) const {
    return sqlite3_column_int64(stmt, column);
}

QByteArrayView SqliteStatement::textView(int column) const {
    // The text is fetched before its length, since the fetch may convert the value and change its
    // size. NULL gives an empty view just as '' does, so isNull is needed to tell them apart.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(stmt, column)) : QByteArrayView();
}

nlohmann::ordered_json SqliteStatement::json(int column) const {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return nlohmann::ordered_json(std::int64_t(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return nlohmann::ordered_json(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return nullptr;
    // Text and blobs both become a JSON string. An object stored through bind therefore comes back
    // as its JSON text, not as an object, and a boolean comes back as 0 or 1.
    default: {
        const QByteArrayView bytes = textView(column);
        return nlohmann::ordered_json(std::string(bytes.data() ? bytes.data() : "", size_t(bytes.size())));
    }
    }
}

SqliteDatabase::~SqliteDatabase() {
    close();
}

bool SqliteDatabase::open(const QString &path, Access access) {
    // An object can be reopened: the old connection goes first, and if opening fails the object is
    // left closed.
    close();
    openError.clear();
    const QByteArray file = QFile::encodeName(path);
    sqlite3 *handle = nullptr;
    const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(file.constData(), &handle, flags, nullptr);
    // SQLite usually returns a handle even when opening fails, and it must be closed. The message
    // is copied before that, because it belongs to the handle; without a handle, just the general
    // text for the code is available.
    if (rc != SQLITE_OK) {
        openError =
            handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        return false;
    }
    db = handle;
    sqlite3_extended_result_codes(db, 1);
    return true;
}

void SqliteDatabase::close() {
    if (db) {
        // The v2 form lets statements outlive this call: SQLite keeps the connection until the
        // last one is finalised, so their destructors still work.
        sqlite3_close_v2(db);
        db = nullptr;
    }
}

bool SqliteDatabase::exec(const char *sql) {
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDatabase::prepare(const char *sql) {
    if (!db)
        return {};
    sqlite3_stmt *stmt = nullptr;
    // Only the first statement in the text is compiled; the rest is ignored. Use exec for several
    // statements.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
    }
    return SqliteStatement(db, stmt);
}

std::optional<std::int64_t> SqliteDatabase::queryInt(const char *sql) {
    SqliteStatement stmt = prepare(sql);
    if (!stmt.isValid() || stmt.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    // A NULL result reads as 0, for example MAX over an empty table; no row at all gives none.
    return stmt.int64(0);
}

QString SqliteDatabase::errorText() const {
    if (!db)
        return openError.isEmpty() ? QStringLiteral("database is not open") : openError;
    return QString::fromUtf8(sqlite3_errmsg(db));
}

int SqliteDatabase::changes() const {
    return db ? sqlite3_changes(db) : 0;
}

SqliteTransaction::~SqliteTransaction() {
    // The result is dropped because a destructor cannot report it, and SQLite may already have
    // rolled back by itself after a serious error.
    if (active)
        (void)db.exec("ROLLBACK");
}

bool SqliteTransaction::begin() {
    // If BEGIN fails, for example inside a transaction that is already open, active stays false,
    // so this object does not roll back the outer one.
    active = db.exec("BEGIN IMMEDIATE");
    return active;
}

bool SqliteTransaction::commit() {
    if (!active)
        return false;
    if (!db.exec("COMMIT"))
        return false; // still active: the destructor rolls back
    active = false;
    return true;
}
