// Filtering the catalogue per keystroke over 50 000 products, against a plain loop that checks a
// lower-cased substring over the same pre-lowered strings. The figure that matters is the median time of
// one keystroke (filter + handing the rows to the grid's model); the table at the end relates both.

#include "catalogue_data.h"
#include "common/bench_table.h"
#include "models/product.h"
#include "models/product_index.h"
#include "models/product_list_model.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
constexpr int productCount = 50000;

// What a cashier types, one keystroke at a time: names, a sku, a barcode, then erasing.
std::vector<QString> keystrokes() {
    std::vector<QString> typed;
    for (const char *word : {"kopi susu", "mie goreng pedas", "sku-1234", "8991000", "sabun"}) {
        const QString text = QString::fromUtf8(word);
        for (qsizetype n = 1; n <= text.size(); ++n)
            typed.push_back(text.left(n));
        for (qsizetype n = text.size() - 1; n >= 0; --n)
            typed.push_back(text.left(n));
    }
    return typed;
}

struct Data {
    std::vector<Product> products;
    ProductIndex index;
    std::vector<QString> lowered; // the same pre-lowered texts, for the plain loop
    std::vector<QString> typed = keystrokes();
    Data() {
        for (const auto &record : benchCatalogue(productCount))
            products.push_back(*Product::fromJson(record));
        index.rebuild(products);
        for (const Product &p : products)
            lowered.push_back(p.searchText());
    }
};
Data *data = nullptr;

std::vector<int> plainLoop(const QString &typed) {
    const QString query = typed.trimmed().toLower();
    std::vector<int> rows;
    rows.reserve(data->lowered.size());
    for (int i = 0, n = int(data->lowered.size()); i < n; ++i)
        if (query.isEmpty() || data->lowered[size_t(i)].contains(query))
            rows.push_back(i);
    return rows;
}

void Keystroke_Catalogue(benchmark::State &state) {
    ProductListModel model(data->products);
    size_t k = 0;
    for (auto _ : state) {
        model.setRows(data->index.filter(data->typed[k++ % data->typed.size()], ProductIndex::allCategories));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// Building the search index of the list as the cache hands it out (read from the records' text), on one
// thread (argument 1) and in parts on every core (argument 0).
void Index_Rebuild(benchmark::State &state) {
    static const std::vector<Product> fromText = [] {
        std::vector<Product> products;
        for (const Product &p : data->products)
            products.push_back(*Product::fromText(p.json()));
        return products;
    }();
    for (auto _ : state) {
        ProductIndex index;
        index.rebuild(fromText, size_t(state.range(0)));
        benchmark::DoNotOptimize(index.categoryNames().size());
    }
}

void Keystroke_PlainLoop(benchmark::State &state) {
    size_t k = 0;
    for (auto _ : state) {
        auto rows = plainLoop(data->typed[k++ % data->typed.size()]);
        benchmark::DoNotOptimize(rows.data());
    }
}

BENCHMARK(Keystroke_Catalogue)->Unit(benchmark::kMicrosecond);
BENCHMARK(Keystroke_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(Index_Rebuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The median of single keystrokes, each timed on its own, over several passes of the typed text.
template <typename F> double medianMs(F &&keystroke) {
    std::vector<double> times;
    for (int pass = 0; pass < 5; ++pass) {
        for (const QString &typed : data->typed) {
            const auto start = std::chrono::steady_clock::now();
            keystroke(typed);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Data loaded;
    data = &loaded;
    benchmark::RunSpecifiedBenchmarks();

    ProductListModel model(loaded.products);
    const double ours = medianMs([&](const QString &typed) {
        model.setRows(loaded.index.filter(typed, ProductIndex::allCategories));
    });
    const double plain = medianMs([&](const QString &typed) {
        auto rows = plainLoop(typed);
        benchmark::DoNotOptimize(rows.data());
    });
    std::printf("\nOne keystroke over %d products, median of %zu keystrokes:\n", productCount, loaded.typed.size() * 5);
    std::printf("  catalogue (filter + model) %.3f ms\n  plain loop                 %.3f ms\n  ratio %.2fx\n", ours,
                plain, ours / plain);
    std::printf("Goal: median at most 2 ms, and at most 2x the plain loop.\n");
    bench::report({"Keystroke, model only (filter + rows), 50 000, median", ours, plain, "ms", 2.0});
    benchmark::Shutdown();
    data = nullptr;
    return 0;
}
