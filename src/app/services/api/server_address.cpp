// The store server's address: the check of a typed address and the form requests are sent to. They need
// nothing of the client's network machinery, so they live apart from it and build on their own.
#include "services/api/api_service.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
// Decimal numbers without leading zeros only: the toolkit keeps "192.168.1.09" as a name, which the
// system resolver then looks up in the DNS, where it may point anywhere.
bool isPrivateIpv4(const QString &host) {
    static const QRegularExpression dottedQuad(QStringLiteral(
        "^(0|[1-9]\\d{0,2})\\.(0|[1-9]\\d{0,2})\\.(0|[1-9]\\d{0,2})\\.(0|[1-9]\\d{0,2})$"));
    const auto match = dottedQuad.match(host);
    if (!match.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i)
        if (match.captured(i).toInt() > 255)
            return false;
    static const QRegularExpression private172(QStringLiteral("^172\\.(1[6-9]|2\\d|3[01])\\."));
    return host.startsWith(QLatin1String("10.")) || host.startsWith(QLatin1String("192.168.")) ||
           private172.match(host).hasMatch();
}
} // namespace

QString ApiService::normaliseBaseUrl(const QString &stored) {
    QString url = stored.trimmed();
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    url.remove(trailingSlashes);
    // Only a last path segment goes: in "https://api" the name is the host's.
    if (url.endsWith(QLatin1String("/api")) && QUrl(url).path().endsWith(QLatin1String("/api")))
        url.chop(4);
    return url;
}

std::optional<QString> ApiService::validateBaseUrl(const QString &address) {
    const QString trimmed = address.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return QStringLiteral("Alamat server tidak valid.");
    // Every request appends its path to the address: behind a query or a fragment ("#/login" copied from
    // a browser) that path would never reach the server.
    if (url.hasQuery() || url.hasFragment())
        return QStringLiteral("Alamat server tidak valid.");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    if (scheme != QLatin1String("http"))
        return QStringLiteral("Gunakan http atau https.");
    // Plain http would carry the password and token in clear, so it is allowed only where the traffic
    // stays on this computer or the shop's network. Private ranges count only as real IPv4 addresses:
    // a public name such as 10.example.com must not pass for one.
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
        host == QLatin1String("::1") || isPrivateIpv4(host))
        return std::nullopt;
    return QStringLiteral("Gunakan HTTPS untuk alamat publik.");
}
