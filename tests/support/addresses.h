#pragma once

#include <string>

// Server addresses for tests that must fail to connect without any traffic leaving the machine.

/// An address on 127.0.0.1 where nothing listens.
std::string closedPortUrl();
/// A well-formed host name that is never looked up: at 324 characters it is longer than any DNS name may
/// be (253), so the system's resolver refuses it at once ("host not found") without asking a DNS server.
/// A name under ".invalid" would depend on one, and hang for its time-outs where it does not answer.
std::string unresolvableHost();
