/*
 * Wraps the Win32 calls for console output, COM, the title-bar theme and the command line. The
 * theme is read from the registry on every application and nothing is cached, so a repeated call
 * picks up the current setting. The choices themselves are left to HostDecisions.
 */
#ifdef _WIN32
#include "windows_integration.h"

#include "../title_bar_theme.h"

#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace {
constexpr DWORD kDwmUseImmersiveDarkMode = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE
}

void WindowsIntegration::attachConsole() {
    // A successful attach ends here without reopening the streams; so does a failed one when no
    // debugger is present.
    if (::AttachConsole(ATTACH_PARENT_PROCESS) || !::IsDebuggerPresent())
        return;
    if (!::AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

// SUCCEEDED also accepts S_FALSE (COM already initialised on this thread), which needs its own
// CoUninitialize. A failure such as RPC_E_CHANGED_MODE must not be balanced.
bool WindowsIntegration::initializeCom() { return SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

void WindowsIntegration::uninitializeCom() { ::CoUninitialize(); }

std::optional<std::uint32_t> WindowsIntegration::readAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    // RRF_RT_REG_DWORD makes a value of any other type fail, so it counts as unreadable.
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER,
                                          L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                          L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void WindowsIntegration::applyTitleBarTheme(void *hwnd) {
    const auto dark = HostDecisions::darkTitleBar(readAppsUseLightTheme());
    if (!dark)
        return;
    const BOOL enable = *dark ? TRUE : FALSE;
    ::DwmSetWindowAttribute(static_cast<HWND>(hwnd), kDwmUseImmersiveDarkMode, &enable, sizeof(enable));
}

bool WindowsIntegration::isThemeChangeMessage(unsigned message) {
    // WM_SETTINGCHANGE also arrives for unrelated settings; applying the theme then just sets the
    // same attribute again.
    return message == WM_DWMCOLORIZATIONCOLORCHANGED || message == WM_SETTINGCHANGE;
}

std::vector<std::string> WindowsIntegration::commandLineArguments() {
    int count = 0;
    LPWSTR *argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv)
        return {};
    std::vector<std::u16string> wide;
    // The strings are copied here because LocalFree releases the array and its texts together.
    // wchar_t has 16 bits on Windows, so the cast keeps the code units.
    for (int i = 1; i < count; ++i)
        wide.emplace_back(reinterpret_cast<const char16_t *>(argv[i]));
    ::LocalFree(argv);
    return HostDecisions::utf8Arguments(wide);
}
#endif
