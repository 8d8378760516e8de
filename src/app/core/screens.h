#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// Every screen the application can navigate to. Navigation is by this enum only: the route names of the
/// routes table and the QML file behind each screen live in one table in screens.cpp.
enum class Screen {
    Boot,
    Consent,
    TermsPrivacy,
    ServerSettings,
    Login,
    Products,
    Cart,
    BarcodeScanner,
    Receipt,
    ZReport,
    PrinterSetup,
    SalesHistory,
    SalesReport,
    Settings,
};

namespace Screens {
/// Every value of Screen, in declaration order.
[[nodiscard]] const QList<Screen> &all();
/// The named route ("/login"); empty for a screen opened directly with arguments or the start-up screen.
[[nodiscard]] QString route(Screen screen);
/// The routes table's names, in table order.
[[nodiscard]] QStringList routeNames();
/// The screen behind a route name; none for an unknown name.
[[nodiscard]] std::optional<Screen> fromRoute(const QString &route);
/// The QML component's name ("LoginPage").
[[nodiscard]] QString qmlName(Screen screen);
/// How logs and tests name a screen: its route when it has one, else its QML name.
[[nodiscard]] QString displayName(Screen screen);
/// The resource URL of the screen's QML ("qrc:/Kasir/pages/LoginPage.qml").
[[nodiscard]] QString url(Screen screen);
/// Whether the screen's QML is part of this build.
[[nodiscard]] bool isAvailable(Screen screen);
} // namespace Screens
