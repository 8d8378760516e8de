#include "models/product_index.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {
// Category names numbered in the order they first come, and the chips: the named categories in that order.
struct CategoryNames {
    std::vector<QString> names;
    QStringList chips;
    QHash<QString, int> numbers;
    QSet<QString> named;

    int number(const QString &name) {
        auto found = numbers.constFind(name);
        if (found == numbers.cend()) {
            found = numbers.insert(name, int(names.size()));
            names.push_back(name);
        }
        return found.value();
    }
    void addChip(const QString &name) {
        if (!named.contains(name)) {
            named.insert(name);
            chips << name;
        }
    }
};
} // namespace

void ProductIndex::rebuild(const std::vector<Product> &products, size_t partCount) {
    // Below a few thousand products a second thread costs more than it saves.
    constexpr size_t productsPerPart = 5000;
    if (partCount == 0)
        partCount = std::clamp<size_t>(products.size() / productsPerPart, 1,
                                       size_t(std::max(1, QThread::idealThreadCount())));
    partCount = std::clamp<size_t>(partCount, 1, std::max<size_t>(products.size(), 1));
    const size_t perPart = (products.size() + partCount - 1) / partCount;
    std::vector<QFuture<Part>> later;
    for (size_t part = 1; part < partCount; ++part) {
        const size_t begin = std::min(products.size(), part * perPart);
        const size_t end = std::min(products.size(), begin + perPart);
        later.push_back(QtConcurrent::run([&products, begin, end] { return buildPart(products, begin, end); }));
    }
    std::vector<Part> built;
    built.reserve(partCount);
    // The first part here, while the others run; a part the pool has not started yet is run here as well.
    built.push_back(buildPart(products, 0, std::min(products.size(), perPart)));
    for (QFuture<Part> &part : later)
        built.push_back(part.result());
    join(std::move(built));
}

ProductIndex::Part ProductIndex::buildPart(const std::vector<Product> &products, size_t begin, size_t end) {
    Part part;
    part.first = begin;
    part.starts.reserve(end - begin + 1);
    part.categoryOf.reserve(end - begin);
    // The texts' sizes are known without reading them, so the buffer is allocated once.
    size_t bytes = 0;
    for (size_t i = begin; i < end; ++i) {
        for (const Product::Text text : {Product::Text::Name, Product::Text::Sku, Product::Text::Barcode})
            bytes += size_t(products[i].recordBytes(text).value_or(QByteArrayView()).size());
        bytes += 3;
    }
    part.haystack.reserve(bytes);
    CategoryNames categories;
    // A category as the records spell it, so that its name is built once per category rather than once per
    // product. The views point into the records of `products`, which outlive this call.
    std::unordered_map<std::string_view, int> indexOfBytes;
    int withoutCategory = -1;
    // Only named categories become chips; products without one are found as "Tanpa Kategori".
    const auto addNamed = [&](const QString &name) {
        categories.addChip(name);
        return categories.number(name);
    };
    for (size_t i = begin; i < end; ++i) {
        const Product &product = products[i];
        part.starts.push_back(std::uint32_t(part.haystack.size()));
        product.appendSearchText(part.haystack);
        part.haystack += '\0';
        int category = 0;
        if (const auto categoryBytes = product.recordBytes(Product::Text::Category)) {
            const std::string_view key(categoryBytes->data(), size_t(categoryBytes->size()));
            if (const auto found = indexOfBytes.find(key); found != indexOfBytes.end()) {
                category = found->second;
            } else {
                category = addNamed(QString::fromUtf8(*categoryBytes));
                indexOfBytes.emplace(key, category);
            }
        } else if (const auto name = product.category()) {
            category = addNamed(*name);
        } else {
            if (withoutCategory < 0)
                withoutCategory = categories.number(product.categoryForFilter());
            category = withoutCategory;
        }
        part.categoryOf.push_back(category);
    }
    part.starts.push_back(std::uint32_t(part.haystack.size()));
    part.filterNames = std::move(categories.names);
    part.chips = std::move(categories.chips);
    return part;
}

void ProductIndex::join(std::vector<Part> built) {
    // The parts follow each other in list order, so a name first seen in an earlier part was first named
    // there: the chips keep the order the whole list names them in.
    CategoryNames categories;
    categories.chips = QStringList{allCategories};
    for (Part &part : built) {
        std::vector<int> numberOf;
        numberOf.reserve(part.filterNames.size());
        for (const QString &name : part.filterNames)
            numberOf.push_back(categories.number(name));
        for (int &category : part.categoryOf)
            category = numberOf[size_t(category)];
        for (const QString &name : std::as_const(part.chips))
            categories.addChip(name);
        part.filterNames = {};
        part.chips = {};
    }
    filterNames = std::move(categories.names);
    chips = std::move(categories.chips);
    parts = std::move(built);
}

std::vector<int> ProductIndex::filter(const QString &search, const QString &category) const {
    const std::string query = search.trimmed().toLower().toStdString();
    const bool anyCategory = category == allCategories;
    const auto wantedAt = std::find(filterNames.begin(), filterNames.end(), category);
    const int wanted = wantedAt == filterNames.end() ? -1 : int(wantedAt - filterNames.begin());
    std::vector<int> rows;
    if ((!anyCategory && wanted < 0) || query.find('\0') != std::string::npos)
        return rows;
    if (query.empty())
        rows.reserve(parts.empty() ? 0 : parts.back().first + parts.back().categoryOf.size());
    for (const Part &part : parts) {
        const auto inCategory = [&](size_t i) { return anyCategory || part.categoryOf[i] == wanted; };
        const size_t products = part.categoryOf.size();
        if (query.empty()) {
            for (size_t i = 0; i < products; ++i)
                if (inCategory(i))
                    rows.push_back(int(part.first + i));
            continue;
        }
        const char *text = part.haystack.data();
        const size_t length = part.haystack.size();
        size_t from = 0;
        size_t product = 0;
        while (from < length) {
            const void *hit = memmem(text + from, length - from, query.data(), query.size());
            if (!hit)
                break;
            const auto at = size_t(static_cast<const char *>(hit) - text);
            // Hits come in order, so the product holding one is found by walking forward.
            while (part.starts[product + 1] <= at)
                ++product;
            if (inCategory(product))
                rows.push_back(int(part.first + product));
            from = part.starts[product + 1];
            ++product;
        }
    }
    return rows;
}
