// The till killed (SIGKILL, nothing runs on the way out) at each step of a sale and of a sync run, then
// started again; two tills on one profile sending the queue at once; and the device's own database failing
// under the till (read-only, full, locked, a damaged row, a lost key). The same books decide: every sale
// exactly once on the server or still in the queue, and a sale the device could not keep is said to fail.
#include "fault_book.h"

#include "support/test_env.h"
#include "tools/demo_server/demo_server_process.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {
using Json = nlohmann::ordered_json;

// One run of the headless till on a profile.
class Till {
public:
    Till(const QString &profile, const std::string &server, const QStringList &step,
         std::function<void()> inChild = nullptr) {
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.setProgram(QStringLiteral(KASIR_TILL_DRIVER));
        process.setArguments(QStringList{profile, QString::fromStdString(server)} + step);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
    }
    ~Till() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits for a line beginning with prefix; the rest of it.
    std::optional<std::string> line(const std::string &prefix, int timeoutMs = 20000) {
        std::optional<std::string> found;
        waitUntil(
            [&] {
                while (process.canReadLine()) {
                    const std::string text = process.readLine().trimmed().toStdString();
                    said.push_back(text);
                }
                for (const std::string &text : said)
                    if (text.rfind(prefix, 0) == 0)
                        found = text.substr(prefix.size());
                return found.has_value() || process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        if (!found) {
            for (const std::string &text : said)
                if (text.rfind(prefix, 0) == 0)
                    found = text.substr(prefix.size());
        }
        return found;
    }
    void go() { process.write("go\n"); }
    /// SIGKILL; true when the till was still running and ended by that signal (a till stays after its step
    /// until released, so a kill never lands on one that had already ended).
    [[nodiscard]] bool killHard() {
        const bool running = process.state() == QProcess::Running;
        process.kill(); // SIGKILL
        process.waitForFinished(5000);
        while (process.canReadLine())
            said.push_back(process.readLine().trimmed().toStdString());
        return running && process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGKILL;
    }
    /// Lets the till end after its step, and waits for it.
    bool finish(int timeoutMs = 30000) {
        process.closeWriteChannel();
        return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    }
    std::string told() const {
        for (const std::string &text : said)
            if (text.rfind("TOLD ", 0) == 0)
                return text.substr(5);
        return {};
    }

private:
    QProcess process;
    std::vector<std::string> said;
};

enum class Step { BeforeRequest, AfterSent, AfterRecorded, AfterQueueChanged };
enum class Operation { OnlineSale, OfflineSale, SyncRun };

const char *nameOf(Step step) {
    switch (step) {
    case Step::BeforeRequest: return "kill -9 before the request";
    case Step::AfterSent: return "kill -9 after it was sent";
    case Step::AfterRecorded: return "kill -9 after the server recorded";
    case Step::AfterQueueChanged: return "kill -9 after the queue changed";
    }
    return "";
}
const char *nameOf(Operation operation) {
    switch (operation) {
    case Operation::OnlineSale: return "online checkout";
    case Operation::OfflineSale: return "offline queueing";
    case Operation::SyncRun: return "sync run";
    }
    return "";
}

class TillProcesses : public ::testing::Test {
public:
    demotest::ScratchFolder serverData;
    demotest::DemoServerProcess server{{}, true, serverData.path()};
    faults::ServerBook book{serverData.path() / "kasir_demo.sqlite"};
    demotest::ApiClient control{server.port()};
    demotest::ApiClient cashier{server.port()};
    QTemporaryDir work;
    QString products;
    int profiles = 0;
    int salesBeforeProfile = 0; // the server's sales before the current local-fault profile

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(cashier.signIn());
        salesBeforeProfile = int(book.salesAfter(0).size());
        const auto opened = cashier.post("/api/cash-session/open", Json{{"opening_balance", 500000.0}});
        ASSERT_TRUE(opened.status == 200 || opened.status == 201) << opened.raw;
        const auto list = cashier.get("/api/products");
        Json chosen = Json::array();
        for (const Json &product : list.body.value("data", Json::array()))
            if (chosen.size() < 2 && product.value("stock_quantity", 0.0) >= 40 &&
                product.value("units", Json::array()).empty())
                chosen.push_back(product);
        ASSERT_EQ(chosen.size(), 2u);
        products = work.filePath(QStringLiteral("products.json"));
        QFile file(products);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(chosen.dump()));
    }

