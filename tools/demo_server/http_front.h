#pragma once

#include "demo_store.h"
#include "fault_injection.h"
#include "server_options.h"

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace demo {

/// The HTTP side of the demo server: routes requests to the store, serves pictures, QR codes and the
/// success sound, applies the switched-on faults, and answers the control endpoints when they are enabled.
class HttpFront {
public:
    /// Draws a product's full-size and thumbnail pictures into the two files; true when both are written.
    using PictureDrawer = std::function<bool(const PictureSpec &, const std::filesystem::path &full,
                                             const std::filesystem::path &thumb)>;

    HttpFront(DemoStore &store, const ServerOptions &options, FaultBoard &faults, std::string chimeMp3,
              PictureDrawer drawPictures, std::function<void(const std::string &)> log);

    /// Binds the listening socket; returns the port, or -1 when it cannot.
    [[nodiscard]] int bind();
    /// Serves until stop() is called.
    void run();
    void stop();

    /// Serves one request without a connection, for tests that drive the request handling directly. The
    /// answer is left in `res` as the HTTP library would receive it (a status of -1 means its default).
    void serve(const httplib::Request &req, httplib::Response &res) { handle(req, res); }

private:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &, const std::smatch &)>;
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    void addRoutes();
    void route(std::string method, const std::string &pattern, Handler handler);
    /// An /api route that needs a signed-in user.
    void
    authRoute(std::string method, const std::string &pattern,
              std::function<Reply(const httplib::Request &, const SignedIn &, const std::smatch &)> handler);
    void handle(const httplib::Request &req, httplib::Response &res);
    void dispatch(const httplib::Request &req, httplib::Response &res);
    void handleControl(const httplib::Request &req, httplib::Response &res);
    void sleepUnlessStopping(std::chrono::milliseconds duration) const;
    [[nodiscard]] std::string baseUrl(const httplib::Request &req) const;

    DemoStore &store;
    const ServerOptions &options;
    FaultBoard &faults;
    std::string chimeMp3;
    PictureDrawer drawPictures;
    std::function<void(const std::string &)> log;
    std::vector<Route> routes;
    httplib::Server server;
    int boundPort = -1;
    std::atomic<bool> stopping{false};
};

} // namespace demo
