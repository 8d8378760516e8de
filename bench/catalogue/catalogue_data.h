/*
 * Derives every product record from its number alone, so runs with the same count work on the same
 * JSON and their figures can be compared. Divisions and remainders of that number pick entries
 * from fixed lists; nothing is random and no state changes between calls. The result is one JSON
 * array, which the benchmarks parse into products or serve as an HTTP reply.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <string>

/// A believable shop catalogue for the benchmarks: Indonesian product names built from brand, product,
/// variant and size lists, EAN-13-like barcodes, several categories (and some products without one),
/// units for a third of them and pictures for half.
inline nlohmann::ordered_json benchCatalogue(int count) {
    using Json = nlohmann::ordered_json;
    static const char *brands[] = {"Indofood", "Sinar", "Mayora", "Wings", "Garuda", "Sosro", "ABC", "Kapal Api",
                                   "Sari Roti", "Ultra", "Frisian", "Nestle", "Unilever", "Cap Bango", "Bimoli"};
    static const char *goods[] = {"Kopi Susu", "Teh Melati", "Mie Goreng", "Mie Kuah", "Kecap Manis", "Sabun Mandi",
                                  "Susu UHT", "Biskuit Kelapa", "Roti Tawar", "Minyak Goreng", "Gula Pasir",
                                  "Air Mineral", "Sarden", "Kacang Atom", "Wafer Coklat", "Sampo", "Pasta Gigi",
                                  "Beras Pandan", "Saus Sambal", "Keripik Singkong"};
    static const char *variants[] = {"Original", "Pedas", "Coklat", "Stroberi", "Vanila", "Jeruk", "Ayam Bawang",
                                     "Soto", "Rendang", "Melon", "Mint", "Lemon"};
    static const char *sizes[] = {"50 g", "100 g", "250 ml", "600 ml", "1 L", "1 kg", "5 kg", "isi 10", "sachet"};
    // The null entry is picked like the others: i % 6 == 5 leaves one product in six without a
    // category.
    static const Json categories[] = {
        {{"name", "Makanan"}, {"icon", "fastfood"}, {"color", "#FF7043"}},
        {{"name", "Minuman"}, {"icon", "local_cafe"}, {"color", "#8D6E63"}},
        {{"name", "Sembako"}, {"icon", "shopping_basket"}, {"color", "#43A047"}},
        {{"name", "Elektronik"}, {"icon", "devices"}, {"color", "#1E88E5"}},
        {{"name", "Rumah Tangga"}, {"icon", "home"}, {"color", "#8E24AA"}},
        nullptr,
    };
    // An explicit array, so a count of zero gives [] and not null.
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) {
        // Each divisor steps its list once the list before has run through, so brand, product and
        // variant repeat after 15 * 20 * 12 = 3600. For i = 1000 the indexes are 10, 66 % 20 = 6,
        // 3 and, for the size, 142 % 9 = 7.
        const std::string name = std::string(brands[i % 15]) + " " + goods[(i / 15) % 20] + " " +
                                 variants[(i / 300) % 12] + " " + sizes[(i / 7) % 9];
        // Names can repeat in a long list; id, sku and barcode tell the products apart. Number 1
        // gets barcode 8991000000007, 13 digits.
        Json p = {{"id", i},
                  {"name", name},
                  {"sku", "SKU-" + std::to_string(100000 + i)},
                  {"barcode", "899" + std::to_string(1000000000 + i * 7)},
                  {"selling_price", 1500 + (i % 97) * 500},
                  {"stock_quantity", i % 23},
                  {"category", categories[i % 6]},
                  {"image_thumb_url", i % 2 ? Json("http://127.0.0.1:9/images/products/" + std::to_string(i) + "_thumb.png")
                                            : Json(nullptr)},
                  {"image_url", nullptr},
                  {"is_pinned", i % 5000 == 0},
                  {"pinned_at", nullptr}};
        // Ten ids are set aside per product, so unit ids do not collide: product 3 has units 30
        // and 31. The other products lack the key altogether.
        if (i % 3 == 0)
            p["units"] = Json::array({{{"id", i * 10}, {"conversion_rate", 1}, {"abbreviation", "pcs"}, {"is_base", true}},
                                      {{"id", i * 10 + 1}, {"conversion_rate", 24}, {"abbreviation", "dus"}, {"is_base", false}}});
        list.push_back(std::move(p));
    }
    return list;
}
