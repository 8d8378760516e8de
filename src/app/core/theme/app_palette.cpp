/*
 * Holds the light and dark palettes, each built on first use and then shared by reference. Each
 * call returns the same object, so a palette can be recognised by its address.
 */
#include "core/theme/app_palette.h"

namespace {
// The value reads 0xAARRGGBB and its alpha is kept: 0x99000000 is black at 153/255, or 60%.
QColor argb(quint32 value) { return QColor::fromRgba(value); }
} // namespace

const AppPalette &AppPalette::light() {
    // Values are matched to AppPalette's fields by position. Swapping two colours still compiles,
    // so keep the order in step with the struct and with darkPalette.
    static const AppPalette p{
        false,
        argb(0xFF00D4B2), argb(0xFF00A88E), argb(0xFF5FE6D0), argb(0xFFE6FAF7), argb(0xFF003731),
        argb(0xFF3B5BDB), argb(0xFFE8EDFB), argb(0xFFFFFFFF),
        argb(0xFFF7F9FA), argb(0xFFFFFFFF), argb(0xFFF0F4F5), argb(0x99000000),
        argb(0xFF1A1F23), argb(0xFF5B6670), argb(0xFF9AA5AE), argb(0xFFC4CCD3),
        argb(0xFF16A34A), argb(0xFFE7F7EC), argb(0xFFF59E0B), argb(0xFFFEF4E2),
        argb(0xFFDC2626), argb(0xFFFDECEC), argb(0xFF2563EB), argb(0xFFE8EFFD),
        argb(0xFFE3E8EC), argb(0xFFEEF2F4), argb(0xFFDDE3E8), argb(0xFF0B1B1A),
    };
    return p;
}

const AppPalette &AppPalette::darkPalette() {
    static const AppPalette p{
        true,
        argb(0xFF00D4B2), argb(0xFF5FE6D0), argb(0xFF8CF2E1), argb(0xFF0B2B27), argb(0xFF003731),
        argb(0xFF7B93F5), argb(0xFF171F38), argb(0xFFFFFFFF),
        argb(0xFF0E1316), argb(0xFF151C20), argb(0xFF1E272C), argb(0xCC000000),
        argb(0xFFF2F6F8), argb(0xFFA7B3BB), argb(0xFF7C8992), argb(0xFF4C5760),
        argb(0xFF34D399), argb(0xFF0E2818), argb(0xFFFBBF24), argb(0xFF2C2210),
        argb(0xFFF87171), argb(0xFF2C1414), argb(0xFF60A5FA), argb(0xFF101E38),
        argb(0xFF2A353B), argb(0xFF222C31), argb(0xFF2A343A), argb(0xFF000000),
    };
    return p;
}
