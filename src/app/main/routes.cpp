/*
 * Resolves a navigation target in steps, each resting on the one before: target to screen name,
 * screen name to resource URL, URL to a check that the file exists. A target with a leading slash
 * must be in the table, while a plain name passes through as it is, so only the file check tells
 * whether such a name has a page.
 */
#include "main/routes.h"

#include <QFile>
#include <QHash>

namespace {
const QHash<QString, QString> &table() {
    static const QHash<QString, QString> routes{
        {Routes::login, QStringLiteral("LoginPage")},
        {Routes::products, QStringLiteral("ProductsPage")},
        {Routes::settings, QStringLiteral("SettingsPage")},
        {Routes::reports, QStringLiteral("SalesReportPage")},
        {Routes::serverSettings, QStringLiteral("ServerSettingsPage")},
        {Routes::consent, QStringLiteral("ConsentPage")},
        {Routes::printerSetup, QStringLiteral("PrinterSetupPage")},
    };
    return routes;
}
} // namespace

// Listed by hand beside the table, because the hash has no order of its own to offer; a new route
// has to be added in both places.
QStringList Routes::names() {
    return {login, products, settings, reports, serverSettings, consent, printerSetup};
}

QString Routes::screenFor(const QString &target) {
    // An unknown route gives an empty string here, which urlFor() turns into an empty URL and
    // isAvailable() into false.
    if (target.startsWith(QLatin1Char('/')))
        return table().value(target);
    // Screens with arguments are opened by their own name; only plain names are accepted.
    for (const QChar c : target)
        if (!c.isLetterOrNumber())
            return {};
    return target;
}

QString Routes::urlFor(const QString &target) {
    const QString screen = screenFor(target);
    return screen.isEmpty() ? QString() : QStringLiteral("qrc:/Kasir/pages/%1.qml").arg(screen);
}

bool Routes::isAvailable(const QString &target) {
    const QString url = urlFor(target);
    return !url.isEmpty() && QFile::exists(url.mid(3)); // "qrc:/x" -> ":/x"
}
