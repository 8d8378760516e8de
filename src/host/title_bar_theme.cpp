/*
 * Pure calculations behind the Windows host: a registry value becomes a dark flag, a logical
 * rectangle becomes physical pixels, and UTF-16 arguments become UTF-8. No state is kept between
 * calls. For the arguments, surrogate pairs are first joined into code points, which are then
 * written as one to four bytes each.
 */
#include "title_bar_theme.h"

std::optional<bool> HostDecisions::darkTitleBar(std::optional<std::uint32_t> appsUseLightTheme) {
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

HostDecisions::Geometry HostDecisions::scaledGeometry(int x, int y, int width, int height, unsigned dpi) {
    // 96 DPI is scale 1. At 144 the scale is 1.5, so 15 gives 22.5 and the cast keeps 22.
    const double scale = dpi / 96.0;
    return {int(x * scale), int(y * scale), int(width * scale), int(height * scale)};
}

namespace {
bool appendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return true;
}

std::string toUtf8(const std::u16string &text) {
    std::string out;
    // The limit counts code units, so a surrogate pair cut by it fails the i + 1 >= n test below
    // and empties the whole text.
    const std::size_t n = std::min<std::size_t>(text.size(), 32767);
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return {};
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return {};
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}
} // namespace

std::vector<std::string> HostDecisions::utf8Arguments(const std::vector<std::u16string> &arguments) {
    std::vector<std::string> out;
    out.reserve(arguments.size());
    for (const auto &a : arguments)
        out.push_back(toUtf8(a));
    return out;
}