    QString newProfile() {
        const QString profile = work.filePath(QStringLiteral("profile-%1").arg(++profiles));
        QDir().mkpath(profile);
        Till signin(profile, server.baseUrl(), {QStringLiteral("signin")});
        EXPECT_TRUE(signin.line("SIGNED IN").has_value()) << "the till could not sign in";
        signin.finish();
        return profile;
    }
    std::filesystem::path queueFile(const QString &profile) const {
        return std::filesystem::path(profile.toStdString()) / "appdata" / "pos_offline.db";
    }
    long long queued(const QString &profile) const {
        return faults::scalar(queueFile(profile), "SELECT COUNT(*) FROM pending_sales WHERE status = 'pending'");
    }
    void queueSale(const QString &profile) {
        Till sell(profile, server.baseUrl(), {QStringLiteral("sell"), QStringLiteral("offline"), products});
        ASSERT_TRUE(sell.line("READY").has_value());
        sell.go();
        ASSERT_EQ(sell.line("TOLD ").value_or(""), "queued INV-OFFLINE");
        sell.finish();
    }
    void switchOn(const Json &rule) {
        const auto answer = control.post("/control/faults", rule);
        ASSERT_EQ(answer.status, 201) << answer.raw;
    }
    // How often the server's console has said this so far.
    int occurrences(const std::string &text) const {
        const std::string out = server.output();
        int count = 0;
        for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++count;
        return count;
    }
    // Requests to record a sale that the server answered (a held one is said once more on arrival).
    int checkoutRequests() const { return occurrences("POST /api/checkout ") - occurrences("holding POST"); }

    faults::Cell stop(Operation operation, Step step) {
        faults::Cell row;
        row.operation = std::string(nameOf(operation));
        row.fault = nameOf(step);
        const QString profile = newProfile();
        int expected = 0; // sales that must end on the server once the restarted till has sent its queue
        if (operation == Operation::SyncRun) {
            queueSale(profile);
            queueSale(profile);
            expected = 2;
        }
        const std::int64_t mark = book.lastSaleId();
        const long long queueBefore = std::max(0LL, queued(profile));
        const int held = occurrences("holding POST /api/checkout");
        if (step == Step::AfterSent)
            switchOn({{"kind", "stall"}, {"value", 2}, {"path", "/api/checkout"}, {"count", 1}});
        if (step == Step::AfterRecorded)
            switchOn({{"kind", "lost"}, {"value", 4}, {"path", "/api/checkout"}, {"count", 1}});
        if (step == Step::AfterQueueChanged && operation == Operation::SyncRun)
            switchOn({{"kind", "latency"}, {"value", 1500}, {"path", "/api/checkout"}});

        QStringList arguments;
        if (operation == Operation::SyncRun)
            arguments = {QStringLiteral("sync")};
        else
            arguments = {QStringLiteral("sell"),
                         operation == Operation::OnlineSale ? QStringLiteral("online") : QStringLiteral("offline"),
                         products};
        {
            Till till(profile, server.baseUrl(), arguments);
            EXPECT_TRUE(till.line("READY").has_value());
            if (step != Step::BeforeRequest) {
                till.go();
                std::function<bool()> reached; // the step, seen from outside the till
                if (step == Step::AfterSent) // arrived, and held by the server
                    reached = [&] { return occurrences("holding POST /api/checkout") > held; };
                else if (step == Step::AfterRecorded)
                    reached = [&] { return book.lastSaleId() > mark; };
                else if (operation == Operation::OfflineSale)
                    reached = [&] { return queued(profile) > queueBefore; };
                else
                    reached = [&] { return queued(profile) >= 0 && queued(profile) < queueBefore; };
                EXPECT_TRUE(waitUntil(reached, 10000));
            }
            row.killed = till.killHard();
            row.told = till.told().empty() ? "nothing" : till.told();
        }
        EXPECT_EQ(control.del("/control/faults").status, 200);
        if (step == Step::AfterSent) { // the held request is served after all
            EXPECT_TRUE(waitUntil([&] { return book.lastSaleId() > mark; }, 5000));
        }
        if (operation == Operation::OnlineSale && step != Step::BeforeRequest)
            expected = 1; // it reached the server, recorded there once
        if (operation == Operation::OfflineSale && step == Step::AfterQueueChanged)
            expected = 1; // it reached the queue, sent after the restart

        Till restarted(profile, server.baseUrl(), {QStringLiteral("sync")});
        EXPECT_TRUE(restarted.line("READY").has_value());
        restarted.go();
        row.retried = restarted.line("SENT ").has_value() ? "restart sent" : "restart failed";
        restarted.finish();

        const auto sales = book.salesAfter(mark);
        row.onServer = int(sales.size());
        row.inQueue = int(std::max(0LL, queued(profile)));
        std::map<std::string, int> perReference;
        for (const auto &sale : sales)
            ++perReference[sale.reference];
        for (const auto &[reference, count] : perReference)
            row.duplicated = row.duplicated || count > 1 || reference.empty();
        row.duplicated = row.duplicated || row.onServer + row.inQueue > std::max(expected, 1);
        const bool told = row.told.rfind("recorded", 0) == 0 || row.told.rfind("queued", 0) == 0;
        row.lost = row.onServer + row.inQueue < expected || (told && row.onServer + row.inQueue == 0);
        row.message = row.told == "nothing" ? "(stopped before the cashier saw an outcome)" : row.told;
        row.note = "expected " + std::to_string(expected) + " on the server";
        if (row.onServer != expected)
            row.note += ", found " + std::to_string(row.onServer);
        return row;
    }
};
} // namespace

