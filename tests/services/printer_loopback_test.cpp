// Printing over loopback to the virtual printer, and to printers that refuse or stop listening.
#include "services/receipt_printer.h"
#include "services/printing/tcp_printer_link.h"

#include "support/addresses.h"
#include "support/receipt_fixtures.h"

#include "support/test_env.h"
#include "virtual_printer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The shared cash sale with a line whose left column runs past the first row.
ReceiptData saleReceipt() {
    ReceiptData r = fullReceipt();
    r.lines = {{QStringLiteral("Kopi"), 2, 15000, 30000, QStringLiteral("pcs")},
               {QStringLiteral("Laptop"), 12, 1250000, 15000000, QStringLiteral("unit")}};
    r.subtotal = 15030000;
    r.discount = 30000;
    r.tax = 0;
    r.total = 15000000;
    r.cashReceived = 15005599;
    r.changeGiven = 5599;
    return r;
}

// One line of paper, 32 characters between borders.
QString paper(const QString &text) {
    return QLatin1Char('|') + text.leftJustified(32) + QLatin1Char('|');
}
QString row(const QString &left, const QString &right) {
    return paper(left.leftJustified(32 - right.size()) + right);
}

class LoopbackPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
        env.services->printer().setPrinter(QStringLiteral("127.0.0.1"), printer.port());
    }
    void TearDown() override { env.services->printer().setLimits({}); }

    TestEnv env;
    VirtualPrinter printer;
};

TEST_F(LoopbackPrinting, APrintedReceiptReadsBackAsText) {
    QTemporaryDir out;
    printer.setOutputDirectory(out.path());
    const QDateTime before = QDateTime::currentDateTime();

    const Status result = QCoro::waitFor(env.services->printer().printReceipt(saleReceipt()));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == 1; }));
    const VirtualPrinter::Receipt receipt = printer.receipts().first();

    QStringList lines = receipt.text.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 10);
    // The date is the moment of printing.
    const QRegularExpression dateLine(QStringLiteral(R"(^\|Tanggal    : (\d{4}-\d\d-\d\d \d\d:\d\d) *\|$)"));
    const auto match = dateLine.match(lines.at(8));
    ASSERT_TRUE(match.hasMatch()) << lines.at(8).toStdString();
    const QDateTime stamped = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm"));
    EXPECT_GE(stamped, before.addSecs(-before.time().second() - 1));
    EXPECT_LE(stamped, QDateTime::currentDateTime());
    lines[8] = paper(QStringLiteral("Tanggal    : <now>"));

    const QString dashes(32, QLatin1Char('-'));
    const QStringList expected = {
        paper(QStringLiteral("           TOKO MAJU")) + QStringLiteral("  [centre, bold]"),
        paper(QStringLiteral("         Jl. Merdeka 1")) + QStringLiteral("  [centre]"),
        paper(QStringLiteral("        Telp: 0812-3456")) + QStringLiteral("  [centre]"),
        paper(QString()),
        paper(dashes),
        paper(QStringLiteral("No Invoice : INV-001")),
        paper(QStringLiteral("Metode     : CASH")),
        paper(QStringLiteral("Pelanggan  : Budi")),
        paper(QStringLiteral("Tanggal    : <now>")),
        paper(dashes),
        paper(QStringLiteral("Kopi")),
        row(QStringLiteral("  2 x Rp 15.000"), QStringLiteral("Rp 30.000")),
        paper(QStringLiteral("Laptop")),
        row(QStringLiteral("  12 x Rp 1.250"), QStringLiteral("Rp 15.000.000")),
        paper(QStringLiteral(".000")),
        paper(dashes),
        row(QStringLiteral("Subtotal"), QStringLiteral("Rp 15.030.000")),
        row(QStringLiteral("Diskon"), QStringLiteral("- Rp 30.000")),
        paper(dashes),
        row(QStringLiteral("TOTAL"), QStringLiteral("Rp 15.000.000")) + QStringLiteral("  [bold]"),
        row(QStringLiteral("Uang Diterima"), QStringLiteral("Rp 15.005.599")),
        row(QStringLiteral("Kembalian"), QStringLiteral("Rp 5.599")) +
            QStringLiteral("  [bold \"Rp 5.599\"]"),
        paper(QString()),
        paper(QString()),
        paper(QStringLiteral("          Terima Kasih")) + QStringLiteral("  [centre]"),
        paper(QString()),
        paper(QString()),
        paper(QString()),
        QStringLiteral("[drawer pulse: pin 2, on 50 ms, off 500 ms]"),
        QString(), // the text ends with a line break
    };
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    // The printer keeps the bytes and the text of each receipt.
    QFile bin(receipt.binPath), txt(receipt.txtPath);
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(bin.readAll(), receipt.bytes);
    EXPECT_EQ(QString::fromUtf8(txt.readAll()), receipt.text);
    EXPECT_TRUE(receipt.binPath.startsWith(out.path()));
    EXPECT_TRUE(receipt.bytes.endsWith(QByteArray::fromHex("1b700019fa")));
}

