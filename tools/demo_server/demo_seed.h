#pragma once

#include "server_options.h"
#include "sqlite_db.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace demo {

/// Creates the tables of a new data file (or checks the version of an existing one).
void ensureSchema(Database &db);

/// Writes the demo accounts of the command line over the stored ones, so that the options always win.
void applyAccounts(Database &db, const ServerOptions &options);

/// Fills a new data file with the shop: store details, catalogue, customers and four weeks of past sales.
/// Does nothing when the catalogue is already there. Returns true when it seeded.
bool seedIfEmpty(Database &db);

/// The next invoice number of the local day holding `when`, such as "INV-20250305-0007".
[[nodiscard]] std::string allocateInvoiceNumber(Database &db, std::int64_t when);

/// The EAN-13 check digit for twelve leading digits.
[[nodiscard]] char ean13CheckDigit(const std::string &twelveDigits);

} // namespace demo
