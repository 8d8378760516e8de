// The demo store server's request handling from any request, without sockets: a store on a fresh data
// folder, control endpoints on, the cashier signed in once at start. Whatever the method, path, query,
// headers and body, the handler must neither crash nor let an exception out, every answer carries a
// status from 100 to 599, and an answer declared as JSON is JSON.
//
// Input, as an HTTP request is written:
//   METHOD TARGET            (TARGET: path with an optional ?query, percent-encoded)
//   Name: value              (headers; "Authorization: valid" sends the signed-in cashier's token)
//   @remote ADDRESS          (the client's address; 127.0.0.1 unless given)
//   <empty line>
//   body
// An input may hold up to eight such requests, each after a line "=====". Fault rules switched on
// through /control/faults last until the end of the input.
#include "demo_store.h"
#include "fault_injection.h"
#include "http_front.h"
#include "media.h"
#include "server_options.h"
#include "fuzz_support.h"

#include <QGuiApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A catalogue as large as the control endpoint allows takes seconds to build and to list; the inputs
// are about requests, not about catalogue size, so a bigger request is scaled down to this.
constexpr std::int64_t largestCatalogue = 300;
// An input may hold a few requests (a fault switched on, then the request it breaks), one after another.
constexpr int maxRequests = 8;
constexpr std::string_view requestSeparator = "\n=====\n";

struct Server {
    std::filesystem::path dataDir;
    demo::ServerOptions options;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<demo::DemoStore> store;
    demo::FaultBoard faults;
    std::unique_ptr<demo::HttpFront> front;
    std::string token;
};

const std::string &validToken(Server &s);

std::filesystem::path freshFolder() {
    std::string path = (std::filesystem::temp_directory_path() / "kasir-fuzz-demo-XXXXXX").string();
    if (!mkdtemp(path.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return path;
}

std::filesystem::path dataDirToRemove;

Server &server() {
    // Never destroyed: the toolkit and the store stay up until the process ends.
    static Server *s = [] {
        auto *created = new Server;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_demo_http";
        static char *argv[] = {name, nullptr};
        created->app = std::make_unique<QGuiApplication>(argc, argv);
        created->dataDir = freshFolder();
        dataDirToRemove = created->dataDir;
        std::atexit([] { std::filesystem::remove_all(dataDirToRemove); });
        created->options.dataDir = created->dataDir;
        created->options.port = 0;
        created->options.control = true;
        created->options.admin2faCode = "123456";
        created->options.qrisPaidAfterSeconds = 1;
        const auto quiet = [](const std::string &) {};
        created->store = std::make_unique<demo::DemoStore>(created->options, quiet);
        // Pictures are drawn on the calling thread, which here is the toolkit's own.
        auto draw = [](const demo::PictureSpec &spec, const std::filesystem::path &full,
                       const std::filesystem::path &thumb) {
            return (std::filesystem::exists(full) && std::filesystem::exists(thumb)) ||
                   demo::writeProductPictures(full, thumb, spec.name, spec.color);
        };
        created->front = std::make_unique<demo::HttpFront>(*created->store, created->options, created->faults,
                                                           demo::successChimeMp3(), draw, quiet);
        // Stopping ends every wait at once: delays and held answers of switched-on faults cost nothing.
        created->front->stop();
        (void)validToken(*created);
        return created;
    }();
    return *s;
}

std::string decodeUrl(std::string_view text, bool plusIsSpace) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto hexValue = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The cashier's token, signed in again when an input has ended that session. The store is asked
// directly, so that faults an input has switched on cannot break the harness's own sign-in.
const std::string &validToken(Server &s) {
    if (!s.token.empty() && s.store->authenticate(s.token))
        return s.token;
    const demo::Reply answer = s.store->login(
        demo::Json{{"login", "kasir@demo.test"}, {"password", "kasir123"}, {"device_name", "fuzz"}, {"force", true}});
    const demo::Json &body = answer.body;
    FUZZ_CHECK(answer.status == 200 && body.contains("data") && body["data"].is_object() &&
                   body["data"].contains("token") && body["data"]["token"].is_string(),
               "the cashier cannot sign in: " + body.dump());
    s.token = body["data"]["token"].get<std::string>();
    return s.token;
}

httplib::Request requestOf(std::string_view input, Server &s) {
    httplib::Request req;
    req.remote_addr = "127.0.0.1";
    req.remote_port = 40000; // no socket of this process has it: a dropped connection is never found
    const auto nextLine = [&input]() {
        const std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    };
    const std::string_view first = nextLine();
    const std::size_t space = first.find(' ');
    req.method = std::string(first.substr(0, space));
    const std::string_view target = space == std::string_view::npos ? std::string_view("/") : first.substr(space + 1);
    const std::size_t question = target.find('?');
    req.path = decodeUrl(target.substr(0, question), false);
    if (question != std::string_view::npos) {
        std::string_view query = target.substr(question + 1);
        while (!query.empty()) {
            const std::size_t amp = query.find('&');
            const std::string_view pair = query.substr(0, amp);
            const std::size_t eq = pair.find('=');
            req.params.emplace(decodeUrl(pair.substr(0, eq), true),
                               eq == std::string_view::npos ? std::string() : decodeUrl(pair.substr(eq + 1), true));
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        }
    }
    while (!input.empty()) {
        const std::string_view line = nextLine();
        if (line.empty())
            break;
        if (line.starts_with("@remote ")) {
            req.remote_addr = std::string(line.substr(8));
            continue;
        }
        const std::size_t colon = line.find(':');
        std::string name(line.substr(0, colon));
        std::string value(colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1));
        if (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        if (name == "Authorization" && value == "valid")
            value = "Bearer " + validToken(s);
        req.headers.emplace(std::move(name), std::move(value));
    }
    req.body = std::string(input);

    if (req.path == "/control/catalogue") {
        auto body = demo::Json::parse(req.body, nullptr, false);
        if (body.is_object() && body.contains("products") && body["products"].is_number() &&
            body["products"].get<double>() > double(largestCatalogue)) {
            const double asked = body["products"].get<double>();
            body["products"] =
                std::isfinite(asked) ? std::int64_t(std::fmod(asked, double(largestCatalogue + 1))) : 0;
            req.body = body.dump();
        }
    }
    return req;
}

void serveAndCheck(Server &s, std::string_view text) {
    const httplib::Request req = requestOf(text, s);
    httplib::Response res;
    s.front->serve(req, res);

    // The HTTP library sends 200 for an answer whose handler left the status unset.
    const int status = res.status == -1 ? 200 : res.status;
    const std::string what = req.method + " " + req.path + " -> " + std::to_string(res.status) + " " +
                             res.body.substr(0, 300);
    FUZZ_CHECK(status >= 100 && status <= 599, what);
    // A body written by a content provider is cut off on purpose (the "truncate" fault).
    if (res.get_header_value("Content-Type").starts_with("application/json") && !res.content_provider_)
        FUZZ_CHECK(demo::Json::accept(res.body), what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Server &s = server();
    std::string_view input(reinterpret_cast<const char *>(data), size);
    for (int served = 0; served < maxRequests && !input.empty(); ++served) {
        const std::size_t end = input.find(requestSeparator);
        serveAndCheck(s, input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + requestSeparator.size());
    }
    s.faults.clear();
    s.store->settleDuePayments();
    return 0;
}
