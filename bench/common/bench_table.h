#pragma once

// The figures every benchmark hands to the one table `./dev bench` prints at the end: the figure, ours, its
// baseline measured in the same run, the ratio and the goal. Each program appends its rows to the file named
// by KASIR_BENCH_TABLE (tab-separated); without it the rows are only printed.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

struct Figure {
    std::string name;     // what a reader of the table recognises: "Konfirmasi -> last receipt byte"
    double ours = 0;      // in `unit`
    double baseline = 0;  // in `unit`, measured in the same run
    std::string unit;     // "ms", "MB", "x" (a ratio of ratios, for growth)
    double goal = 2.0;    // the largest ratio ours / baseline that meets the goal
};

inline void report(const Figure &figure) {
    const double ratio = figure.baseline > 0 ? figure.ours / figure.baseline : 0;
    std::printf("  %-52s %10.2f %-3s vs %10.2f %-3s = %5.2fx (goal <= %.2fx) %s\n", figure.name.c_str(), figure.ours,
                figure.unit.c_str(), figure.baseline, figure.unit.c_str(), ratio, figure.goal,
                figure.baseline > 0 && ratio <= figure.goal ? "met" : "MISSED");
    std::fflush(stdout);
    const char *path = std::getenv("KASIR_BENCH_TABLE");
    if (!path || !*path)
        return;
    if (FILE *table = std::fopen(path, "a")) {
        std::fprintf(table, "%s\t%.4f\t%.4f\t%s\t%.2f\n", figure.name.c_str(), figure.ours, figure.baseline,
                     figure.unit.c_str(), figure.goal);
        std::fclose(table);
    }
}

} // namespace bench
