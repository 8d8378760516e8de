#pragma once

#include "fault_injection.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace demo {

/// The most products --products and POST /control/catalogue accept: a list this long is already about
/// 90 MB of JSON for the application to load.
constexpr std::int64_t maxCatalogueProducts = 200000;

/// A demo sign-in account; its values come from the command line.
struct DemoAccount {
    std::string name;
    std::string login;
    std::string password;
};

/// Everything the command line decides.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8000; // 0: any free port (the chosen one is printed)
    std::filesystem::path dataDir = "kasir-demo-data";
    std::optional<int> qrisPaidAfterSeconds = 10; // none: only the control endpoint settles a payment
    int qrisExpiresAfterSeconds = 600;
    bool control = false;
    /// The catalogue size to apply at start; none: a new data folder gets the small shop and an existing
    /// one keeps its catalogue as it is.
    std::optional<std::int64_t> products;
    std::vector<FaultRule> faults;
    DemoAccount cashier{"Sari Wulandari", "kasir@demo.test", "kasir123"};
    DemoAccount admin{"Budi Santoso", "admin@demo.test", "admin123"};
    std::string admin2faCode; // empty: a new random code for every sign-in
};

struct HelpRequested {};

/// The options, a request for help, or the text of what is wrong with the command line.
using ParseResult = std::variant<ServerOptions, HelpRequested, std::string>;
[[nodiscard]] ParseResult parseOptions(int argc, char **argv);
[[nodiscard]] std::string usageText();

} // namespace demo
