/*
 * Serves the demo shop over HTTP and can delay, replace or break its answers on request. One
 * handler receives the requests of every registered method and sends control paths to
 * handleControl; for the rest it asks the fault board for a plan, waits, and then either fakes an
 * answer or lets dispatch find the route. Routes turn a request into a call on the store and its
 * Reply into JSON, with authRoute checking the token first. The calls go in the order constructor,
 * bind, run; stop ends the waits of held requests too.
 */
#include "http_front.h"

#include "media.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

namespace demo {

namespace {
constexpr const char *jsonType = "application/json";

// A reply that carries ready-made text is sent as it stands; otherwise its JSON body is written
// out.
void sendJson(httplib::Response &res, const Reply &reply) {
    res.status = reply.status;
    res.set_content(reply.text.empty() ? reply.body.dump() : reply.text, jsonType);
}

// An empty or blank body reads as an empty object, so a POST without a body still reaches its
// handler. No value means text that is not JSON, which callers answer with 400.
std::optional<Json> parseBody(const httplib::Request &req) {
    if (trim(req.body).empty())
        return Json::object();
    try {
        return Json::parse(req.body);
    } catch (const Json::parse_error &) {
        return std::nullopt;
    }
}

// The scheme is compared without regard to case, so "bearer x" works too. A header with nothing
// after the scheme gives no token.
std::optional<std::string> bearerToken(const httplib::Request &req) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.size() <= prefix.size() || lower(header.substr(0, prefix.size())) != lower(prefix))
        return std::nullopt;
    return trim(header.substr(prefix.size()));
}

// The last form is an IPv4 loopback address as an IPv6 socket reports it.
bool isLoopback(const std::string &address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// Ports are stored in network byte order, hence ntohs. Socket families without a port give -1.
int portOf(const sockaddr_storage &address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

/// Closes the connection a request came on, before any answer is written. The HTTP library does not hand
/// its sockets to handlers, so the socket is found among the process's descriptors by its two ports.
bool dropConnectionOf(const httplib::Request &req, int listeningPort) {
    // Each entry of this Linux directory is named after one open descriptor of the process.
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception &) {
            continue;
        }
        sockaddr_storage peer{};
        sockaddr_storage local{};
        socklen_t peerLength = sizeof peer;
        socklen_t localLength = sizeof local;
        // Both calls fail for files and pipes, and getpeername also fails for the listening
        // socket, so these are passed over.
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLength) != 0)
            continue;
        // The client's port alone could also belong to some other connection of the process, so
        // the local port must match as well. Shutting down ends the traffic but leaves the
        // descriptor open: the HTTP library still owns it and closes it later. Closing it here
        // could let the number be reused while the library still holds it.
        if (portOf(peer) == req.remote_port && portOf(local) == listeningPort) {
            ::shutdown(fd, SHUT_RDWR);
            return true;
        }
    }
    return false;
}

const char *htmlErrorPage = R"(<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Server Error</title></head>
<body style="font-family: sans-serif; text-align: center; padding-top: 4em">
<h1>500 | Server Error</h1>
<p>Something went wrong on the server.</p>
</body>
</html>
)";

// Reads in binary mode, so picture bytes arrive unchanged. A file that cannot be opened gives no
// value, which the picture route answers with 404.
std::optional<std::string> readFile(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
} // namespace

HttpFront::HttpFront(DemoStore &store, const ServerOptions &options, FaultBoard &faults, std::string chimeMp3,
                     PictureDrawer drawPictures, std::function<void(const std::string &)> log)
    : store(store), options(options), faults(faults), chimeMp3(std::move(chimeMp3)),
      drawPictures(std::move(drawPictures)), log(std::move(log)) {
    // Stalled requests and keep-alive connections each hold a worker: keep plenty.
    server.new_task_queue = [] {
        // The library takes ownership of the pool returned here.
        return new httplib::ThreadPool(32);
    };
    // Bodies above 1 MiB are refused by the library before a handler sees them.
    server.set_payload_max_length(1024 * 1024);
    // An idle keep-alive connection holds its worker until this passes, and stopping waits for every worker.
    server.set_keep_alive_timeout(2);
    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        handle(req, res);
    };
    // The library's own routing is bypassed: each method gets one catch-all pattern, so that
    // faults, logging and the JSON errors for unknown addresses apply alike. The real routes are
    // in the table that addRoutes fills. It is complete before the server runs and is then just
    // read, so the workers need no lock for it.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    addRoutes();
}