TEST_F(LoopbackPrinting, ConnectionTestTrimsTheAddressAndSendsNothing) {
    int connections = 0;
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&probe, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = probe.nextPendingConnection()) {
            ++connections;
            s->deleteLater();
        }
    });
    const Status result = QCoro::waitFor(
        env.services->printer().testConnectionTo(QStringLiteral("  127.0.0.1 \n"), probe.serverPort()));
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_TRUE(waitUntil([&] { return connections == 1; }));
    // The stored printer is not the one tested.
    EXPECT_EQ(env.services->printer().getPort(), printer.port());
    EXPECT_TRUE(printer.receipts().isEmpty());

    const Status blank =
        QCoro::waitFor(env.services->printer().testConnectionTo(QStringLiteral("   "), probe.serverPort()));
    EXPECT_FALSE(blank.ok());
    EXPECT_EQ(connections, 1);
}

// Every failure to reach the printer names the address that was tried, for printing and for the test alike.
TEST_F(LoopbackPrinting, UnreachablePrintersAreNamedInTheMessage) {
    const ClosedPort closed;
    const quint16 closedPort = closed.port();
    env.services->printer().setLimits({.connect = 3000ms, .progress = 300ms, .close = 300ms});
    const QString refused = QStringLiteral("Printer 127.0.0.1:%1 menolak sambungan. Pastikan printer menyala "
                                           "dan port-nya benar.")
                                .arg(closedPort);
    const QString unknown = QStringLiteral("Alamat printer \"printer-tidak-ada.invalid\" tidak ditemukan. "
                                           "Periksa alamat IP printer.");
    const struct {
        QString host;
        int port;
        QString expected;
    } cases[] = {
        {QStringLiteral("127.0.0.1"), closedPort, refused},
        {QStringLiteral("printer-tidak-ada.invalid"), 9100, unknown},
        {QStringLiteral("127.0.0.1"), 70000, QStringLiteral("Port printer tidak valid: 70000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        env.services->printer().setPrinter(c.host, c.port);
        const Status printed = QCoro::waitFor(env.services->printer().printReceipt(saleReceipt()));
        ASSERT_FALSE(printed.ok());
        EXPECT_EQ(printed.error(), c.expected);

        const Status tested = QCoro::waitFor(env.services->printer().testConnectionTo(c.host, c.port));
        ASSERT_FALSE(tested.ok());
        EXPECT_EQ(tested.error(), c.expected);

        const Status page = QCoro::waitFor(env.services->printer().printTestPage(c.host, c.port));
        ASSERT_FALSE(page.ok());
        EXPECT_EQ(page.error(), c.expected);
    }
    EXPECT_TRUE(printer.receipts().isEmpty());
}

// The test page goes to the address typed, not to the stored printer, and opens the drawer like a receipt.
TEST_F(LoopbackPrinting, TheTestPageGoesToTheTypedAddress) {
    VirtualPrinter other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    const Status result =
        QCoro::waitFor(env.services->printer().printTestPage(QStringLiteral(" 127.0.0.1 "), other.port()));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    ASSERT_TRUE(waitUntil([&] { return other.receipts().size() == 1; }));
    EXPECT_TRUE(printer.receipts().isEmpty());

    const VirtualPrinter::Receipt page = other.receipts().first();
    EXPECT_TRUE(page.bytes.endsWith(QByteArray::fromHex("1b700019fa")));
    const QStringList lines = page.text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("SELVARO KASIR")) &&
                lines.at(0).endsWith(QStringLiteral("[centre, bold]")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(page.text.contains(paper(QStringLiteral("Printer    : 127.0.0.1:%1").arg(other.port()))))
        << page.text.toStdString();
    EXPECT_TRUE(page.text.contains(paper(QStringLiteral("Printer siap mencetak struk."))));
}

TEST_F(LoopbackPrinting, WithoutAStoredHostNothingIsSent) {
    const QString expected =
        QStringLiteral("Exception: Alamat printer belum diatur (Settings \u2192 Printer).");
    env.prefs().remove(QStringLiteral("printer_host"));
    Status result = QCoro::waitFor(env.services->printer().printReceipt(saleReceipt()));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), expected);
    EXPECT_TRUE(result.error().contains(QStringLiteral("belum diatur")));

    env.services->printer().setPrinter(QStringLiteral("   "), printer.port());
    result = QCoro::waitFor(env.services->printer().printReceipt(saleReceipt()));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), expected);

    waitUntil([&] { return !printer.receipts().isEmpty(); }, 200);
    EXPECT_TRUE(printer.receipts().isEmpty());
}

