/*
 * Runs the demo server as a child process and talks to it over HTTP or a plain socket. The
 * constructor spawns the program, a reader thread moves its console output from a pipe into a list
 * of lines guarded by a mutex, and waitForOutput finds the chosen port there. ApiClient then uses
 * that port and turns each HTTP result into an Answer. Shutdown depends on order: the process ends
 * first, which closes the pipe and lets the reader finish, and only then is an owned data folder
 * removed.
 */
#include "tools/demo_server/demo_server_process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

extern char **environ;

namespace demotest {

namespace {
const std::string serverProgram = std::string(KASIR_BIN_DIR) + "/kasir_demo_server";

/// Starts the server program with its output on a pipe; returns the pid and the pipe's reading end.
std::pair<pid_t, int> spawnServer(const std::vector<std::string> &options) {
    int fds[2];
    // Close-on-exec keeps these descriptors out of other children. A second server holding the
    // writing end would keep this pipe open after the first had exited.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates come before the closes, since the closes remove the descriptors they are made
    // from.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<std::string> args{serverProgram};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, serverProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its writing end, or reads would never report the end of output after
    // the child exits.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start " + serverProgram);
    }
    return {pid, fds[0]};
}

std::filesystem::path makeTempDir() {
    // mkdtemp replaces the six X characters in place and creates the folder, so it needs this
    // writable string, which afterwards holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kasir-demo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}
} // namespace

ScratchFolder::ScratchFolder() : dir(makeTempDir()) {}

ScratchFolder::~ScratchFolder() {
    // The overload with an error code does not throw for file system errors, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

DemoServerProcess::DemoServerProcess(std::vector<std::string> extraOptions, bool control,
                                     std::optional<std::filesystem::path> keptDataDir)
    : dataDir(keptDataDir ? *keptDataDir : makeTempDir()), ownsDataDir(!keptDataDir) {
    // Port 0 lets the system pick a free port, so several servers can run side by side; the real
    // number is read from the output.
    std::vector<std::string> options{"--host",         "127.0.0.1",         "--port", "0", "--data",
                                     dataDir.string(), "--qris-paid-after", "never"};
    if (control)
        options.push_back("--control");
    options.insert(options.end(), extraOptions.begin(), extraOptions.end());
    const auto [childPid, fd] = spawnServer(options);
    pid = childPid;
    // Has to run before the wait below, which sees only lines that this thread has stored.
    reader = std::thread([this, fd = fd] { readOutput(fd); });
    const auto port =
        waitForOutput(std::regex(R"(^Listening on http://127\.0\.0\.1:(\d+)$)"), std::chrono::seconds(30));
    if (!port)
        throw std::runtime_error("the demo server did not start:\n" + output());
    serverPort = std::stoi(*port);
}

DemoServerProcess::~DemoServerProcess() {
    // Guards the kill: with a pid of -1 the signal would go to every process the user may signal.
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // WNOHANG returns 0 while the child still runs. After 10 seconds it is killed and waited
        // for, so it does not remain as a zombie.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The reader ends when the pipe closes, so joining comes after the process has stopped.
    if (reader.joinable())
        reader.join();
    if (ownsDataDir) {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
}

void DemoServerProcess::readOutput(int fd) {
    // Holds an unfinished line between reads: "Liste" followed by "ning" and a newline is stored
    // as one line.
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(n));
        std::lock_guard lock(mutex);
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        changed.notify_all();
    }
    close(fd);
    std::lock_guard lock(mutex);
    // Keeps a last line that was not ended by a newline.
    if (!pending.empty())
        lines.push_back(pending);
    ended = true;
    changed.notify_all();
}

std::optional<std::string> DemoServerProcess::waitForOutput(const std::regex &pattern,
                                                            std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // Lines are only ever appended, so those already searched need not be looked at again. The
    // search starts with the first line ever printed, so earlier output is found too.
    size_t checked = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (; checked < lines.size(); ++checked) {
            std::smatch match;
            if (std::regex_search(lines[checked], match, pattern))
                return match.size() > 1 ? match[1].str() : match[0].str();
        }
        // Waiting releases the mutex so that the reader can add lines. Once the output has ended
        // nothing new can come, so waiting out the timeout would be pointless.
        if (ended || changed.wait_until(lock, deadline) == std::cv_status::timeout)
            break;
    }
    // Looks at lines that were stored just as the wait timed out.
    for (; checked < lines.size(); ++checked) {
        std::smatch match;
        if (std::regex_search(lines[checked], match, pattern))
            return match.size() > 1 ? match[1].str() : match[0].str();
    }
    return std::nullopt;
}

std::string DemoServerProcess::output() const {
    std::lock_guard lock(mutex);
    std::string all;
    for (const auto &line : lines)
        all += line + "\n";
    return all;
}

ProgramRun runServerToExit(const std::vector<std::string> &options) {
    const auto [pid, fd] = spawnServer(options);
    ProgramRun run;
    char buffer[4096];
    // Reads to the end before waiting for the exit; otherwise a child blocked on a full pipe would
    // never finish.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit code and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ApiClient::ApiClient(int port) : client("127.0.0.1", port) {
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(20));
}

void ApiClient::setReadTimeout(std::chrono::milliseconds timeout) {
    client.set_read_timeout(timeout);
}

httplib::Headers ApiClient::headers() const {
    httplib::Headers h{{"Accept", "application/json"}};
    if (!token.empty())
        h.emplace("Authorization", "Bearer " + token);
    return h;
}

Answer ApiClient::read(const httplib::Result &result) {
    Answer answer;
    answer.error = result.error();
    // Without a response the status stays 0 and only the error is set.
    if (!result)
        return answer;
    answer.status = result->status;
    answer.contentType = result->get_header_value("Content-Type");
    answer.raw = result->body;
    // With exceptions off, text that is not JSON gives a discarded value, turned into null below;
    // a picture, for example, is then found only in raw.
    answer.body = Json::parse(result->body, nullptr, false);
    if (answer.body.is_discarded())
        answer.body = nullptr;
    return answer;
}

Answer ApiClient::get(const std::string &path, const httplib::Params &params) {
    return read(client.Get(path, params, headers()));
}

Answer ApiClient::post(const std::string &path, const Json &body) {
    return postRaw(path, body.dump());
}

Answer ApiClient::postRaw(const std::string &path, const std::string &body) {
    return read(client.Post(path, headers(), body, "application/json"));
}

Answer ApiClient::del(const std::string &path) {
    return read(client.Delete(path, headers()));
}

void ApiClient::signIn(const std::string &login, const std::string &password, const std::string &device) {
    const Answer answer =
        post("/api/login", {{"login", login}, {"password", password}, {"device_name", device}});
    ASSERT_EQ(answer.status, 200) << answer.raw;
    // Reached only after a 200, so a failed sign-in leaves the token as it was.
    token = answer.body["data"]["token"].get<std::string>();
}

std::string rawExchange(int port, const std::string &request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Limits each receive to 10 seconds, so a connection the server keeps open ends the loop as
    // well.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string received;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            received.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return received;
}

bool isIsoDateTime(const Json &value) {
    // Checks only the shape, not the ranges: a month of 13 would match.
    static const std::regex iso(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$)");
    return value.is_string() && std::regex_match(value.get<std::string>(), iso);
}

std::int64_t epochOf(const std::string &iso) {
    std::tm parts{};
    strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    // timegm reads the fields as UTC, so the machine's time zone has no effect:
    // 1970-01-02T00:00:00Z gives 86400.
    return static_cast<std::int64_t>(timegm(&parts));
}

} // namespace demotest
