#include "models/product_index.h"

#include <QHash>
#include <QSet>
#include <algorithm>

void ProductIndex::rebuild(const std::vector<Product> &products) {
    texts.clear();
    texts.reserve(products.size());
    categoryOf.clear();
    categoryOf.reserve(products.size());
    filterNames.clear();
    chips = QStringList{allCategories};
    QHash<QString, int> indexOf;
    QSet<QString> named;
    for (const Product &product : products) {
        texts.push_back(product.searchText());
        const QString name = product.categoryForFilter();
        auto found = indexOf.constFind(name);
        if (found == indexOf.cend()) {
            found = indexOf.insert(name, int(filterNames.size()));
            filterNames.push_back(name);
        }
        categoryOf.push_back(found.value());
        // Only named categories become chips; products without one are found as "Tanpa Kategori".
        if (product.category && !named.contains(*product.category)) {
            named.insert(*product.category);
            chips << *product.category;
        }
    }
}

std::vector<int> ProductIndex::filter(const QString &search, const QString &category) const {
    const QString query = search.trimmed().toLower();
    const bool anyCategory = category == allCategories;
    const auto wantedAt = std::find(filterNames.begin(), filterNames.end(), category);
    const int wanted = wantedAt == filterNames.end() ? -1 : int(wantedAt - filterNames.begin());
    std::vector<int> rows;
    if (!anyCategory && wanted < 0)
        return rows;
    rows.reserve(texts.size());
    for (int i = 0, n = int(texts.size()); i < n; ++i) {
        if (!anyCategory && categoryOf[size_t(i)] != wanted)
            continue;
        if (!query.isEmpty() && !texts[size_t(i)].contains(query))
            continue;
        rows.push_back(i);
    }
    return rows;
}
