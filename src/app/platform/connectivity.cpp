/*
 * Translates what Qt reports about the network into the kinds that callers ask for. Reachability
 * decides whether there is a network at all, and the transport medium then names its kind. The
 * state is read afresh on each call to current, and changed carries such a reading.
 */
#include "platform/connectivity.h"

#include <QNetworkInformation>

// One kind other than None is enough: {None, Wifi} counts as connected, while {None} and an empty
// list do not.
bool Connectivity::isConnected(const QList<Kind> &kinds) {
    for (const Kind k : kinds)
        if (k != Kind::None)
            return true;
    return false;
}

bool Connectivity::isConnected() const { return isConnected(current()); }

namespace {
QList<Connectivity::Kind> kindsFrom(const QNetworkInformation *info) {
    if (!info)
        return {Connectivity::Kind::Other}; // no backend: assume a network, the server check decides
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return {Connectivity::Kind::None};
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        // Even Unknown and Local go on to a kind and so count as connected; only Disconnected
        // gives None.
        break;
    }
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi:
        return {Connectivity::Kind::Wifi};
    case QNetworkInformation::TransportMedium::Ethernet:
        return {Connectivity::Kind::Ethernet};
    case QNetworkInformation::TransportMedium::Cellular:
        return {Connectivity::Kind::Mobile};
    default:
        return {Connectivity::Kind::Other};
    }
}
} // namespace

QtConnectivity::QtConnectivity(QObject *parent) : Connectivity(parent) {
    // instance() is null until a backend is loaded, so loading comes before the connection. If it
    // fails, no connection is made here, and current answers Other as long as there is no
    // instance.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this] { emit changed(current()); });
    }
}

QList<Connectivity::Kind> QtConnectivity::current() const { return kindsFrom(QNetworkInformation::instance()); }