// A listening socket that is never accepted: the system completes the connection and buffers what
// arrives until its small receive buffer is full, like a printer that has stopped reading.
class DeafPrinter {
public:
    DeafPrinter() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bound =
            ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(fd, 4) == 0;
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~DeafPrinter() { ::close(fd); }
    int fd = -1;
    bool bound = false;
    quint16 port = 0;
};

// A link that goes (the program ends) does not wait out a printer that holds its connection: each
// print still under way ends as not printed.
TEST(PrinterLink, ALinkThatGoesEndsThePrintsStillUnderWay) {
    DeafPrinter deaf;
    ASSERT_TRUE(deaf.bound);
    auto link = std::make_unique<TcpPrinterLink>();
    link->setLimits({.connect = 10min, .progress = 10min, .close = 10min});
    auto sending = link->send(QByteArray(1000, 'x'), QStringLiteral("127.0.0.1"), deaf.port);
    link.reset();
    const Status result = QCoro::waitFor(sending);
    EXPECT_FALSE(result.ok());
}

TEST_F(LoopbackPrinting, APrinterThatStopsReadingFailsInsteadOfHanging) {
    DeafPrinter deaf;
    ASSERT_TRUE(deaf.bound);
    env.services->printer().setPrinter(QStringLiteral("127.0.0.1"), deaf.port);
    env.services->printer().setLimits({.connect = 2000ms, .progress = 300ms, .close = 300ms});

    // An ordinary receipt fits in the system's buffers, but the printer never takes it and so never
    // closes the connection: not a printed receipt.
    const Status small = QCoro::waitFor(env.services->printer().printReceipt(saleReceipt()));
    ASSERT_FALSE(small.ok());
    EXPECT_TRUE(small.error().startsWith(QStringLiteral("Printer 127.0.0.1:%1 tidak menutup sambungan").arg(deaf.port)))
        << small.error().toStdString();

    // Twelve megabytes do not fit: the write stops making progress and the print fails.
    ReceiptData huge = saleReceipt();
    huge.lines = {{QString(12 * 1024 * 1024, QLatin1Char('X')), 1, 1, 1, QStringLiteral("pcs")}};
    const Status stuck = QCoro::waitFor(env.services->printer().printReceipt(huge));
    ASSERT_FALSE(stuck.ok());
    EXPECT_TRUE(stuck.error().startsWith(QStringLiteral("Printer 127.0.0.1:%1 berhenti menerima data").arg(deaf.port)))
        << stuck.error().toStdString();
}

