/*
 * Turns the command line into a filled-in ServerOptions, a request for help, or a text naming the
 * first problem found. parseOptions builds a table from option names to setters, then walks the
 * arguments once, splitting off each value and handing it to its setter, which checks it and
 * stores it. The setters write by reference into one local options object, so that object has to
 * outlive the table. An option that is not given keeps its default, and the check that compares
 * two options waits until all arguments are read.
 */
#include "server_options.h"

#include <charconv>
#include <functional>
#include <map>

namespace demo {

// The numbers here are typed by hand: 8000, 10 and 600 repeat the defaults in ServerOptions, and
// 200000 repeats maxCatalogueProducts. A change there has to be made here as well.
std::string usageText() {
    return R"(usage: kasir_demo_server [options]

A stand-in for the shop's store server, with demo data in its own SQLite file.

  --host ADDRESS             address to listen on (default 127.0.0.1)
  --port N                   port to listen on (default 8000; 0 picks a free port)
  --data DIR                 SQLite file and pictures; created and seeded on first start
                             (default ./kasir-demo-data)
  --products N               make the catalogue N products long (0 to 200000): the small shop's
                             60 products first, then generated ones; a smaller N keeps only the
                             first N. Applied at every start, also to an existing data folder,
                             whose sales, cash sessions and customers stay (default: a new folder
                             gets the small shop, an existing one keeps its catalogue)
  --qris-paid-after SECONDS  a pending QRIS payment becomes paid after this time
                             (default 10; "never": only POST /control/qris/pay settles it)
  --qris-expires-after SECONDS  an unpaid QRIS payment expires after this time (default 600)
  --cashier-login TEXT       cashier sign-in (default kasir@demo.test)
  --cashier-password TEXT    cashier password (default kasir123)
  --cashier-name TEXT        cashier display name
  --admin-login TEXT         admin sign-in, with a second factor (default admin@demo.test)
  --admin-password TEXT      admin password (default admin123)
  --admin-name TEXT          admin display name
  --admin-2fa-code DIGITS    fixed second-factor code (default: a new random code per sign-in,
                             printed on the console)
  --fault KIND[=VALUE][@PATH]  switch a fault on from the start, for every request or one path;
                             may be repeated. KIND: latency=MS, stall=SECONDS (default 20),
                             error=STATUS (default 500), html=STATUS (default 500), truncate, drop
  --control                  enable the control endpoints under /control (loopback peers only)
  --help                     this text
)";
}