// Port 0 lets the system choose a free port. The result is the real port, or -1 when binding
// failed. It has to run before run(), and boundPort is needed later for fallback addresses and for
// finding a connection to drop.
int HttpFront::bind() {
    boundPort = options.port == 0 ? server.bind_to_any_port(options.host)
                                  : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    return boundPort;
}

// Blocks the calling thread until stop() is called.
void HttpFront::run() {
    server.listen_after_bind();
}

void HttpFront::stop() {
    // Set before the server is stopped, so that held requests wake up. A stall of 600 seconds
    // would otherwise keep its worker, and with it the shutdown, waiting that long.
    stopping = true;
    server.stop();
}

// Sleeps in slices of 20 ms and looks at the flag between them, so a stop is noticed after about
// one slice. The steady clock keeps the wait right when the system time is changed.
void HttpFront::sleepUnlessStopping(std::chrono::milliseconds duration) const {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::string HttpFront::baseUrl(const httplib::Request &req) const {
    // Addresses handed to the device must reach this server the way the device reached it.
    // Only a host name or address with an optional port: anything else (a quote, a byte outside ASCII)
    // would end up in every picture address and break the JSON text of the product list.
    const std::string host = req.get_header_value("Host");
    const bool plausible = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        // The colon and the brackets let a port and an IPv6 address through.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view(".-_:[]").find(c) != std::string_view::npos;
    });
    if (plausible)
        return "http://" + host;
    // Uses the port really bound, because the configured one may be 0.
    return "http://" + options.host + ":" + std::to_string(boundPort);
}

// The pattern is compiled once, here. It has to describe the whole path, since dispatch uses a
// full match.
void HttpFront::route(std::string method, const std::string &pattern, Handler handler) {
    routes.push_back({std::move(method), std::regex(pattern), std::move(handler)});
}

// Wraps a handler so that it runs with a known user and just returns its Reply. The token is
// checked before the handler reads the body, so a request with both a bad token and a broken body
// gets 401, not 400.
void HttpFront::authRoute(
    std::string method, const std::string &pattern,
    std::function<Reply(const httplib::Request &, const SignedIn &, const std::smatch &)> handler) {
    route(std::move(method), pattern,
          [this, handler = std::move(handler)](const httplib::Request &req, httplib::Response &res,
                                               const std::smatch &match) {
              const auto token = bearerToken(req);
              // Without a token the store is not asked; a missing, unknown or ended one leads to
              // the same 401.
              const auto user = token ? store.authenticate(*token) : std::nullopt;
              if (!user) {
                  sendJson(res,
                           failure(401, "Sesi login tidak valid atau sudah berakhir. Silakan login ulang."));
                  return;
              }
              sendJson(res, handler(req, *user, match));
          });
}

