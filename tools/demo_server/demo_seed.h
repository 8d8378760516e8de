#pragma once

#include "server_options.h"
#include "sqlite_db.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace demo {

/// Creates the tables of a new data file (or checks the version of an existing one).
void ensureSchema(Database &db);

/// Writes the demo accounts of the command line over the stored ones, so that the options always win.
void applyAccounts(Database &db, const ServerOptions &options);

/// Fills a new data file with the shop: categories, catalogue, customers and four weeks of past sales.
/// `products` is the catalogue size asked for (--products): the small shop's products come first and
/// generated ones follow, or only the first ones of the small shop for a smaller size, and two products are
/// pinned. Without it the small shop is seeded as it is. Does nothing when the shop is already there; returns
/// true when it seeded.
bool seedIfEmpty(Database &db, std::optional<std::int64_t> products);

struct CatalogueResize {
    std::int64_t before = 0; // products before
    std::int64_t after = 0;  // products now
    std::int64_t newPins = 0;
};

/// Makes the catalogue exactly `products` products long: the products at positions 1..products stay as they
/// are (stock, pins), missing positions are added as a new catalogue of that size would have them, and
/// later ones are removed with their units. Sales, cash sessions and customers are kept. When no product is
/// pinned afterwards, two are pinned as in a new catalogue.
CatalogueResize resizeCatalogue(Database &db, std::int64_t products);

/// The next invoice number of the local day holding `when`, such as "INV-20250305-0007".
[[nodiscard]] std::string allocateInvoiceNumber(Database &db, std::int64_t when);

/// The EAN-13 check digit for twelve leading digits.
[[nodiscard]] char ean13CheckDigit(const std::string &twelveDigits);

} // namespace demo