// Accepts one connection and reads everything sent, but keeps its side open after the sender's end of
// data, as a printer whose connection never finishes closing. Plain sockets: a Qt socket would close on
// end of data by itself.
class StubbornPrinter {
public:
    StubbornPrinter() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound = ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                ::listen(listener, 4) == 0;
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        accepting = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
        QObject::connect(accepting.get(), &QSocketNotifier::activated, [this] {
            accepting->setEnabled(false);
            connection = ::accept(listener, nullptr, nullptr);
            reading = std::make_unique<QSocketNotifier>(connection, QSocketNotifier::Read);
            QObject::connect(reading.get(), &QSocketNotifier::activated, [this] {
                char buffer[4096];
                const ssize_t n = ::read(connection, buffer, sizeof buffer);
                if (n > 0)
                    received.append(buffer, n);
                else
                    reading->setEnabled(false); // end of data seen; the connection stays open
                endOfData = n == 0;
            });
        });
    }
    ~StubbornPrinter() {
        reading.reset();
        accepting.reset();
        if (connection >= 0)
            ::close(connection);
        ::close(listener);
    }
    int listener = -1;
    int connection = -1;
    bool bound = false;
    bool endOfData = false;
    quint16 port = 0;
    QByteArray received;

private:
    std::unique_ptr<QSocketNotifier> accepting;
    std::unique_ptr<QSocketNotifier> reading;
};

TEST_F(LoopbackPrinting, APrinterThatTakesEverythingButNeverClosesIsAFailure) {
    StubbornPrinter stubborn;
    ASSERT_TRUE(stubborn.bound);
    env.services->printer().setPrinter(QStringLiteral("127.0.0.1"), stubborn.port);
    env.services->printer().setLimits({.connect = 2000ms, .progress = 2000ms, .close = 300ms});

    const Status result = QCoro::waitFor(env.services->printer().printReceipt(saleReceipt()));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), QStringLiteral("Printer 127.0.0.1:%1 tidak menutup sambungan dalam 0.3 detik, jadi "
                                            "struk belum pasti tercetak. Periksa printer, lalu cetak ulang.")
                                  .arg(stubborn.port));
    // Every byte and the end of the data reached the printer: it is the missing close that fails.
    EXPECT_TRUE(stubborn.endOfData);
    EXPECT_TRUE(stubborn.received.startsWith(QByteArray("\x1b$\0\0", 4))) << stubborn.received.size();
    EXPECT_TRUE(stubborn.received.endsWith(QByteArray::fromHex("1b700019fa")));
}

// A printer on a thread of its own that reads the whole stream and then closes, and tells a waiting thread
// when it has the end of the data: the asking thread may block on it without running its event loop.
class PrinterOnItsOwnThread {
public:
    PrinterOnItsOwnThread() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound = ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                ::listen(listener, 4) == 0;
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        if (bound)
            reader = std::thread([this] { readOne(); });
    }
    ~PrinterOnItsOwnThread() {
        ::shutdown(listener, SHUT_RDWR); // ends an accept still waiting
        if (reader.joinable())
            reader.join();
        ::close(listener);
    }
    /// Blocks the calling thread until the end of the data has arrived, or `limit` has passed.
    bool waitForEndOfData(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, limit, [this] { return endOfData; });
    }
    QByteArray bytes() {
        const std::lock_guard lock(mutex);
        return received;
    }
    bool bound = false;
    quint16 port = 0;

private:
    void readOne() {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(connection, buffer, sizeof buffer)) > 0) {
            const std::lock_guard lock(mutex);
            received.append(buffer, n);
        }
        ::close(connection);
        const std::lock_guard lock(mutex);
        endOfData = n == 0;
        arrived.notify_all();
    }

    int listener = -1;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable arrived;
    QByteArray received;
    bool endOfData = false;
};

// Right after a sale the thread that asks for the receipt is busy building and drawing the receipt screen;
// the receipt goes out all the same, without waiting for that thread's event loop.
TEST_F(LoopbackPrinting, TheReceiptGoesOutWhileTheAskingThreadIsBusy) {
    PrinterOnItsOwnThread far;
    ASSERT_TRUE(far.bound);
    env.services->printer().setPrinter(QStringLiteral("127.0.0.1"), far.port);
    auto printing = env.services->printer().printReceipt(saleReceipt());
    // Blocked, as by a long piece of work: nothing of this thread's event loop runs meanwhile.
    EXPECT_TRUE(far.waitForEndOfData(10s)) << "the receipt waited for the busy thread";
    const Status result = QCoro::waitFor(printing);
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_TRUE(far.bytes().startsWith(QByteArray("\x1b$\0\0", 4))) << far.bytes().size();
    EXPECT_TRUE(far.bytes().endsWith(QByteArray::fromHex("1b700019fa")));
}

} // namespace
