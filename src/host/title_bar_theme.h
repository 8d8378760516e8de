#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Portable decisions of the Windows host, kept free of Qt and Win32 so they can be tested anywhere.
namespace HostDecisions {
/// The dark title-bar attribute for a read of "AppsUseLightTheme": 0 -> dark (true), any other value ->
/// light (false), unreadable -> change nothing (none).
[[nodiscard]] std::optional<bool> darkTitleBar(std::optional<std::uint32_t> appsUseLightTheme);

struct Geometry {
    int x, y, width, height;
};
/// The outer geometry in physical pixels for a logical origin and size at a DPI (scale = dpi / 96,
/// each value truncated).
[[nodiscard]] Geometry scaledGeometry(int x, int y, int width, int height, unsigned dpi);

/// Converts UTF-16 arguments to UTF-8, at most 32767 code units of each; an argument that cannot be
/// converted (a lone surrogate) becomes an empty text.
[[nodiscard]] std::vector<std::string> utf8Arguments(const std::vector<std::u16string> &arguments);
} // namespace HostDecisions