TEST_F(TillProcesses, AtEachStepOfASaleAndOfASyncRun) {
    const std::pair<Operation, Step> cells[] = {
        {Operation::OnlineSale, Step::BeforeRequest},  {Operation::OnlineSale, Step::AfterSent},
        {Operation::OnlineSale, Step::AfterRecorded},  {Operation::OfflineSale, Step::BeforeRequest},
        {Operation::OfflineSale, Step::AfterQueueChanged}, {Operation::SyncRun, Step::BeforeRequest},
        {Operation::SyncRun, Step::AfterSent},         {Operation::SyncRun, Step::AfterRecorded},
        {Operation::SyncRun, Step::AfterQueueChanged},
    };
    for (const auto &[operation, step] : cells) {
        SCOPED_TRACE(std::string(nameOf(operation)) + " / " + nameOf(step));
        const faults::Cell row = stop(operation, step);
        faults::Matrix::add(row);
        EXPECT_FALSE(row.lost) << row.note;
        EXPECT_FALSE(row.duplicated) << row.note;
        EXPECT_TRUE(row.killed) << "the till had ended before the kill, or did not die by it";
        EXPECT_EQ(row.retried, "restart sent");
    }
}

// A till killed in the middle of a sync run leaves its lock beside the database; the next till finds the
// lock stale, takes it over and sends each queued sale once.
TEST_F(TillProcesses, ALockLeftByAKilledTillIsTakenOver) {
    const QString profile = newProfile();
    queueSale(profile);
    queueSale(profile);
    const QString lock = QString::fromStdString(queueFile(profile).string()) + QStringLiteral(".sync-lock");
    const std::int64_t mark = book.lastSaleId();
    const int held = occurrences("holding POST /api/checkout");
    switchOn({{"kind", "stall"}, {"value", 2}, {"path", "/api/checkout"}, {"count", 1}});
    {
        Till till(profile, server.baseUrl(), {QStringLiteral("sync")});
        ASSERT_TRUE(till.line("READY").has_value());
        till.go();
        ASSERT_TRUE(waitUntil([&] { return occurrences("holding POST /api/checkout") > held; }, 10000));
        EXPECT_TRUE(QFile::exists(lock)) << "a running sync holds the lock";
        EXPECT_TRUE(till.killHard());
    }
    EXPECT_TRUE(QFile::exists(lock)) << "a killed till leaves its lock behind";
    EXPECT_EQ(control.del("/control/faults").status, 200);
    ASSERT_TRUE(waitUntil([&] { return book.lastSaleId() > mark; }, 5000)) << "the held request is served";

    Till restarted(profile, server.baseUrl(), {QStringLiteral("sync")});
    ASSERT_TRUE(restarted.line("READY").has_value());
    restarted.go();
    EXPECT_EQ(restarted.line("SENT ").value_or("none"), "2") << "the stale lock kept the queue from being sent";
    EXPECT_TRUE(restarted.finish());
    const auto sales = book.salesAfter(mark);
    std::map<std::string, int> perReference;
    for (const auto &sale : sales)
        ++perReference[sale.reference];
    EXPECT_EQ(perReference.size(), 2u);
    for (const auto &[reference, count] : perReference)
        EXPECT_EQ(count, 1) << reference;
    EXPECT_EQ(queued(profile), 0);
}