void HttpFront::addRoutes() {
    // Adapts a function that needs just the parsed body to a route handler. With invalid JSON the
    // function is not called.
    auto withBody = [](std::function<Reply(const Json &)> f) {
        return [f = std::move(f)](const httplib::Request &req, httplib::Response &res, const std::smatch &) {
            const auto body = parseBody(req);
            sendJson(res, body ? f(*body) : failure(400, "Body permintaan bukan JSON yang valid."));
        };
    };
    // The counterpart for authRoute: it returns the Reply and leaves the sending to authRoute.
    auto authWithBody = [](std::function<Reply(const Json &, const SignedIn &)> f) {
        return [f = std::move(f)](const httplib::Request &req, const SignedIn &user, const std::smatch &) {
            const auto body = parseBody(req);
            return body ? f(*body, user) : failure(400, "Body permintaan bukan JSON yang valid.");
        };
    };
    // Tells a parameter that is absent from one that is present but empty, so the store can treat
    // them differently.
    auto param = [](const httplib::Request &req, const char *name) -> std::optional<std::string> {
        if (!req.has_param(name))
            return std::nullopt;
        return req.get_param_value(name);
    };

    route("GET", "/", [this](const httplib::Request &req, httplib::Response &res, const std::smatch &) {
        sendJson(res, success(200, Json{{"name", "Selvaro Kasir demo store server"},
                                        {"api", baseUrl(req) + "/api"}}));
    });

    // Signing in happens before the client has a token, so these two use route and not authRoute.
    route("POST", "/api/login", withBody([this](const Json &body) { return store.login(body); }));
    route("POST", "/api/2fa/verify",
          withBody([this](const Json &body) { return store.verifyTwoFactor(body); }));
    authRoute("POST", "/api/logout",
              [this](const httplib::Request &, const SignedIn &user, const std::smatch &) {
                  return store.logout(user);
              });
    authRoute("GET", "/api/me", [this](const httplib::Request &, const SignedIn &user, const std::smatch &) {
        return store.me(user);
    });
    authRoute("POST", "/api/session/heartbeat",
              [this](const httplib::Request &, const SignedIn &user, const std::smatch &) {
                  return store.heartbeat(user);
              });

    authRoute("GET", "/api/products",
              [this](const httplib::Request &req, const SignedIn &, const std::smatch &) {
                  return store.products(baseUrl(req));
              });
    authRoute("GET", "/api/products/best-sellers",
              [this](const httplib::Request &req, const SignedIn &, const std::smatch &) {
                  return store.bestSellers(baseUrl(req));
              });
    authRoute("GET", "/api/products/find-by-barcode",
              [this, param](const httplib::Request &req, const SignedIn &, const std::smatch &) {
                  return store.findByBarcode(param(req, "barcode"), baseUrl(req));
              });
    // At most 15 digits are accepted, so the number fits a 64-bit integer and stoll cannot go out
    // of range. Longer ids match no route and get 404.
    authRoute("POST", R"(/api/products/(\d{1,15})/pin)",
              [this](const httplib::Request &, const SignedIn &, const std::smatch &m) {
                  return store.setPinned(std::stoll(m[1].str()), true);
              });
    // Shares its path with the POST above; dispatch goes on past a route whose method differs.
    authRoute("DELETE", R"(/api/products/(\d{1,15})/pin)",
              [this](const httplib::Request &, const SignedIn &, const std::smatch &m) {
                  return store.setPinned(std::stoll(m[1].str()), false);
              });
    authRoute("GET", "/api/customers/search",
              [this, param](const httplib::Request &req, const SignedIn &, const std::smatch &) {
                  return store.searchCustomers(param(req, "q"));
              });
    authRoute("POST", "/api/customers", authWithBody([this](const Json &body, const SignedIn &) {
                  return store.createCustomer(body);
              }));
    authRoute("GET", "/api/store-info",
              [this](const httplib::Request &, const SignedIn &, const std::smatch &) {
                  return store.storeInfo();
              });

    // Parses the body itself, because authWithBody does not hand on the request that baseUrl
    // needs.
    authRoute("POST", "/api/checkout",
              [this](const httplib::Request &req, const SignedIn &user, const std::smatch &) {
                  const auto body = parseBody(req);
                  return body ? store.checkout(user, *body, baseUrl(req))
                              : failure(400, "Body permintaan bukan JSON yang valid.");
              });
    authRoute("GET", "/api/sales/status/([^/]+)",
              [this](const httplib::Request &, const SignedIn &, const std::smatch &m) {
                  return store.saleStatus(m[1].str());
              });
    authRoute("POST", "/api/payment/qris/cancel",
              authWithBody([this](const Json &body, const SignedIn &) { return store.cancelQris(body); }));
    authRoute("GET", "/api/sales", [this](const httplib::Request &, const SignedIn &, const std::smatch &) {
        return store.salesList();
    });
    authRoute("GET", "/api/sales/summary",
              [this](const httplib::Request &, const SignedIn &, const std::smatch &) {
                  return store.salesSummary();
              });
    // Digits are required, so "/api/sales/summary" cannot match here and the order of the two
    // routes does not matter.
    authRoute("GET", R"(/api/sales/(\d{1,15}))",
              [this](const httplib::Request &, const SignedIn &, const std::smatch &m) {
                  return store.saleDetail(std::stoll(m[1].str()));
              });
    authRoute("POST", "/api/cash-session/open", authWithBody([this](const Json &body, const SignedIn &user) {
                  return store.openCashSession(user, body);
              }));
    authRoute("POST", "/api/cash-session/close", authWithBody([this](const Json &body, const SignedIn &user) {
                  return store.closeCashSession(user, body);
              }));
    authRoute("GET", "/api/cash-session/summary",
              [this](const httplib::Request &, const SignedIn &user, const std::smatch &) {
                  return store.cashSessionSummary(user);
              });

    // The sound and the pictures below are served without a token, as they are registered through
    // route.
    route("GET", "/sounds/success.mp3",
          [this](const httplib::Request &, httplib::Response &res, const std::smatch &) {
              if (chimeMp3.empty()) {
                  sendJson(res, failure(404, "Suara tidak tersedia."));
                  return;
              }
              res.set_header("Cache-Control", "max-age=3600");
              res.set_content(chimeMp3, "audio/mpeg");
          });
    route("GET", R"(/images/products/(\d{1,15})(_thumb)?\.png)",
          [this](const httplib::Request &, httplib::Response &res, const std::smatch &m) {
              // Going through a number gives each product one file name: "007" and "7" both lead
              // to "7.png". The name is built from that number and not from the text of the path.
              const std::int64_t id = std::stoll(m[1].str());
              const auto dir = options.dataDir / "images" / "products";
              const auto full = dir / (std::to_string(id) + ".png");
              const auto thumb = dir / (std::to_string(id) + "_thumb.png");
              // Asked before looking at the disk, so a file left behind for a product that no
              // longer exists is not served.
              const auto spec = store.pictureSpec(id);
              std::optional<std::string> bytes;
              // The pictures are drawn on first use. The drawer gets both paths, whichever size
              // was asked for, and is skipped when the wanted file exists. A failed drawing leaves
              // bytes empty and ends in the 404 below.
              if (spec &&
                  (std::filesystem::exists(m[2].matched ? thumb : full) || drawPictures(*spec, full, thumb)))
                  bytes = readFile(m[2].matched ? thumb : full);
              if (!bytes) {
                  sendJson(res, failure(404, "Gambar produk tidak ditemukan."));
                  return;
              }
              res.set_header("Cache-Control", "max-age=3600");
              res.set_content(*bytes, "image/png");
          });
    route("GET", R"(/qris/([A-Za-z0-9-]{1,40})\.png)",
          [this](const httplib::Request &, httplib::Response &res, const std::smatch &m) {
              const auto text = store.qrisText(m[1].str());
              // Drawn anew for each request. An unknown invoice, a cash sale and a text that gives
              // no picture all end in the same 404.
              const auto png = text ? qrPng(*text) : std::nullopt;
              if (!png) {
                  sendJson(res, failure(404, "QRIS tidak ditemukan."));
                  return;
              }
              res.set_content(*png, "image/png");
          });
}

