/*
 * Runs a scripted HTTP server on its own thread. The test thread fills a table of handlers keyed
 * by method and path, and handle, called on the server's threads, records each request, looks up
 * its handler and turns the Answer into a response. One mutex guards both the table and the
 * recorded requests. HeldRoute builds on the same table with a handler that blocks until its gate
 * opens.
 */
#include "support/fake_http_server.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

std::optional<std::string> FakeHttpServer::Request::header(const std::string &name) const {
    // Sizes are compared first because std::equal reads as many characters from name as k has. Of
    // repeated headers the first match is returned.
    for (const auto &[k, v] : headers)
        if (k.size() == name.size() &&
            std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return v;
    return std::nullopt;
}

std::optional<std::string> FakeHttpServer::Request::param(const std::string &name) const {
    const auto it = params.find(name);
    if (it == params.end())
        return std::nullopt;
    return it->second;
}

FakeHttpServer::FakeHttpServer() {
    auto handler = [this](const httplib::Request &req, httplib::Response &res) { handle(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    // One request per connection: a kept-alive connection would hold stop() for the keep-alive timeout.
    server.set_keep_alive_max_count(1);
    boundPort = server.bind_to_any_port("127.0.0.1");
    if (boundPort <= 0)
        throw std::runtime_error("fake server: cannot bind 127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // Returns only once the server accepts requests, so a test can connect right after
    // construction.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer() {
    // Set before stop so that a handler sleeping through a delay ends its wait early and the join
    // below is short.
    stopping = true;
    server.stop();
    if (thread.joinable())
        thread.join();
}

std::string FakeHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(boundPort); }

void FakeHttpServer::on(const std::string &method, const std::string &path, Answer answer) {
    onDynamic(method, path, [answer](const Request &) { return answer; });
}

void FakeHttpServer::on(const std::string &method, const std::string &path, int status, const std::string &body) {
    Answer a;
    a.status = status;
    a.body = body;
    on(method, path, a);
}

void FakeHttpServer::onDynamic(const std::string &method, const std::string &path,
                               std::function<Answer(const Request &)> handler) {
    std::lock_guard lock(mutex);
    // Assignment replaces an earlier handler, so a test can script the same path again for its
    // next case.
    routes[method + " " + path] = std::move(handler);
}

std::vector<FakeHttpServer::Request> FakeHttpServer::requests() const {
    std::lock_guard lock(mutex);
    return recorded;
}

std::vector<FakeHttpServer::Request> FakeHttpServer::requestsTo(const std::string &path) const {
    std::vector<Request> out;
    // requests() locks and returns a copy; taking the mutex here as well would deadlock, as it is
    // not recursive.
    for (const auto &r : requests())
        if (r.path == path)
            out.push_back(r);
    return out;
}

void FakeHttpServer::clearRequests() {
    std::lock_guard lock(mutex);
    recorded.clear();
}

void FakeHttpServer::handle(const httplib::Request &req, httplib::Response &res) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    const auto q = req.target.find('?');
    r.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    for (const auto &[k, v] : req.params)
        r.params.emplace(k, v);
    for (const auto &[k, v] : req.headers)
        r.headers.emplace(k, v);
    r.body = req.body;

    std::function<Answer(const Request &)> route;
    {
        // The request is recorded before it is answered, so a test can see one that is still
        // waiting. The handler is copied out and run after the lock is released; a blocking one
        // would otherwise stall every other request and the test's own calls.
        std::lock_guard lock(mutex);
        recorded.push_back(r);
        const auto it = routes.find(req.method + " " + req.path);
        if (it != routes.end())
            route = it->second;
    }
    Answer answer;
    if (route) {
        answer = route(r);
    } else {
        answer.status = 404;
        answer.body = "{}";
    }

    // Sleep in small steps so that stopping the server never waits for a long scripted stall.
    const auto until = std::chrono::steady_clock::now() + answer.delay;
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    res.status = answer.status;
    for (const auto &[k, v] : answer.headers)
        res.set_header(k, v);
    if (answer.truncate || answer.dropConnection) {
        const std::string body = answer.body;
        const bool drop = answer.dropConnection;
        // The announced length is 100 bytes more than the body: for 10 bytes it is 110, of which 5
        // are sent. With drop set no body byte is written. The provider runs after handle returns,
        // hence the captured copies.
        res.set_content_provider(body.size() + 100, answer.contentType,
                                 [body, drop](size_t offset, size_t, httplib::DataSink &sink) {
                                     if (!drop && offset == 0)
                                         sink.write(body.data(), body.size() / 2);
                                     return false; // abort: the client sees the connection end early
                                 });
        return;
    }
    res.set_content(answer.body, answer.contentType);
}

HeldRoute::HeldRoute(FakeHttpServer &server, const std::string &method, const std::string &path) {
    // The handler stays in the server's table after this object is gone, so it holds its own copy
    // of the shared future; once released, later requests pass straight through. The wait ignores
    // stopping, so release must come before the server is destroyed.
    server.onDynamic(method, path, [opened = opened](const FakeHttpServer::Request &) {
        opened.wait();
        return FakeHttpServer::Answer{};
    });
}

void HeldRoute::release() {
    // The destructor calls release again, and a second set_value on the promise would throw.
    if (std::exchange(released, true))
        return;
    gate.set_value();
}