// Two programs on one profile, both told to send the same queue at the same moment: each queued sale goes
// out once, not once per program.
TEST_F(TillProcesses, TwoProgramsOnOneProfileSendEachQueuedSaleOnce) {
    const QString profile = newProfile();
    for (int i = 0; i < 3; ++i)
        queueSale(profile);
    const std::int64_t mark = book.lastSaleId();
    const int requestsBefore = checkoutRequests();
    switchOn({{"kind", "latency"}, {"value", 700}, {"path", "/api/checkout"}});
    Till first(profile, server.baseUrl(), {QStringLiteral("sync")});
    Till second(profile, server.baseUrl(), {QStringLiteral("sync")});
    ASSERT_TRUE(first.line("READY").has_value());
    ASSERT_TRUE(second.line("READY").has_value());
    first.go();
    second.go();
    const auto sentByFirst = first.line("SENT ");
    const auto sentBySecond = second.line("SENT ");
    ASSERT_TRUE(sentByFirst && sentBySecond);
    EXPECT_EQ(control.del("/control/faults").status, 200);

    faults::Cell row;
    row.operation = "two programs";
    row.fault = "sync at once, one profile";
    row.told = "sent " + *sentByFirst + " + " + *sentBySecond;
    row.onServer = int(book.salesAfter(mark).size());
    row.inQueue = int(queued(profile));
    const int requests = checkoutRequests() - requestsBefore;
    row.duplicated = requests > 3 || row.onServer > 3;
    row.lost = row.onServer + row.inQueue < 3;
    row.note = std::to_string(requests) + " checkout request(s) for 3 queued sales";
    faults::Matrix::add(row);
    EXPECT_EQ(row.onServer, 3);
    EXPECT_EQ(row.inQueue, 0);
    EXPECT_EQ(requests, 3) << "a queued sale was sent by both programs";
    EXPECT_EQ(std::stoi(*sentByFirst) + std::stoi(*sentBySecond), 3);
}

namespace {
// chattr +i / -i: even root cannot write an immutable file, nor add files to an immutable folder.
bool setImmutable(const QStringList &paths, bool on) {
    QStringList arguments{on ? QStringLiteral("+i") : QStringLiteral("-i")};
    arguments << paths;
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), arguments);
    return chattr.waitForFinished(5000) && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}
} // namespace