// The first route whose path and method both fit handles the request. A path that fits with the
// wrong method is remembered, so PUT on "/api/products/5/pin" gives 405 while an unknown path
// gives 404. HEAD requests are served by the GET routes.
void HttpFront::dispatch(const httplib::Request &req, httplib::Response &res) {
    bool pathKnown = false;
    for (const Route &r : routes) {
        std::smatch match;
        if (!std::regex_match(req.path, match, r.pattern))
            continue;
        pathKnown = true;
        if (r.method == req.method || (r.method == "GET" && req.method == "HEAD")) {
            r.handler(req, res, match);
            return;
        }
    }
    if (pathKnown)
        sendJson(res, failure(405, "Metode " + req.method + " tidak diizinkan untuk alamat ini."));
    else
        sendJson(res, failure(404, "Alamat tidak ditemukan."));
}

void HttpFront::handle(const httplib::Request &req, httplib::Response &res) {
    const auto started = std::chrono::steady_clock::now();
    std::string note;
    try {
        // Control requests pass no fault plan. A fault that drops every request can therefore
        // still be cleared through them. The test takes "/control" and what lies below it, but not
        // "/controls".
        if (req.path == "/control" || req.path.rfind("/control/", 0) == 0) {
            handleControl(req, res);
        } else {
            if (req.method == "POST" && req.path == "/api/checkout") {
                // Said on arrival, before any fault: which reference a till sent a cart under, so a test can
                // tell a retry of one sale (one reference) from one cart sent as two sales.
                const auto body = parseBody(req);
                // A body that is broken or has no text reference is just not logged here; the
                // checkout route judges it later.
                if (body && body->is_object() && body->contains("client_reference_id") &&
                    (*body)["client_reference_id"].is_string())
                    log("checkout reference " + (*body)["client_reference_id"].get<std::string>());
            }
            // Asking for the plan already uses up counted faults, so it is done once per request.
            const FaultPlan plan = faults.planFor(req.path);
            if (plan.delay.count() > 0) {
                // Said on arrival, so that a test knows the request is here before the answer is.
                log("holding " + req.method + " " + req.path + " for " + std::to_string(plan.delay.count()) +
                    " ms");
                sleepUnlessStopping(plan.delay);
            }
            // An empty optional equals none of the kinds compared below, so a request without an
            // answer fault falls through to dispatch.
            const auto kind = plan.answer ? std::optional<FaultKind>(plan.answer->kind) : std::nullopt;
            if (kind)
                note = std::string(" [fault: ") + faultKindName(*kind) + "]";
            else if (plan.delay.count() > 0)
                note = " [delayed " + std::to_string(plan.delay.count()) + " ms]";
            // This kind, the HTML page and the drop leave dispatch out, so the store does not
            // change: a checkout met by one of them records no sale. The kinds handled after
            // dispatch do let the store act first.
            if (kind == FaultKind::ServerError) {
                sendJson(res,
                         failure(plan.answer->value, "Terjadi kesalahan pada server. Silakan coba lagi."));
            } else if (kind == FaultKind::HtmlPage) {
                res.status = plan.answer->value;
                res.set_content(htmlErrorPage, "text/html; charset=UTF-8");
            } else if (kind == FaultKind::Drop) {
                if (!dropConnectionOf(req, boundPort))
                    note += " (connection not found)";
                // Goes into the log line. Once the connection has been shut down, the client
                // receives no answer.
                res.status = 500;
            } else {
                dispatch(req, res);
                if (kind == FaultKind::Lost) {
                    // The store has done the work; only the answer goes missing, as when a link fails on
                    // the way back. The hold lets a test stop the client while the sale is recorded.
                    sleepUnlessStopping(std::chrono::seconds(plan.answer->value));
                    if (!dropConnectionOf(req, boundPort))
                        note += " (connection not found)";
                    res.status = 500;
                } else if (kind == FaultKind::NotObject) {
                    // Replaces the real answer after the store has done its work, so the client
                    // sees a success status with a list where it expects an object.
                    res.status = plan.answer->value;
                    res.set_content("[]", "application/json");
                }
                if (kind == FaultKind::Truncate) {
                    // Announce the whole body, send half of it, then end the connection.
                    const std::string body = std::move(res.body);
                    const std::string type = res.get_header_value("Content-Type");
                    res.body.clear();
                    // The full size is announced, half is written, and returning false makes the
                    // library end the connection: of 1001 bytes, 500 arrive. The provider runs
                    // after this function has returned, so it holds its own copy of the body.
                    res.set_content_provider(body.size(), type,
                                             [body](size_t offset, size_t, httplib::DataSink &sink) {
                                                 if (offset == 0)
                                                     sink.write(body.data(), body.size() / 2);
                                                 return false;
                                             });
                }
            }
        }
    } catch (const std::exception &e) {
        // An exception from a handler becomes a logged line and a 500 in JSON, and the request
        // still gets its normal log line below.
        log(std::string("error while serving ") + req.method + " " + req.path + ": " + e.what());
        sendJson(res, failure(500, "Terjadi kesalahan pada server demo."));
    }
    // The time includes delays and holds, not just the work of the store.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    log(req.method + " " + req.path + " " + std::to_string(res.status) + " " + std::to_string(ms) + " ms" +
        note);
}

