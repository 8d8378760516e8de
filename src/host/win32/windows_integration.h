#pragma once

// Windows-only steps of the host, kept free of Qt so they compile with any Windows toolchain.
#ifdef _WIN32
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace WindowsIntegration {
/// Attaches to the parent's console; when there is none and a debugger is present, creates one and
/// reopens stdout/stderr on it.
void attachConsole();
/// COM for this thread as a single-threaded apartment; returns whether it must be uninitialised.
bool initializeCom();
void uninitializeCom();
/// "AppsUseLightTheme" of the current user, or none when it cannot be read.
std::optional<std::uint32_t> readAppsUseLightTheme();
/// Sets the immersive-dark-mode attribute of the title bar from the system setting (unreadable: no change).
void applyTitleBarTheme(void *hwnd);
/// True for the messages after which the title-bar theme must be applied again.
bool isThemeChangeMessage(unsigned message);
/// The command line split by the shell's rules, without the program name, as UTF-8.
std::vector<std::string> commandLineArguments();
} // namespace WindowsIntegration
#endif
