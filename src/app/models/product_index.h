#pragma once

#include "models/product.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

/// What the catalogue searches, prepared once per load: each product's lower-cased name, sku and barcode,
/// and its category as a number. The texts sit in a few UTF-8 buffers, one product after the other, so a
/// keystroke is a memmem scan over a few megabytes that jumps to the next product after each hit.
///
/// A big list is indexed in parts, on all cores at once; each part keeps the buffer it built (copying them
/// into one would touch as much fresh memory again, which is slow on a virtual machine) and the search
/// runs over the parts in turn.
class ProductIndex {
public:
    /// Builds the index of `products` in `partCount` runs of products, one after the other in the list; 0
    /// picks the number by the list's size and the cores. The index is the same for any number of parts.
    void rebuild(const std::vector<Product> &products, size_t partCount = 0);

    /// The positions of the products whose name, sku or barcode contains the trimmed, lower-cased `search`
    /// and whose category is `category` ("Semua Kategori": any; "Tanpa Kategori" also matches products
    /// without one), in list order.
    [[nodiscard]] std::vector<int> filter(const QString &search, const QString &category) const;

    /// "Semua Kategori" and then every named category in the order the products name it first.
    [[nodiscard]] const QStringList &categoryNames() const { return chips; }

    static inline const QString allCategories = QStringLiteral("Semua Kategori");

private:
    /// Products [first, first + categoryOf.size()) of the list.
    struct Part {
        size_t first = 0;
        std::string haystack;              // each product's lower-cased search text, each ended by a NUL
        std::vector<std::uint32_t> starts; // where each product's text starts; one more entry for the end
        std::vector<int> categoryOf;       // into filterNames: the part's own until joined, then the index's
        std::vector<QString> filterNames;  // the part's own, until joined
        QStringList chips;                 // the part's named categories in order, until joined
    };
    static Part buildPart(const std::vector<Product> &products, size_t begin, size_t end);
    void join(std::vector<Part> built);

    std::vector<Part> parts;
    std::vector<QString> filterNames; // every name the category filter compares, "Tanpa Kategori" included
    QStringList chips{allCategories};
};
