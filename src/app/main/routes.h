#pragma once

#include <QString>
#include <QStringList>

/// The routes table (route name -> screen) and the screens opened directly with arguments.
namespace Routes {
inline constexpr auto login = "/login";
inline constexpr auto products = "/products";
inline constexpr auto settings = "/settings";
inline constexpr auto reports = "/reports";
inline constexpr auto serverSettings = "/server-settings";
inline constexpr auto consent = "/consent";
inline constexpr auto printerSetup = "/printer-setup";

/// Exactly the seven named routes.
[[nodiscard]] QStringList names();
/// The QML screen behind a route name or screen name ("ReceiptPage"); empty for an unknown target.
[[nodiscard]] QString screenFor(const QString &target);
/// The resource path of that screen's QML file ("qrc:/Kasir/pages/LoginPage.qml"); empty when unknown.
[[nodiscard]] QString urlFor(const QString &target);
/// Whether the screen's QML exists in this build.
[[nodiscard]] bool isAvailable(const QString &target);
} // namespace Routes
