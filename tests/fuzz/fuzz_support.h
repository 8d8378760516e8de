#pragma once

// Shared by the fuzz targets. A failed property stops the run like a crash does, so libFuzzer keeps the
// input that broke it and the corpus replay fails; the message names the property and the file line.

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void fuzzFail(const char *file, int line, const char *condition, const std::string &detail) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
    if (!detail.empty())
        std::fprintf(stderr, "  %s\n", detail.c_str());
    std::fflush(stderr);
    std::abort();
}

/// FUZZ_CHECK(condition) or FUZZ_CHECK(condition, detail text).
#define FUZZ_CHECK(condition, ...)                                                                            \
    do {                                                                                                      \
        if (!(condition))                                                                                     \
            fuzzFail(__FILE__, __LINE__, #condition, std::string(__VA_ARGS__));                               \
    } while (false)