// Checks from the outside in: whether control is switched on, where the request comes from,
// whether the body parses, then path and method. A GET without a body passes the parsing step,
// since an empty body counts as an empty object.
void HttpFront::handleControl(const httplib::Request &req, httplib::Response &res) {
    if (!options.control) {
        // The same answer as for an unknown address, so a server without control does not reveal
        // that these paths exist.
        sendJson(res, failure(404, "Alamat tidak ditemukan."));
        return;
    }
    if (!isLoopback(req.remote_addr)) {
        sendJson(res, failure(403, "Control endpoints answer only on this computer (loopback)."));
        return;
    }
    const auto body = parseBody(req);
    if (!body) {
        sendJson(res, failure(400, "Body is not valid JSON."));
        return;
    }
    if (req.path == "/control/faults" && req.method == "GET") {
        sendJson(res, success(200, Json{{"data", faults.list()}}));
    } else if (req.path == "/control/faults" && req.method == "POST") {
        std::string error;
        const auto rule = faultFromJson(*body, error);
        if (!rule) {
            sendJson(res, failure(422, error));
            return;
        }
        faults.add(*rule);
        // Adding and clearing both answer with the list as it stands afterwards, so the caller
        // sees the effect without a second request.
        sendJson(res, success(201, Json{{"data", faults.list()}}));
    } else if (req.path == "/control/faults" && req.method == "DELETE") {
        faults.clear();
        sendJson(res, success(200, Json{{"data", faults.list()}}));
    } else if (req.path == "/control/qris/pay" && req.method == "POST") {
        sendJson(res, store.settleQrisByControl(*body, "paid"));
    } else if (req.path == "/control/qris/expire" && req.method == "POST") {
        sendJson(res, store.settleQrisByControl(*body, "expired"));
    } else if (req.path == "/control/catalogue" && req.method == "POST") {
        sendJson(res, store.resizeCatalogueByControl(*body));
    } else {
        sendJson(res, failure(404, "Unknown control endpoint. Known: GET/POST/DELETE /control/faults, "
                                   "POST /control/qris/pay, POST /control/qris/expire, "
                                   "POST /control/catalogue."));
    }
}

} // namespace demo
