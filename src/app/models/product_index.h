#pragma once

#include "models/product.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

/// What the catalogue searches, prepared once per load: each product's lower-cased name, sku and barcode,
/// and its category as a number. All texts sit in one UTF-8 buffer, one product after the other, so a
/// keystroke is a single memmem scan over a few megabytes that jumps to the next product after each hit.
class ProductIndex {
public:
    void rebuild(const std::vector<Product> &products);

    /// The positions of the products whose name, sku or barcode contains the trimmed, lower-cased `search`
    /// and whose category is `category` ("Semua Kategori": any; "Tanpa Kategori" also matches products
    /// without one), in list order.
    [[nodiscard]] std::vector<int> filter(const QString &search, const QString &category) const;

    /// "Semua Kategori" and then every named category in the order the products name it first.
    [[nodiscard]] const QStringList &categoryNames() const { return chips; }

    static inline const QString allCategories = QStringLiteral("Semua Kategori");

private:
    std::string haystack;             // every product's lower-cased search text, each ended by a NUL
    std::vector<std::uint32_t> starts; // where each product's text starts; one more entry for the end
    std::vector<int> categoryOf;      // index into filterNames, by position
    std::vector<QString> filterNames; // every name the category filter compares, "Tanpa Kategori" included
    QStringList chips{allCategories};
};
