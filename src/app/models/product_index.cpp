#include "models/product_index.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

void ProductIndex::rebuild(const std::vector<Product> &products) {
    haystack.clear();
    starts.clear();
    starts.reserve(products.size() + 1);
    categoryOf.clear();
    categoryOf.reserve(products.size());
    filterNames.clear();
    chips = QStringList{allCategories};
    QHash<QString, int> indexOf;
    QSet<QString> named;
    // A category as the records spell it, so that its name is built once per category rather than once per
    // product. The views point into the records of `products`, which outlive this call.
    std::unordered_map<std::string_view, int> indexOfBytes;
    int withoutCategory = -1;
    const auto filterIndex = [&](const QString &name) {
        auto found = indexOf.constFind(name);
        if (found == indexOf.cend()) {
            found = indexOf.insert(name, int(filterNames.size()));
            filterNames.push_back(name);
        }
        return found.value();
    };
    // Only named categories become chips; products without one are found as "Tanpa Kategori".
    const auto addNamed = [&](const QString &name) {
        const int at = filterIndex(name);
        if (!named.contains(name)) {
            named.insert(name);
            chips << name;
        }
        return at;
    };
    for (const Product &product : products) {
        starts.push_back(std::uint32_t(haystack.size()));
        product.appendSearchText(haystack);
        haystack += '\0';
        int category = 0;
        if (const auto bytes = product.recordBytes(Product::Text::Category)) {
            const std::string_view key(bytes->data(), size_t(bytes->size()));
            if (const auto found = indexOfBytes.find(key); found != indexOfBytes.end()) {
                category = found->second;
            } else {
                category = addNamed(QString::fromUtf8(*bytes));
                indexOfBytes.emplace(key, category);
            }
        } else if (const auto name = product.category()) {
            category = addNamed(*name);
        } else {
            if (withoutCategory < 0)
                withoutCategory = filterIndex(product.categoryForFilter());
            category = withoutCategory;
        }
        categoryOf.push_back(category);
    }
    starts.push_back(std::uint32_t(haystack.size()));
}

std::vector<int> ProductIndex::filter(const QString &search, const QString &category) const {
    const std::string query = search.trimmed().toLower().toStdString();
    const bool anyCategory = category == allCategories;
    const auto wantedAt = std::find(filterNames.begin(), filterNames.end(), category);
    const int wanted = wantedAt == filterNames.end() ? -1 : int(wantedAt - filterNames.begin());
    const int count = int(categoryOf.size());
    std::vector<int> rows;
    if ((!anyCategory && wanted < 0) || query.find('\0') != std::string::npos)
        return rows;
    const auto inCategory = [&](int i) { return anyCategory || categoryOf[size_t(i)] == wanted; };
    if (query.empty()) {
        rows.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            if (inCategory(i))
                rows.push_back(i);
        return rows;
    }
    const char *text = haystack.data();
    const size_t length = haystack.size();
    size_t from = 0;
    int product = 0;
    while (from < length) {
        const void *hit = memmem(text + from, length - from, query.data(), query.size());
        if (!hit)
            break;
        const auto at = size_t(static_cast<const char *>(hit) - text);
        // Hits come in order, so the product holding one is found by walking forward.
        while (starts[size_t(product) + 1] <= at)
            ++product;
        if (inCategory(product))
            rows.push_back(product);
        from = starts[size_t(product) + 1];
        ++product;
    }
    return rows;
}
