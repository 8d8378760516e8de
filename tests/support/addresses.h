#pragma once

#include <cstdint>
#include <string>

// Server addresses for tests that must fail to connect without any traffic leaving the machine.

/// A port on 127.0.0.1 that refuses every connection for as long as this object lives: bound and never
/// listening, so no other program can take the number meanwhile (a listener closed and its number reused
/// could be taken by anyone, and the test would then talk to a stranger).
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    [[nodiscard]] std::uint16_t port() const { return number; }
    /// http://127.0.0.1:PORT
    [[nodiscard]] std::string url() const;

private:
    int fd = -1;
    std::uint16_t number = 0;
};

/// The address of one closed port kept for the whole test program.
std::string closedPortUrl();
/// A well-formed host name that is never looked up: at 324 characters it is longer than any DNS name may
/// be (253), so the system's resolver refuses it at once ("host not found") without asking a DNS server.
/// A name under ".invalid" would depend on one, and hang for its time-outs where it does not answer.
std::string unresolvableHost();