namespace {
// Succeeds only when the whole text is one decimal int. "80" gives 80, while an empty text, "+5",
// " 5" and a number too big for int give none. A minus sign is accepted, so the callers test the
// lower bound themselves.
std::optional<int> parseInt(const std::string &text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For "12ab" from_chars reports success with 12 and stops at the 'a'; only the comparison with
    // the end of the text refuses it.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace

ParseResult parseOptions(int argc, char **argv) {
    ServerOptions options;
    using Setter = std::function<std::optional<std::string>(const std::string &)>;
    // Makes the setter for a plain text option. It keeps a reference to the target and the bare
    // pointer `what`, so both must live as long as the setter: here a field of `options` and a
    // string literal.
    auto textInto = [](std::string &target, const char *what) -> Setter {
        return [&target, what](const std::string &v) -> std::optional<std::string> {
            if (v.empty())
                return std::string(what) + " must not be empty";
            target = v;
            return std::nullopt;
        };
    };
    // Holds just the options that take a value; the loop below handles the flags before it looks
    // anything up here.
    std::map<std::string, Setter> withValue{
        {"--host", textInto(options.host, "--host")},
        {"--port",
         [&](const std::string &v) -> std::optional<std::string> {
             const auto port = parseInt(v);
             if (!port || *port < 0 || *port > 65535)
                 return "--port must be a number from 0 to 65535";
             options.port = *port;
             return std::nullopt;
         }},
        {"--data",
         [&](const std::string &v) -> std::optional<std::string> {
             if (v.empty())
                 return "--data must not be empty";
             options.dataDir = v;
             return std::nullopt;
         }},
        {"--products",
         [&](const std::string &v) -> std::optional<std::string> {
             const auto n = parseInt(v);
             // The empty optional is tested first, so `*n` is read only when there is a number.
             // 3000000000 does not fit an int and gets the same message as 200001.
             if (!n || *n < 0 || *n > maxCatalogueProducts)
                 return "--products must be a whole number from 0 to " + std::to_string(maxCatalogueProducts);
             options.products = *n;
             return std::nullopt;
         }},
        {"--qris-paid-after",
         [&](const std::string &v) -> std::optional<std::string> {
             if (v == "never") {
                 // The field starts out as 10, so "never" has to clear it; leaving it alone would
                 // keep the automatic payment.
                 options.qrisPaidAfterSeconds.reset();
                 return std::nullopt;
             }
             const auto s = parseInt(v);
             if (!s || *s < 0)
                 return "--qris-paid-after must be a number of seconds (0 or more) or \"never\"";
             options.qrisPaidAfterSeconds = *s;
             return std::nullopt;
         }},
        {"--qris-expires-after",
         [&](const std::string &v) -> std::optional<std::string> {
             const auto s = parseInt(v);
             // Zero is refused here, although --qris-paid-after accepts it.
             if (!s || *s < 1)
                 return "--qris-expires-after must be a number of seconds (1 or more)";
             options.qrisExpiresAfterSeconds = *s;
             return std::nullopt;
         }},
        {"--cashier-login", textInto(options.cashier.login, "--cashier-login")},
        {"--cashier-password", textInto(options.cashier.password, "--cashier-password")},
        {"--cashier-name", textInto(options.cashier.name, "--cashier-name")},
        {"--admin-login", textInto(options.admin.login, "--admin-login")},
        {"--admin-password", textInto(options.admin.password, "--admin-password")},
        {"--admin-name", textInto(options.admin.name, "--admin-name")},
        {"--admin-2fa-code",
         [&](const std::string &v) -> std::optional<std::string> {
             // The code stays text, so leading zeros survive: "004217" is kept as typed. An empty
             // value fails the length test.
             if (v.size() != 6 || v.find_first_not_of("0123456789") != std::string::npos)
                 return "--admin-2fa-code must be six digits";
             options.admin2faCode = v;
             return std::nullopt;
         }},
        {"--fault",
         [&](const std::string &v) -> std::optional<std::string> {
             std::string error;
             auto rule = parseFaultSpec(v, error);
             if (!rule)
                 return "--fault " + v + ": " + error;
             // Each --fault adds a rule to the list, while repeating another option overwrites its
             // earlier value.
             options.faults.push_back(*rule);
             return std::nullopt;
         }},
    };

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help ends the parsing at once: a mistake before it is still reported first, and what
        // follows it is not looked at.
        if (arg == "--help" || arg == "-h")
            return HelpRequested{};
        if (arg == "--control") {
            options.control = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        // Splits at the first equals sign only, so "--fault=latency=200" becomes the name
        // "--fault" and the value "latency=200". `hasValue` tells "--host=", an empty value for
        // the setter to refuse, from "--host", which takes the next argument.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        const auto it = withValue.find(arg);
        if (it == withValue.end())
            return "unknown option " + arg;
        if (!hasValue) {
            if (i + 1 >= argc)
                return arg + " needs a value";
            // The next argument is taken as it stands, even if it begins with dashes; moving `i`
            // keeps the loop from reading it again as an option.
            value = argv[++i];
        }
        if (auto error = it->second(value))
            return *error;
    }
    if (options.cashier.login == options.admin.login)
        return std::string("the cashier and the admin need different sign-in names");
    return options;
}

} // namespace demo
