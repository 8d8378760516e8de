#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace demotest {

using Json = nlohmann::ordered_json;

/// A new folder under the system's temporary folder, removed with everything in it when destroyed.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    [[nodiscard]] const std::filesystem::path &path() const { return dir; }

private:
    std::filesystem::path dir;
};

/// The real kasir_demo_server program, started on 127.0.0.1 and a free port with a fresh data folder and
/// the control endpoints on; its console output is collected. Stopped (SIGTERM) when destroyed.
class DemoServerProcess {
public:
    /// Extra options are added after the defaults, so they win: "--qris-paid-after never" by default keeps
    /// QRIS payments pending until a test settles them. With `dataDir` the server uses that folder and
    /// leaves it behind, so that another server can start on what this one kept.
    explicit DemoServerProcess(std::vector<std::string> extraOptions = {}, bool control = true,
                               std::optional<std::filesystem::path> dataDir = std::nullopt);
    ~DemoServerProcess();
    DemoServerProcess(const DemoServerProcess &) = delete;
    DemoServerProcess &operator=(const DemoServerProcess &) = delete;

    [[nodiscard]] int port() const { return serverPort; }
    [[nodiscard]] std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(serverPort); }
    /// The first capture group of the first output line matching pattern, waiting for it up to timeout.
    [[nodiscard]] std::optional<std::string> waitForOutput(const std::regex &pattern,
                                                           std::chrono::milliseconds timeout);
    [[nodiscard]] std::string output() const;

private:
    void readOutput(int fd);

    std::filesystem::path dataDir;
    bool ownsDataDir = true;
    pid_t pid = -1;
    int serverPort = 0;
    std::thread reader;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    bool ended = false;
};

/// Runs the server program with options until it exits; its exit code and console output.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};
[[nodiscard]] ProgramRun runServerToExit(const std::vector<std::string> &options);

/// One HTTP exchange as the tests see it.
struct Answer {
    int status = 0; // 0 when no answer arrived
    httplib::Error error = httplib::Error::Success;
    std::string contentType;
    std::string raw;
    Json body; // null when the body is not JSON
};

/// A JSON client of the demo server that sends the bearer token once it has one.
class ApiClient {
public:
    explicit ApiClient(int port);
    void setToken(std::string value) { token = std::move(value); }
    [[nodiscard]] const std::string &currentToken() const { return token; }
    void setReadTimeout(std::chrono::milliseconds timeout);

    [[nodiscard]] Answer get(const std::string &path, const httplib::Params &params = {});
    [[nodiscard]] Answer post(const std::string &path, const Json &body = Json::object());
    [[nodiscard]] Answer postRaw(const std::string &path, const std::string &body);
    [[nodiscard]] Answer del(const std::string &path);

    /// Signs in without a second factor and keeps the token; fails the test when that does not work.
    void signIn(const std::string &login = "kasir@demo.test", const std::string &password = "kasir123",
                const std::string &device = "Windows-KASIR01-1a2b3c4d");

private:
    [[nodiscard]] httplib::Headers headers() const;
    [[nodiscard]] static Answer read(const httplib::Result &result);

    httplib::Client client;
    std::string token;
};

/// Sends raw bytes on a new connection and returns everything received until the server closes it.
[[nodiscard]] std::string rawExchange(int port, const std::string &request);

/// True when text is a UTC ISO-8601 date-time such as 2025-03-05T02:07:00Z.
[[nodiscard]] bool isIsoDateTime(const Json &value);
/// Seconds since the epoch of such a text.
[[nodiscard]] std::int64_t epochOf(const std::string &iso);

} // namespace demotest
