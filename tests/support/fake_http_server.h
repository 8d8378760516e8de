#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

/// A scriptable HTTP server on 127.0.0.1 and a free port, started per test. For each "METHOD path" the
/// test sets the answer (status, headers, body), optionally a delay or a broken transfer; every request is
/// recorded with its method, path, query, headers and body bytes.
class FakeHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::multimap<std::string, std::string> headers;
        std::chrono::milliseconds delay{0};
        bool truncate = false;    // announce a longer body than is sent, then close
        bool dropConnection = false; // close the connection without any answer
    };
    struct Request {
        std::string method;
        std::string path;
        std::string query;                            // raw query text as received
        std::multimap<std::string, std::string> params; // decoded query values
        std::multimap<std::string, std::string> headers;
        std::string body;
        [[nodiscard]] std::optional<std::string> header(const std::string &name) const;
        [[nodiscard]] std::optional<std::string> param(const std::string &name) const;
    };

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    [[nodiscard]] int port() const { return boundPort; }
    /// "http://127.0.0.1:<port>"
    [[nodiscard]] std::string baseUrl() const;

    /// Sets the answer for "METHOD /path" (path without query). Unscripted paths answer 404 {}.
    void on(const std::string &method, const std::string &path, Answer answer);
    void on(const std::string &method, const std::string &path, int status, const std::string &body);
    /// A handler computing the answer from the request (for stateful scripts).
    void onDynamic(const std::string &method, const std::string &path,
                   std::function<Answer(const Request &)> handler);

    [[nodiscard]] std::vector<Request> requests() const;
    [[nodiscard]] std::vector<Request> requestsTo(const std::string &path) const;
    void clearRequests();

private:
    void handle(const httplib::Request &req, httplib::Response &res);

    httplib::Server server;
    std::thread thread;
    int boundPort = 0;
    mutable std::mutex mutex;
    std::map<std::string, std::function<Answer(const Request &)>> routes;
    std::vector<Request> recorded;
    std::atomic<bool> stopping{false};
};

/// Holds every request to one "METHOD path" of a server unanswered until it is released (at the latest when
/// it goes), so a test can act while a request waits; then each is answered 200 {}.
class HeldRoute {
public:
    HeldRoute(FakeHttpServer &server, const std::string &method, const std::string &path);
    ~HeldRoute() { release(); }
    HeldRoute(const HeldRoute &) = delete;
    HeldRoute &operator=(const HeldRoute &) = delete;
    void release();

private:
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    bool released = false;
};
