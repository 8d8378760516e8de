#pragma once

#include "tools/demo_server/demo_server_process.h"

#include <cstddef>
#include <set>
#include <string>

namespace demotest {

/// True for thirteen digits whose last one is the EAN-13 check digit of the others.
[[nodiscard]] bool validEan13(const std::string &code);

/// What a product list holds. Taking it checks every product as the application reads it (keys, types,
/// unique ids, skus and barcodes, valid barcodes, known category icons and colours, pictures on this
/// server, units with exactly one base unit at rate 1, pins with their time), adding test failures for
/// what is wrong.
struct CatalogueCensus {
    std::size_t products = 0;
    std::set<std::string> categories;
    std::set<std::string> names;
    int soldOut = 0;
    int low = 0; // 1 to 5 left
    int withUnits = 0;
    int multiUnit = 0; // three units or more
    int uncategorised = 0;
    int pictured = 0;
    int pinned = 0;
};
[[nodiscard]] CatalogueCensus takeCensus(const Json &products, const std::string &baseUrl);

} // namespace demotest
