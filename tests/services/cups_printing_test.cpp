// The system printer's way through a real CUPS server: a private cupsd of the test's own (its own
// configuration folder, its own port on 127.0.0.1) with a raw queue whose device is the virtual receipt
// printer. What reaches the virtual printer through CUPS must be the LAN receipt, byte for byte.
//
// cupsd only runs as root (it then works as the user lp), so without root the test is skipped.
#include "services/receipt_printer.h"

#include "support/receipt_fixtures.h"
#include "support/test_env.h"
#include "virtual_printer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Also appears literally in the messages expected for a paused or refusing queue, so the two must
// be changed together.
const QString queueName = QStringLiteral("KasirStruk");

// The printing moment is part of the receipt; two prints compare equal with it set aside.
QByteArray withoutDate(QByteArray bytes) {
    static const QRegularExpression date(QStringLiteral("Tanggal    : \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
    // Latin-1 maps each byte to one character and back, so the printer's control bytes pass
    // through the text replacement unchanged.
    return QString::fromLatin1(bytes).replace(date, QStringLiteral("Tanggal    : <now>")).toLatin1();
}

// A partly written file counts as a failure too, since the byte count is compared with the whole
// text.
bool writeFile(const QString &path, const QString &text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// A free port for cupsd, which cannot be told to pick one itself.
quint16 freePort() {
    // Listening on port 0 lets the system choose. The probe closes when the function returns,
    // which frees the port for cupsd to bind; 0 is returned on failure.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Owns one cupsd process with its temporary folder and port. Call start first: the admin tools and
// the address rely on the port it picks. Stopping is left to stop or the destructor.
class PrivateCups {
public:
    ~PrivateCups() { stop(); }

    // Empty when the server runs with the raw queue; otherwise what went wrong.
    QString start(quint16 printerPort) {
        if (!dir.isValid())
            return QStringLiteral("no temporary folder");
        const passwd *lp = getpwnam("lp");
        const group *lpGroup = getgrnam("lp");
        if (!lp || !lpGroup)
            return QStringLiteral("no user or group lp");
        // cupsd works as lp: it must reach the folder and own the ones it writes.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // These are the folders named in cups-files.conf below. They are handed to lp, which needs
        // root, because cupsd writes to them under that user.
        for (const char *sub : {"root", "spool", "cache", "state", "log", "tmp"}) {
            const QString path = dir.filePath(QString::fromLatin1(sub));
            if (!QDir().mkpath(path) || chown(path.toLocal8Bit().constData(), lp->pw_uid, lpGroup->gr_gid) != 0)
                return QStringLiteral("cannot prepare ") + path;
        }
        port = freePort();
        if (port == 0)
            return QStringLiteral("no free port");
        const QString conf = dir.filePath(QStringLiteral("cupsd.conf"));
        const QString files = dir.filePath(QStringLiteral("cups-files.conf"));
        // The server listens on the loopback address alone. Its /admin section is open so that the
        // command-line tools can create, pause and resume the queue without a login.
        if (!writeFile(conf, QStringLiteral("Listen 127.0.0.1:%1\nWebInterface No\nDefaultAuthType None\n"
                                            "LogLevel info\nBrowsing No\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n")
                                 .arg(port)) ||
            !writeFile(files, QStringLiteral("ServerRoot %1/root\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                             "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                                             "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                                             "User lp\nGroup lp\n")
                                  .arg(dir.path())))
            return QStringLiteral("cannot write the configuration");
        // With a folder given, Qt searches only there and not in PATH.
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
        if (cupsd.isEmpty())
            return QStringLiteral("cupsd is not installed (./dev setup installs it)");
        server.setProcessChannelMode(QProcess::MergedChannels);
        // Ends with the test even when the test itself dies, so no private cupsd outlives it.
        server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // With -f cupsd stays in the foreground, so the QProcess controls the server itself and
        // not a parent that has already exited. -c and -s point it at the two private files
        // instead of the system's.
        server.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
        if (!server.waitForStarted(10000))
            return QStringLiteral("cupsd did not start: ") + server.errorString();
        // Ready when it answers on its port.
        const bool ready = waitUntil(
            [&] {
                // Ends the wait at once when cupsd has died, instead of using up the 30 seconds.
                // The state is checked again afterwards to tell this from a real answer.
                if (server.state() != QProcess::Running)
                    return true;
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                return socket.waitForConnected(200);
            },
            30000);
        if (!ready || server.state() != QProcess::Running)
            return QStringLiteral("cupsd is not answering: ") + log();
        // The raw model passes jobs on without filtering, which the byte comparison depends on. -E
        // must come after -p: there it enables the queue and lets it accept jobs, while before it
        // the option asks for encryption.
        const QString made = admin(QStringLiteral("lpadmin"),
                                   {QStringLiteral("-p"), queueName, QStringLiteral("-E"), QStringLiteral("-m"),
                                    QStringLiteral("raw"), QStringLiteral("-v"),
                                    QStringLiteral("socket://127.0.0.1:%1").arg(printerPort)});
        if (!made.isEmpty())
            return made;
        return {};
    }

    // Runs a CUPS command-line tool against this server; empty when it succeeded.
    QString admin(const QString &tool, QStringList arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        arguments.prepend(QStringLiteral("127.0.0.1:%1").arg(port));
        arguments.prepend(QStringLiteral("-h"));
        process.start(tool, arguments);
        if (!process.waitForFinished(30000)) {
            // The second wait collects the killed process before the QProcess is destroyed.
            process.kill();
            process.waitForFinished(5000);
            return tool + QStringLiteral(" did not finish");
        }
        // The exit code means something only after a normal exit, so a crash is checked for first.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return {};
    }

    [[nodiscard]] QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

    // Joins the process output with the error log for failure messages. Reading the output
    // consumes it, so a second call returns only what was printed since, whereas the file is read
    // in full again.
    QString log() {
        QFile file(dir.filePath(QStringLiteral("log/error_log")));
        return QString::fromLocal8Bit(server.readAll()) +
               (file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString());
    }

    void stop() {
        // Makes a second call harmless: TearDown stops the server and the destructor calls this
        // again.
        if (server.state() == QProcess::NotRunning)
            return;
        // cupsd gets 10 seconds to shut down on its own before it is killed.
        server.terminate();
        if (!server.waitForFinished(10000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }

private:
    QTemporaryDir dir;
    QProcess server;
    quint16 port = 0;
};

class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "a private cupsd runs only as root (it then works as the user lp); run the tests as "
                            "root, as CI does, to print through CUPS";
        // The virtual printer must be listening first, because its port becomes part of the
        // queue's device address.
        ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
        const QString failure = cups.start(printer.port());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // Value and presence are saved separately: qgetenv returns an empty array both for an
        // unset variable and for an empty one.
        previousServer = qgetenv("CUPS_SERVER");
        hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
        // The CUPS client library reads its server from this variable, which turns it from the
        // system's cupsd to the private one.
        qputenv("CUPS_SERVER", cups.address().toLatin1());
        service().systemLink().setLimits({30s});
    }
    void TearDown() override {
        if (hadServer)
            qputenv("CUPS_SERVER", previousServer);
        else
            qunsetenv("CUPS_SERVER");
        cups.stop();
    }

    ReceiptPrinter &service() { return env.services->printer(); }

    // The receipt's bytes as they reach the virtual printer when printed the stored way.
    QByteArray printed() {
        // The receipt is recognised by the count going up, so earlier prints in the same test do
        // not matter.
        const int before = static_cast<int>(printer.receipts().size());
        const Status result = QCoro::waitFor(service().printReceipt(fullReceipt()));
        EXPECT_TRUE(result.ok()) << result.error().toStdString() << "\n" << cups.log().toStdString();
        // CUPS forwards a job after accepting it, so a successful result does not mean the bytes
        // have arrived; the wait covers that gap. An empty array tells the caller that nothing
        // came.
        if (!result.ok() || !waitUntil([&] { return printer.receipts().size() > before; }, 30000))
            return {};
        return printer.receipts().last().bytes;
    }

    // Members are destroyed in reverse order, so cupsd goes before the virtual printer that its
    // queue sends to.
    TestEnv env;
    VirtualPrinter printer;
    PrivateCups cups;
    QByteArray previousServer;
    bool hadServer = false;
};

TEST_F(CupsPrinting, AReceiptThroughTheQueueIsTheLanReceiptOnEitherPaper) {
    for (const PaperWidth paper : {PaperWidth::Mm58, PaperWidth::Mm80}) {
        service().setPaperWidth(paper);
        // Selects the direct LAN route again, since the previous round ended on the system queue.
        service().setPrinter(QStringLiteral("127.0.0.1"), printer.port());
        const QByteArray overLan = printed();
        // From here the same printed() call goes through CUPS, so the LAN copy has to be taken
        // before this line.
        service().setSystemPrinter(queueName);
        const QByteArray throughCups = printed();
        ASSERT_FALSE(overLan.isEmpty());
        ASSERT_FALSE(throughCups.isEmpty());
        // Spaced hex keeps a mismatch readable, as receipts contain control bytes. The date is
        // masked because the two prints may fall in different minutes.
        EXPECT_EQ(withoutDate(throughCups).toHex(' '), withoutDate(overLan).toHex(' ')) << static_cast<int>(paper);
    }
}

TEST_F(CupsPrinting, TheQueueIsListedTestedAndPrintsTheTestPage) {
    const Result<QList<SystemPrinterLink::Queue>> queues = QCoro::waitFor(service().systemPrinters());
    ASSERT_TRUE(queues.ok()) << queues.error().toStdString();
    QStringList names;
    for (const SystemPrinterLink::Queue &queue : queues.value())
        names << queue.name;
    // The private server holds this queue and no other, so printers set up on the machine must not
    // show up.
    EXPECT_EQ(names, QStringList{queueName});

    const Status probe = QCoro::waitFor(service().testSystemPrinter(queueName));
    EXPECT_TRUE(probe.ok()) << probe.error().toStdString();
    EXPECT_TRUE(printer.receipts().isEmpty()); // a test of the connection prints nothing

    const Status page = QCoro::waitFor(service().printSystemTestPage(queueName, PaperWidth::Mm58));
    ASSERT_TRUE(page.ok()) << page.error().toStdString();
    // Exactly one receipt is expected, the test page, which arrives some time after the call has
    // returned.
    ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == 1; }, 30000));
    EXPECT_TRUE(printer.receipts().first().text.contains(QStringLiteral("Printer    : ") + queueName));
}

// A queue that cannot print says why, in the cashier's words, and nothing reaches the printer.
TEST_F(CupsPrinting, AMissingPausedOrRefusingQueueSaysWhy) {
    // One way for a queue to be unusable: the CUPS tool that brings it about, the queue to address
    // and the message expected. An empty tool means that nothing has to be prepared.
    struct Case {
        const char *what;
        QString tool;
        QStringList arguments;
        QString queue;
        QString message;
    };
    const Case cases[] = {
        {"missing", {}, {}, QStringLiteral("TidakAda"),
         QStringLiteral("Printer \"TidakAda\" tidak ditemukan di sistem. Periksa kabel USB atau pilih ulang printer.")},
        {"paused", QStringLiteral("cupsdisable"), {queueName}, queueName,
         QStringLiteral("Printer \"KasirStruk\" sedang dijeda. Lanjutkan printer di pengaturan printer sistem.")},
        {"refusing", QStringLiteral("cupsreject"), {queueName}, queueName,
         QStringLiteral("Printer \"KasirStruk\" sedang menolak pekerjaan cetak. Aktifkan kembali di pengaturan "
                        "printer sistem.")},
    };
    for (const Case &c : cases) {
        if (!c.tool.isEmpty()) {
            const QString failure = cups.admin(c.tool, c.arguments);
            ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        }
        // Printing a receipt uses the stored queue, while the connection test takes the name as an
        // argument; both must give the same message.
        service().setSystemPrinter(c.queue);
        const Status probe = QCoro::waitFor(service().testSystemPrinter(c.queue));
        EXPECT_EQ(probe.error(), c.message) << c.what;
        const Status result = QCoro::waitFor(service().printReceipt(fullReceipt()));
        EXPECT_EQ(result.error(), c.message) << c.what;
        // Back to a ready queue for the next case.
        ASSERT_TRUE(cups.admin(QStringLiteral("cupsenable"), {queueName}).isEmpty());
        // Undoes cupsreject, as cupsenable undoes cupsdisable. Both run after each case, so the
        // loop need not know which one applied.
        ASSERT_TRUE(cups.admin(QStringLiteral("cupsaccept"), {queueName}).isEmpty());
    }
    // Checked after the queue has been enabled again, when a receipt left waiting in it could
    // still have gone out.
    EXPECT_TRUE(printer.receipts().isEmpty());
}

} // namespace
