/*
 * Reads what the demo server recorded from its SQLite file and collects the fault tests' results
 * into a printed table. ServerBook and scalar() go through query(), which opens and closes its own
 * read-only connection for each call, so no database handle is shared. Matrix keeps the cells in
 * one list behind a mutex while the tests run. PrintAtEnd then takes a copy after the tests,
 * prints it and, if KASIR_FAULTS_TABLE is set, appends it to that file. The printed verdict is a
 * summary for the reader; no test passes or fails by it here.
 */
#include "fault_book.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <map>
#include <mutex>
#include <sstream>

namespace faults {

namespace {
// One read-only query; every row's columns as texts.
// A file being created by another program may not have its tables yet: `quiet` reads that as no rows.
std::vector<std::vector<std::string>> query(const std::filesystem::path &file, const std::string &sql,
                                            const std::string &argument = {}, bool quiet = false) {
    std::vector<std::vector<std::string>> rows;
    sqlite3 *db = nullptr;
    // Read-only mode also keeps SQLite from creating a missing file. A failed open can still hand
    // back a handle, which holds the error text and has to be closed after that text is read.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open the server's data file " << file << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    // The server may be writing to the same file: a locked database is retried for up to five
    // seconds before SQLite reports it busy.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        if (!quiet)
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    // Parameters count from 1. The argument is bound as text even for an id; SQLite converts it
    // for the comparison when the column has numeric affinity.
    if (sql.find('?') != std::string::npos)
        sqlite3_bind_text(statement, 1, argument.c_str(), -1, SQLITE_TRANSIENT);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // A NULL column gives a null pointer and becomes an empty string. The text is copied
            // at once because the next step invalidates the pointer.
            const auto *text = sqlite3_column_text(statement, i);
            row.emplace_back(text ? reinterpret_cast<const char *>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error, which is reported even when quiet is set, since quiet covers
    // just the prepare step. Rows read before the error are still returned.
    if (step != SQLITE_DONE)
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The condition is pasted into the SQL, so callers pass fixed text with one ? and hand the value
// over in arg. The selected columns follow the field order of ServerSale.
std::vector<ServerSale> sales(const std::filesystem::path &file, const std::string &where, const std::string &arg) {
    std::vector<ServerSale> out;
    for (const auto &row : query(file,
                                 "SELECT id, invoice_number, COALESCE(client_reference_id, ''), status FROM sales "
                                 "WHERE " + where + " ORDER BY id",
                                 arg))
        out.push_back({std::stoll(row[0]), row[1], row[2], row[3]});
    return out;
}

std::mutex matrixMutex;
std::vector<Cell> &allCells() {
    static std::vector<Cell> cells;
    return cells;
}

// The first match wins, so the order ranks the outcomes: a cell both lost and still queued reads
// LOST. An unset visibleWhenFailed does not equal false and so is not HIDDEN.
std::string verdict(const Cell &cell) {
    if (cell.lost)
        return "LOST";
    if (cell.duplicated)
        return "DUPLICATED";
    if (cell.visibleWhenFailed == false)
        return "HIDDEN";
    if (!cell.killed)
        return "NOT KILLED";
    if (!cell.drained)
        return "STILL QUEUED";
    return "ok";
}

// Prints the table once the tests are done, so `./dev faults` ends with it.
class PrintAtEnd : public ::testing::Environment {
public:
    void TearDown() override {
        const auto cells = Matrix::cells();
        if (cells.empty())
            return;
        const std::string text = Matrix::table(cells);
        std::cout << '\n' << text << std::flush;
        // Appends tab-separated lines without a header, so several runs can add to one file.
        if (const char *path = std::getenv("KASIR_FAULTS_TABLE"); path && *path) {
            std::ofstream out(path, std::ios::app);
            for (const Cell &cell : cells)
                out << cell.operation << '\t' << cell.fault << '\t' << verdict(cell) << '\t' << cell.told << '\t'
                    << cell.retried << '\t' << cell.onServer << '\t' << cell.inQueue << '\t' << cell.message << '\t'
                    << cell.note << '\n';
        }
    }
};
// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it, so nothing here may.
[[maybe_unused]] auto *const printer = ::testing::AddGlobalTestEnvironment(new PrintAtEnd);

std::string lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes beyond ASCII can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
} // namespace

long long scalar(const std::filesystem::path &file, const std::string &sql) {
    // Checked first because query() reports a file it cannot open even when quiet. A missing
    // table, no row or an empty first column also ends in -1.
    if (!std::filesystem::exists(file))
        return -1;
    const auto rows = query(file, sql, {}, true);
    return rows.empty() || rows[0].empty() || rows[0][0].empty() ? -1 : std::stoll(rows[0][0]);
}

std::int64_t ServerBook::lastSaleId() const {
    // COALESCE turns the NULL that MAX gives on an empty table into 0, a mark from which
    // salesAfter() returns every sale with a positive id.
    const auto rows = query(file, "SELECT COALESCE(MAX(id), 0) FROM sales");
    return rows.empty() ? 0 : std::stoll(rows[0][0]);
}

std::vector<ServerSale> ServerBook::salesAfter(std::int64_t id) const {
    return sales(file, "id > ?", std::to_string(id));
}

std::vector<ServerSale> ServerBook::paidSalesAfter(std::int64_t id) const {
    // Keep these two statuses in step with ServerSale::paid().
    return sales(file, "id > ? AND status IN ('completed', 'paid')", std::to_string(id));
}

std::vector<ServerSale> ServerBook::salesWithReference(const std::string &reference) const {
    return sales(file, "client_reference_id = ?", reference);
}

int ServerBook::openSessions() const {
    const auto rows = query(file, "SELECT COUNT(*) FROM cash_sessions WHERE closed_at IS NULL");
    // -1 means the query failed, which keeps it apart from 0, no open session.
    return rows.empty() ? -1 : std::stoi(rows[0][0]);
}

void Matrix::add(const Cell &cell) {
    std::lock_guard lock(matrixMutex);
    allCells().push_back(cell);
}

std::vector<Cell> Matrix::cells() {
    std::lock_guard lock(matrixMutex);
    // Returns a copy made under the lock, so the caller can walk it while add() goes on.
    return allCells();
}

std::string Matrix::table(const std::vector<Cell> &cells) {
    std::ostringstream out;
    // Widths passed in are smaller than their columns, which leaves a gap. With width 12, a text
    // of 20 bytes becomes its first 9 plus three dots. A width below 3 would wrap the unsigned
    // subtraction.
    auto cut = [](const std::string &text, std::size_t width) {
        return text.size() <= width ? text : text.substr(0, width - 3) + "...";
    };
    out << std::left << std::setw(18) << "operation" << std::setw(26) << "fault" << std::setw(11) << "result"
        << std::setw(13) << "told" << std::setw(13) << "after fault" << std::setw(7) << "server" << std::setw(6)
        << "queue" << "message / note\n";
    out << std::string(140, '-') << '\n';
    int lost = 0;
    int duplicated = 0;
    int hidden = 0;
    for (const Cell &cell : cells) {
        // Each flag adds 0 or 1 on its own, so a cell both lost and duplicated counts in both
        // totals although its row shows one verdict.
        lost += cell.lost;
        duplicated += cell.duplicated;
        hidden += cell.visibleWhenFailed == false;
        std::string text = cell.message;
        if (!cell.note.empty())
            text += (text.empty() ? "" : " | ") + cell.note;
        out << std::setw(18) << cut(cell.operation, 17) << std::setw(26) << cut(cell.fault, 25) << std::setw(11)
            << verdict(cell) << std::setw(13) << cut(cell.told, 12) << std::setw(13)
            << cut(cell.retried.empty() ? "-" : cell.retried, 12) << std::setw(7) << cell.onServer << std::setw(6)
            << cell.inQueue << cut(text, 110) << '\n';
    }
    out << std::string(140, '-') << '\n'
        << cells.size() << " cells: " << lost << " lost, " << duplicated << " duplicated, " << hidden
        << " recorded but hidden from the cashier\n";

    // Per operation, in the order first met: what each column proves, and where it does not.
    struct Totals {
        int cells = 0, lost = 0, duplicated = 0, stillQueued = 0, notKilled = 0, badMessage = 0;
    };
    std::vector<std::pair<std::string, Totals>> columns;
    for (const Cell &cell : cells) {
        // A linear search over a vector keeps the order first met, which a std::map would replace
        // by sorting.
        auto it = std::find_if(columns.begin(), columns.end(), [&](const auto &c) { return c.first == cell.operation; });
        if (it == columns.end())
            it = columns.insert(columns.end(), {cell.operation, Totals{}});
        Totals &t = it->second;
        ++t.cells;
        t.lost += cell.lost;
        t.duplicated += cell.duplicated;
        t.stillQueued += !cell.drained;
        t.notKilled += !cell.killed;
        t.badMessage += !isCashierMessage(cell);
    }
    out << '\n'
        << std::setw(18) << "operation" << std::setw(7) << "cells" << std::setw(6) << "lost" << std::setw(12)
        << "duplicated" << std::setw(14) << "still queued" << std::setw(12) << "not killed" << "message failed\n";
    for (const auto &[operation, t] : columns)
        out << std::setw(18) << cut(operation, 17) << std::setw(7) << t.cells << std::setw(6) << t.lost
            << std::setw(12) << t.duplicated << std::setw(14) << t.stillQueued << std::setw(12) << t.notKilled
            << t.badMessage << '\n';
    return out.str();
}

bool isCashierMessage(const Cell &cell) {
    const std::string text = lower(cell.message);
    if (text.empty()) {
        // A good outcome speaks through its screen (the receipt, the Z-report); a failure must say something.
        return cell.told != "failed";
    }
    // Tested before the network prefix, so markup behind "Error jaringan: " is refused too.
    if (text.find('<') != std::string::npos)
        return false;
    // "Error jaringan: " frames a connection failure; the description after it keeps the library's own
    // words on purpose (the report screen recognises "connection refused" and the like to say it simply).
    if (text.rfind("error jaringan: ", 0) == 0)
        return text.size() > 16;
    // Matches anywhere in the lowered text. The prefix above is 16 characters long and returns
    // first, so "Error jaringan: Connection refused" passes while "Connection refused" alone
    // fails.
    for (const char *english : {"connection refused", "host lookup", "network is unreachable", "server error",
                                "error transferring", "operation canceled", "unknown error", "not found",
                                "internal", "bad gateway", "service unavailable", "conflict"}) {
        if (text.find(english) != std::string::npos)
            return false;
    }
    return true;
}


} // namespace faults
