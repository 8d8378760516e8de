#include "support/addresses.h"

#include <QTcpServer>
#include <cstring>

std::string closedPortUrl() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return "http://127.0.0.1:9";
    const quint16 port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port);
}

std::string unresolvableHost() {
    std::string host;
    for (const char *label : {"toko", "kasir", "cabang", "gudang", "server"})
        host += std::string(label) + std::string(63 - std::strlen(label), 'x') + ".";
    return host + "test";
}
