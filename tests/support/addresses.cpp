/*
 * Supplies addresses that fail to connect: a loopback port that is bound but never listened on,
 * reserved while its socket stays open, and a host name too long to look up.
 */
#include "support/addresses.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

ClosedPort::ClosedPort() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left zero, so bind takes a free one and getsockname writes its number back into
    // address.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(std::string("no port on 127.0.0.1 could be held: ") + std::strerror(errno));
    }
    number = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    ::close(fd);
}

std::string ClosedPort::url() const {
    return "http://127.0.0.1:" + std::to_string(number);
}

std::string closedPortUrl() {
    static const ClosedPort kept;
    return kept.url();
}

std::string unresolvableHost() {
    std::string host;
    // Padding fills each label to 63 characters, the DNS limit: toko gets 59 x's. Five labels with
    // their dots give 320.
    for (const char *label : {"toko", "kasir", "cabang", "gudang", "server"})
        host += std::string(label) + std::string(63 - std::strlen(label), 'x') + ".";
    return host + "test";
}
