// The check of a typed server address and the reader's normalisation, from any text. Neither may crash,
// and an address the check lets through must work as the client uses it: the stored text, normalised,
// with an endpoint path appended, is a valid http(s) address of the same host and port whose path ends
// in that endpoint (so every request reaches the endpoint it names), and a plain-http address names this
// computer or the shop's private network.
#include "services/api/api_service.h"
#include "fuzz_support.h"

#include <QHostAddress>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const QString endpoints[] = {
    QStringLiteral("/api/login"),
    QStringLiteral("/api/products/12/pin"),
    QStringLiteral("/api/sales/status/INV-20250307-0001"),
    QStringLiteral("/sounds/success.mp3"),
};

bool localOrPrivate(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    return address.isLoopback() || address.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8) ||
           address.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12) ||
           address.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString address = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::string shown = address.toStdString();

    const QString base = ApiService::normaliseBaseUrl(address);
    const auto problem = ApiService::validateBaseUrl(address);
    if (problem) {
        FUZZ_CHECK(*problem == QLatin1String("Alamat server tidak valid.") ||
                       *problem == QLatin1String("Gunakan http atau https.") ||
                       *problem == QLatin1String("Gunakan HTTPS untuk alamat publik."),
                   problem->toStdString());
        return 0;
    }

    const QUrl typed(address.trimmed(), QUrl::StrictMode);
    const QString scheme = typed.scheme().toLower();
    FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https"), shown);
    if (scheme == QLatin1String("http"))
        FUZZ_CHECK(localOrPrivate(typed.host()), "plain http accepted for " + typed.host().toStdString());

    for (const QString &endpoint : endpoints) {
        // As the client builds every request: the reader's address followed by the endpoint's path.
        const QUrl request(base + endpoint, QUrl::StrictMode);
        const std::string what = shown + " -> " + request.toString().toStdString();
        FUZZ_CHECK(request.isValid() && !request.host().isEmpty(), what);
        FUZZ_CHECK(request.scheme() == scheme, what);
        FUZZ_CHECK(request.host() == typed.host(), what);
        FUZZ_CHECK(request.port() == typed.port(), what);
        FUZZ_CHECK(request.path().endsWith(endpoint), what);
        FUZZ_CHECK(!request.hasQuery() && !request.hasFragment(), what);
    }
    return 0;
}
