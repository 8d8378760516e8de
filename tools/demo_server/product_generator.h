#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

/// A unit a product is sold in; `rate` counts base units.
struct SeedUnit {
    std::string name;
    std::string abbreviation;
    int rate = 1;
};

/// One product of the generated part of a big demo catalogue (the part after the small shop).
struct GeneratedProduct {
    std::string name;
    /// 0 Makanan, 1 Minuman, 2 Sembako, 3 Kebutuhan Rumah, 4 Elektronik (the order of the seeded categories);
    /// -1 for none.
    int category = -1;
    double price = 0;            // whole Rupiah
    int stock = 0;               // in base units
    std::vector<SeedUnit> units; // empty, or the base unit first
    bool picture = false;
};

/// The generated product at `index` (0 is the first product after the small shop). An index always gives
/// the same product, so a catalogue shrunk and grown back gets the same products again, and names stay
/// unique within the whole generated part.
[[nodiscard]] GeneratedProduct generatedProduct(std::int64_t index);

} // namespace demo
