/*
 * Answers each question about a screen from one constant table that ties the enum value to its
 * route, QML directory and QML name. Lookups by screen go through entryOf, while lookups by route
 * scan the rows that have one. Resource URLs are put together from the directory and name, and
 * availability is tested on the resulting resource path.
 */
#include "core/screens.h"

#include <QFile>
#include <array>

namespace {
struct Entry {
    Screen screen;
    const char *route; // nullptr: not in the routes table
    const char *directory;
    const char *qmlName;
};

// Rows follow the enum's declaration order, which all() passes on as its own. A new Screen value
// needs a row here, because entryOf has no fallback.
constexpr std::array table{
    Entry{Screen::Boot, nullptr, "main", "BootScreen"},
    Entry{Screen::Consent, "/consent", "pages", "ConsentPage"},
    Entry{Screen::TermsPrivacy, nullptr, "pages", "TermsPrivacyPage"},
    Entry{Screen::ServerSettings, "/server-settings", "pages", "ServerSettingsPage"},
    Entry{Screen::Login, "/login", "pages", "LoginPage"},
    Entry{Screen::Products, "/products", "pages", "ProductListPage"},
    Entry{Screen::Cart, nullptr, "pages", "CartPage"},
    Entry{Screen::BarcodeScanner, nullptr, "pages", "BarcodeScannerPage"},
    Entry{Screen::Receipt, nullptr, "pages", "ReceiptPage"},
    Entry{Screen::ZReport, nullptr, "pages", "ZReportPage"},
    Entry{Screen::PrinterSetup, "/printer-setup", "pages", "PrinterSetupPage"},
    Entry{Screen::SalesHistory, nullptr, "pages", "SalesHistoryPage"},
    Entry{Screen::SalesReport, "/reports", "pages", "SalesReportPage"},
    Entry{Screen::Settings, "/settings", "pages", "SettingsPage"},
};

const Entry &entryOf(Screen screen) {
    for (const Entry &entry : table)
        if (entry.screen == screen)
            return entry;
    // Reaching this point is undefined behaviour, so each value passed in must have a row.
    Q_UNREACHABLE();
}
} // namespace

const QList<Screen> &Screens::all() {
    // Filled on the first call and kept, so the returned reference stays valid.
    static const QList<Screen> screens = [] {
        QList<Screen> out;
        for (const Entry &entry : table)
            out << entry.screen;
        return out;
    }();
    return screens;
}

QString Screens::route(Screen screen) {
    const char *route = entryOf(screen).route;
    return route ? QString::fromLatin1(route) : QString();
}

QStringList Screens::routeNames() {
    QStringList names;
    for (const Entry &entry : table)
        if (entry.route)
            names << QString::fromLatin1(entry.route);
    return names;
}

// The match is exact and case-sensitive. Rows without a route are skipped, so an empty string
// finds no screen.
std::optional<Screen> Screens::fromRoute(const QString &route) {
    for (const Entry &entry : table)
        if (entry.route && route == QLatin1String(entry.route))
            return entry.screen;
    return std::nullopt;
}

QString Screens::qmlName(Screen screen) { return QString::fromLatin1(entryOf(screen).qmlName); }

// Login gives "/login"; Cart has no route and gives "CartPage".
QString Screens::displayName(Screen screen) {
    const QString named = route(screen);
    return named.isEmpty() ? qmlName(screen) : named;
}

QString Screens::url(Screen screen) {
    const Entry &entry = entryOf(screen);
    return QStringLiteral("qrc:/Kasir/%1/%2.qml").arg(QLatin1String(entry.directory), QLatin1String(entry.qmlName));
}

bool Screens::isAvailable(Screen screen) { return QFile::exists(url(screen).mid(3)); } // "qrc:/x" -> ":/x"