// The device's database failing under the till while it keeps a sale offline. A sale the device could not
// keep must be said to fail (never a receipt for a sale that is nowhere), and what was kept before is sent
// once the database works again.
TEST_F(TillProcesses, LocalDatabaseFaults) {
    struct LocalFault {
        const char *name;
        // Breaks the profile before the sale; answers what undoes it (nullptr when nothing needs undoing).
        std::function<std::function<void()>(const QString &profile)> breakIt;
        std::function<void()> inChild; // set in the till's process before it starts
        bool damagesQueue = false;    // the fault is to rows already queued: the sale is made before it
    };
    const std::vector<LocalFault> faults = {
        {"read-only database",
         [this](const QString &profile) -> std::function<void()> {
             const QString folder = profile + QStringLiteral("/appdata");
             QStringList files = QDir(folder).entryList({QStringLiteral("pos_offline.db*")}, QDir::Files);
             for (QString &file : files)
                 file = folder + u'/' + file;
             files << folder;
             if (!setImmutable(files, true))
                 return nullptr;
             return [files] { setImmutable(files, false); };
         },
         nullptr},
        {"disk full (4 KiB file limit)", [](const QString &) { return std::function<void()>(); },
         [] {
             std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing the till
             const rlimit limit{4096, 4096};
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
        {"locked by another program",
         [this](const QString &profile) -> std::function<void()> {
             sqlite3 *holder = nullptr;
             sqlite3_open(queueFile(profile).c_str(), &holder);
             const bool locked = sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
             EXPECT_TRUE(locked) << sqlite3_errmsg(holder);
             return [holder] {
                 sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
                 sqlite3_close(holder);
             };
         },
         nullptr},
        {"a damaged queued row",
         [this](const QString &profile) -> std::function<void()> {
             sqlite3 *db = nullptr;
             sqlite3_open(queueFile(profile).c_str(), &db);
             EXPECT_EQ(sqlite3_exec(db,
                                    "UPDATE pending_sales SET payload = '{\"client_reference_id\": tru' "
                                    "WHERE id = (SELECT MIN(id) FROM pending_sales)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK)
                 << sqlite3_errmsg(db);
             sqlite3_close(db);
             return nullptr;
         },
         nullptr, true},
        {"the database key lost",
         [](const QString &profile) -> std::function<void()> {
             QFile file(profile + QStringLiteral("/secrets.json"));
             EXPECT_TRUE(file.open(QIODevice::ReadOnly));
             QJsonObject secrets = QJsonDocument::fromJson(file.readAll()).object();
             file.close();
             EXPECT_TRUE(secrets.contains(QStringLiteral("local_db_key")));
             secrets.remove(QStringLiteral("local_db_key"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QJsonDocument(secrets).toJson());
             return nullptr;
         },
         nullptr, true},
    };
    for (const LocalFault &fault : faults) {
        SCOPED_TRACE(fault.name);
        faults::Cell row;
        row.operation = "offline queueing";
        row.fault = fault.name;
        const QString profile = newProfile();
        queueSale(profile); // the database exists and holds a sale kept before the fault
        if (fault.damagesQueue)
            queueSale(profile);
        const auto undo = fault.breakIt(profile);
        if (std::string(fault.name) == "read-only database" && !undo) {
            ADD_FAILURE() << "chattr +i is not available here: the read-only case cannot be made";
            continue;
        }
        int toldQueued = 1 + (fault.damagesQueue ? 1 : 0);
        if (!fault.damagesQueue) {
            Till sell(profile, server.baseUrl(), {QStringLiteral("sell"), QStringLiteral("offline"), products},
                      fault.inChild);
            EXPECT_TRUE(sell.line("READY").has_value());
            sell.go();
            const auto told = sell.line("TOLD ");
            EXPECT_TRUE(sell.finish()) << "the till did not end";
            row.told = told.value_or("nothing (crashed?)");
            row.message = row.told;
            if (row.told.rfind("failed ", 0) == 0)
                row.told = "failed";
            toldQueued += row.told.rfind("queued", 0) == 0 ? 1 : 0;
        } else {
            row.told = "2 queued before";
        }
        if (undo)
            undo();
        Till restarted(profile, server.baseUrl(), {QStringLiteral("sync")});
        EXPECT_TRUE(restarted.line("READY").has_value());
        restarted.go();
        const auto sent = restarted.line("SENT ");
        row.retried = sent ? "sent " + *sent : "sync failed";
        const int unreadable = std::stoi(restarted.line("UNREADABLE ").value_or("-1"));
        // The notice is said only when there is something to say (an empty one ends the line at its name).
        const std::string notice = unreadable > 0 ? restarted.line("NOTICE ").value_or("") : std::string();
        EXPECT_TRUE(restarted.finish());

        // The sales kept before the fault were sent now too. What is still queued must be sendable, or kept
        // unreadable and told (a read error of the queue counts as nothing kept).
        row.onServer = int(book.salesAfter(0).size()) - salesBeforeProfile;
        const long long pendingRows =
            faults::scalar(queueFile(profile), "SELECT COUNT(*) FROM pending_sales WHERE status = 'pending'");
        const int keptUnreadable = std::max(0, unreadable);
        row.inQueue = int(std::max(0LL, pendingRows - keptUnreadable)); // sendable, and so must have been sent
        salesBeforeProfile = int(book.salesAfter(0).size());
        row.lost = pendingRows < 0 || unreadable < 0 || row.onServer + row.inQueue + keptUnreadable < toldQueued;
        row.duplicated = row.onServer + row.inQueue + keptUnreadable > toldQueued;
        row.drained = row.inQueue == 0;
        row.note = std::to_string(toldQueued) + " told kept";
        if (keptUnreadable > 0) {
            row.told += ", " + std::to_string(keptUnreadable) + " unreadable told";
            row.message = notice;
            EXPECT_EQ(notice.rfind(std::to_string(keptUnreadable) + " transaksi offline tidak dapat dibaca", 0), 0u)
                << "the cashier is not told why queued sales cannot be sent: \"" << notice << "\"";
        }
        if (std::string(fault.name) == "the database key lost") {
            EXPECT_EQ(unreadable, 2) << "both sales queued under the old key are kept and told";
        }
        if (!fault.damagesQueue) {
            // Kept, or said plainly that it was not: never a receipt for a sale that is nowhere.
            EXPECT_TRUE(row.told.rfind("queued", 0) == 0 ||
                        row.message.rfind("failed Transaksi gagal disimpan di perangkat: ", 0) == 0)
                << row.message;
        }
        faults::Matrix::add(row);
        EXPECT_FALSE(row.lost);
        EXPECT_FALSE(row.duplicated);
        EXPECT_TRUE(row.drained) << "a sendable sale is still queued after the database works again";
    }
}
