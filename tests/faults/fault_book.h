#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace faults {

/// A sale as the store server recorded it.
struct ServerSale {
    std::int64_t id = 0;
    std::string invoice;
    std::string reference; // client_reference_id; empty when none
    std::string status;
    /// Completed or paid: a QRIS code nobody paid is no sale.
    [[nodiscard]] bool paid() const { return status == "completed" || status == "paid"; }
};

/// The demo store server's own records, read straight from its data file (read-only, while it runs): what
/// the shop owner would find, whatever the till believes.
class ServerBook {
public:
    explicit ServerBook(std::filesystem::path file) : file(std::move(file)) {}
    [[nodiscard]] std::int64_t lastSaleId() const;
    [[nodiscard]] std::vector<ServerSale> salesAfter(std::int64_t id) const;
    /// Completed or paid only: a QRIS code nobody paid is no sale.
    [[nodiscard]] std::vector<ServerSale> paidSalesAfter(std::int64_t id) const;
    [[nodiscard]] std::vector<ServerSale> salesWithReference(const std::string &reference) const;
    [[nodiscard]] int openSessions() const;

private:
    std::filesystem::path file;
};

/// The first column of the first row of a read-only query on any SQLite file (the device's own database
/// too, read while the program runs); -1 when it cannot be read.
[[nodiscard]] long long scalar(const std::filesystem::path &file, const std::string &sql);

/// One cell of the matrix: an operation under a fault, what the cashier was told, and what the books hold.
struct Cell {
    std::string operation;
    std::string fault;
    std::string told;    // recorded, queued, failed, opened, closed, not charged...
    std::string retried; // after the fault ended, when the first attempt failed
    std::string message; // what the cashier saw, joined
    std::string note;
    int onServer = 0;
    int inQueue = 0;
    bool lost = false;
    bool duplicated = false;
    /// Told the sale failed, every sale the server kept anyway is in the app's history. Unset where the
    /// cashier was not told of a failure, so a column cannot pass on a check it never made.
    std::optional<bool> visibleWhenFailed;
    bool cartKept = false;
    /// A cell that stops the till hard: the kill landed on a running till, which died by it.
    bool killed = true;
    /// Once the fault ended and the cashier retried, the cell's sale no longer waits in the device's queue.
    bool drained = true;
};

/// Every cell of this run, printed as a table when the program ends (and written to KASIR_FAULTS_TABLE
/// when that names a file, so one table can be made from several runs).
class Matrix {
public:
    static void add(const Cell &cell);
    [[nodiscard]] static std::vector<Cell> cells();
    [[nodiscard]] static std::string table(const std::vector<Cell> &cells);
};

/// Whether the cashier got a message in this shop's language: not empty, no page markup, no bare
/// library text in English.
[[nodiscard]] bool isCashierMessage(const Cell &cell);

} // namespace faults
