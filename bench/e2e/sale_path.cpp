// "Konfirmasi" to the receipt: an online cash sale pressed on the real cash dialog against the demo store
// server and the virtual printer (both their own processes), timed to the receipt screen's first frame and
// to the last receipt byte at the printer. After each sale the bare work is timed the same way: the same
// checkout request from a minimal HTTP client, the same receipt bytes written to the printer over a plain
// socket, and a bare Qt Quick page pushed on a StackView.

#include "common/bench_table.h"
#include "e2e_support.h"
#include "pages/receipt_page.h"
#include "services/cart_service.h"
#include "support/accessible_view.h"
#include "support/qml_tree.h"
#include "till.h"
#include "tools/demo_server/demo_server_process.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <arpa/inet.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {

namespace {
using Json = nlohmann::ordered_json;
using accessible_view::View;

/// The virtual printer program with its last-byte stamps.
class PrinterProcess {
public:
    // Port 0 lets the system pick a free port, which read() learns from the printer's own output.
    // That output is handled while the event loop runs, so port and stamps change during waits and
    // not between two plain statements.
    explicit PrinterProcess(const QString &receiptsDir) : dir(receiptsDir) {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { read(); });
        process.start(QStringLiteral(KASIR_BIN_DIR "/kasir_virtual_printer"),
                      {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--out"), receiptsDir, QStringLiteral("--stamp")});
    }
    ~PrinterProcess() {
        process.terminate();
        process.waitForFinished(3000);
    }
    bool started() {
        // The wait also ends when the process has stopped, so a printer that fails early does not
        // cost the full ten seconds; the port is then tested again to tell the two endings apart.
        return waitFor([this] { return port > 0 || process.state() == QProcess::NotRunning; }, 10000) && port > 0;
    }
    [[nodiscard]] int printerPort() const { return port; }
    // Counts the receipts whose stamp has been read. Callers take printed() + 1 as the number of
    // the next receipt, which relies on the printer numbering them from 1 without gaps.
    [[nodiscard]] int printed() const { return int(stamps.size()); }
    /// When the last byte of receipt `number` (1 for the first) arrived; 0 until it has.
    [[nodiscard]] qint64 lastByteOf(int number) const {
        // Uses find because operator[] would add an empty entry, and printed() would count it as a
        // receipt.
        const auto it = stamps.find(number);
        return it == stamps.end() ? 0 : it->second;
    }
    /// The bytes of the newest receipt it kept.
    [[nodiscard]] QByteArray newestBytes() const {
        // Newest means last by name, so this depends on the printer's file names sorting in the
        // order of printing.
        const QStringList bins =
            QDir(dir).entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name);
        if (bins.isEmpty())
            return {};
        QFile file(QDir(dir).filePath(bins.last()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Output may arrive in pieces, so only whole lines are taken out and an unfinished one stays
    // in buffer for the next call. "receipt 3 last byte at 812000 ns" sets stamps[3] to 812000.
    void read() {
        buffer += process.readAllStandardOutput();
        static const QRegularExpression listening(QStringLiteral("listening on [0-9.]+:(\\d+),"));
        static const QRegularExpression stamp(QStringLiteral("^receipt (\\d+) last byte at (\\d+) ns$"));
        qsizetype end = 0;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer.left(end));
            buffer.remove(0, end + 1);
            if (const auto m = listening.match(line); m.hasMatch())
                port = m.captured(1).toInt();
            if (const auto m = stamp.match(line); m.hasMatch())
                stamps[m.captured(1).toInt()] = m.captured(2).toLongLong();
        }
    }

    QString dir;
    QProcess process;
    QByteArray buffer;
    int port = 0;
    std::map<int, qint64> stamps;
};

/// Collects the monotonic time of every frame a window shows.
class FrameClock {
public:
    explicit FrameClock(QQuickWindow &window) {
        // The direct connection takes the stamp in the thread that emits the signal, which can be
        // the render thread. A busy main thread therefore does not delay the stamp, but the list
        // needs the mutex.
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
                             const std::lock_guard lock(mutex);
                             frames.push_back(monotonicNs());
                         }, Qt::DirectConnection);
    }
    /// The first frame at or after `fromNs`; 0 when none has come yet.
    [[nodiscard]] qint64 firstFrom(qint64 fromNs) const {
        const std::lock_guard lock(mutex);
        // Frames are appended as they are shown, so the first match is also the earliest.
        for (const qint64 frame : frames)
            if (frame >= fromNs)
                return frame;
        return 0;
    }

private:
    mutable std::mutex mutex;
    std::vector<qint64> frames;
};

/// The receipt bytes written to the printer with nothing around them: connect, send, close.
bool sendRaw(int port, const QByteArray &bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    // One send may take only part of the data: of 5000 bytes the first call may accept 3000, and
    // the next continues at offset 3000 with the remaining 2000. An error clears ok, which ends
    // the loop before sent is used again.
    for (qsizetype sent = 0; ok && sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), 0);
        ok = n > 0;
        sent += n;
    }
    ::close(fd);
    // True means the system accepted the bytes, not that the printer has read them, so the caller
    // still waits for the printer's stamp.
    return ok;
}

// salePath calls pushPage and popPage by name through invokeMethod, so renaming them here breaks
// the measurement without a compile error.
constexpr const char *bareStack = R"qml(
import QtQuick
import QtQuick.Controls.Basic
StackView {
    id: stack
    width: 1280
    height: 720
    initialItem: Rectangle { color: "white" }
    Component {
        id: page
        Rectangle { color: "#f5f5f5"; Text { anchors.centerIn: parent; text: "Pembayaran Berhasil"; font.pixelSize: 24 } }
    }
    function pushPage() { stack.push(page) }
    function popPage() { stack.pop() }
}
)qml";

struct Step {
    // Besides being printed, the label is the key in stepMs, and salePath compares some labels as
    // text; change both places together.
    const char *label;
    const char *mark; // a timing mark, or null for the frame and the printer
};
} // namespace

// Sets up the server, printer, till and bare window once, then runs rounds that each make one sale
// through the real views followed by the same work done bare. Both sides thus meet the same
// machine state within a run, and the medians are compared at the end. Any step that fails ends
// the run with 1, since a missing sample would distort the comparison.
int salePath(int sales) {
    Marks::install();
    // Declared before the printer and the till, so the folder is removed only after both are gone.
    QTemporaryDir work;
    const QString profile = work.filePath(QStringLiteral("profile"));
    QDir().mkpath(profile);
    demotest::DemoServerProcess server({}, false);
    PrinterProcess printer(work.filePath(QStringLiteral("receipts")));
    if (!printer.started()) {
        std::fprintf(stderr, "the virtual printer did not start\n");
        return 1;
    }
    const QString baseUrl = QString::fromStdString(server.baseUrl());
    // The printer must already be up, because its port is not known before then, and the profile
    // has to be complete before the sign-in and the till use it.
    prepareProfile(profile, baseUrl, printer.printerPort());
    if (!signIn(profile))
        return 1;

    Till till(profile);
    AppServices &services = till.services();
    const auto token = QCoro::waitFor(services.api().getToken());
    (void)QCoro::waitFor(services.api().openCashSession(500000));
    // Takes the first two products without extra units, matching the bare request, which sends no
    // unit and a conversion rate of 1. Each product is sold twice a round, through the app and
    // bare, over sales + 1 rounds: with 8 sales that makes 18 against a required stock of 24.
    Json goods = Json::array();
    for (const Json &product : QCoro::waitFor(services.api().getProducts()).value("data", Json::array()))
        if (product.value("stock_quantity", 0.0) >= 3 * sales && product.value("units", Json::array()).empty() &&
            goods.size() < 2)
            goods.push_back(product);
    if (goods.size() < 2 || !token) {
        std::fprintf(stderr, "the demo store has no two products to sell\n");
        return 1;
    }
    if (!till.show())
        return 1;
    View view(till.window());
    if (!view.waitFor(QAccessible::EditableText, QStringLiteral("Cari produk / Scan barcode..."), 60000)) {
        std::fprintf(stderr, "the catalogue never showed:\n%s\n", view.describe().c_str());
        return 1;
    }
    FrameClock appFrames(till.window());

    // The engine and window are declared before the item, so the item is destroyed first, while
    // both still exist.
    QQmlEngine bareEngine;
    QQuickWindow bareWindow;
    bareWindow.resize(1280, 720);
    QQmlComponent stackComponent(&bareEngine);
    stackComponent.setData(bareStack, QUrl());
    std::unique_ptr<QQuickItem> stack(qobject_cast<QQuickItem *>(stackComponent.create()));
    if (!stack) {
        std::fprintf(stderr, "%s\n", qPrintable(stackComponent.errorString()));
        return 1;
    }
    // This sets only the visual parent; the unique_ptr remains the owner.
    stack->setParentItem(bareWindow.contentItem());
    bareWindow.show();
    FrameClock bareFrames(bareWindow);
    settle(300);

    httplib::Client minimal("127.0.0.1", server.port());
    // Each request opens its own connection, so the bare figure includes connecting.
    minimal.set_keep_alive(false);
    const httplib::Headers headers{{"Authorization", "Bearer " + token->toStdString()}, {"Accept", "application/json"}};

    // The table is printed in this order. "http: answer arrived" stands for two different answers,
    // which the loop below tells apart by label and by the marks around them.
    const Step steps[] = {{"checkout request sent", "sale: checkout request"},
                          {"server's answer arrived", "http: answer arrived"},
                          {"answer read", "sale: checkout answer read"},
                          {"receipt screen asked", "sale: receipt screen asked"},
                          {"receipt screen's first frame", nullptr},
                          {"receipt screen started", "receipt: screen started"},
                          {"store details' answer arrived", "http: answer arrived"},
                          {"store details ready", "receipt: store details ready"},
                          {"receipt bytes built", "receipt: bytes built"},
                          {"last byte at the printer", nullptr}};
    std::map<std::string, std::vector<double>> stepMs;
    std::vector<double> toPrint, toFrame, basePrint, baseFrame, baseHttp, baseTcp, basePage;

    // Runs sales + 1 rounds, as round 0 is left out of the figures. Its bare work is done too, so
    // both sides are warmed up before the first sample.
    for (int sale = 0; sale <= sales; ++sale) {
        const bool warmUp = sale == 0; // the first sale compiles the views it meets for the first time
        // The cart is filled through the service before the clock starts, so choosing goods is not
        // part of any figure.
        for (const Json &product : goods)
            if (!services.cart().addToCart(*CartAddition::fromProduct(product)))
                return 1;
        if (!view.press(QStringLiteral("Lanjut ke Pembayaran")) || !view.press(QStringLiteral("Checkout")) ||
            !view.press(QAccessible::Button, QStringLiteral("Tunai (Cash)"))) {
            std::fprintf(stderr, "the payment could not be reached:\n%s\n", view.describe().c_str());
            return 1;
        }
        if (!view.press(QAccessible::Button, QStringLiteral("Uang Pas"))) {
            std::fprintf(stderr, "no exact-money chip:\n%s\n", view.describe().c_str());
            return 1;
        }
        // The button is looked up before the press is stamped, which keeps the search out of the
        // measured time.
        QQuickItem *confirm = view.waitFor(QAccessible::Button, QStringLiteral("Konfirmasi"));
        if (!confirm)
            return 1;
        // Read before the press, so the app's receipt is the next number. Each round prints twice:
        // after round 0 the count is 2, and round 1 waits for receipt 3.
        const int printedBefore = printer.printed();
        settle(200);
        // Drops the marks of earlier rounds and of the way to this dialog; the stamp is then taken
        // directly before the press.
        Marks::clear();
        const qint64 pressed = monotonicNs();
        View::pressItem(confirm);
        const bool printed = waitFor([&] { return printer.lastByteOf(printedBefore + 1) > 0; }, 30000);
        // Stays 0 if the mark never came; the wait for a frame then runs out and the sale counts
        // as failed.
        const qint64 asked = Marks::first("sale: receipt screen asked", pressed);
        const bool framed = waitFor([&] { return asked > 0 && appFrames.firstFrom(asked) > 0; }, 5000);
        if (!printed || !framed) {
            std::fprintf(stderr, "sale %d: %s\n%s\n", sale, printed ? "no receipt frame" : "nothing printed",
                         view.describe().c_str());
            return 1;
        }
        const qint64 frame = appFrames.firstFrom(asked);
        const qint64 lastByte = printer.lastByteOf(printedBefore + 1);
        if (!warmUp) {
            toPrint.push_back(msBetween(pressed, lastByte));
            toFrame.push_back(msBetween(pressed, frame));
            for (const Step &step : steps) {
                qint64 at = 0;
                // A step without a mark takes the printer's or the frame's stamp. The shared HTTP
                // mark is bounded by its neighbours: with answers at 40 and 90 ms, the checkout
                // read at 42, the screen started at 60 and the details ready at 92, the checkout
                // gets 40 and the store details get 90.
                if (!step.mark)
                    at = std::string(step.label) == "last byte at the printer" ? lastByte : frame;
                else if (std::string(step.label) == "server's answer arrived")
                    at = Marks::lastBefore(step.mark, pressed, Marks::first("sale: checkout answer read", pressed));
                else if (std::string(step.mark) == "http: answer arrived")
                    at = Marks::lastBefore(step.mark, Marks::first("receipt: screen started", pressed),
                                           Marks::first("receipt: store details ready", pressed));
                else
                    at = Marks::first(step.mark, pressed);
                // A step with no stamp adds no sample, so its median may cover fewer sales than
                // the others.
                if (at > 0)
                    stepMs[step.label].push_back(msBetween(pressed, at));
            }
        }
        // The receipt screen returns to the catalogue by itself after printing.
        if (!waitFor([&] { return findIn<ReceiptPageState>(till.root()) == nullptr; }, 20000)) {
            std::fprintf(stderr, "the receipt screen stayed\n");
            return 1;
        }

        // The bare work of the same sale.
        const QByteArray receiptBytes = printer.newestBytes();
        Json items = Json::array();
        double total = 0;
        for (const Json &product : goods) {
            items.push_back({{"product_id", product["id"]}, {"quantity", 1}, {"product_unit_id", nullptr},
                             {"conversion_rate", 1.0}});
            total += product.value("selling_price", 0.0);
        }
        // A fresh reference for each round keeps the requests distinct from one another.
        const Json body{{"client_reference_id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                        {"payment_method", "cash"}, {"discount_amount", 0.0}, {"tax_amount", 0.0},
                        {"amount_paid", 1000000.0}, {"items", items}, {"subtotal", total},
                        {"total_amount", total}, {"customer_id", nullptr}, {"redeem_points", 0},
                        {"offline_customer", nullptr}};
        // The body is turned into text before the clock starts, so only the request and its answer
        // are timed.
        const std::string text = body.dump();
        const qint64 requestStart = monotonicNs();
        const auto answer = minimal.Post("/api/checkout", headers, text, "application/json");
        const qint64 requestEnd = monotonicNs();
        if (!answer || answer->status >= 300) {
            std::fprintf(stderr, "the minimal checkout failed (%d)\n", answer ? answer->status : -1);
            return 1;
        }
        // Taken before sending, since the count rises once the stamp of this print has been read.
        const int rawNumber = printer.printed() + 1;
        const qint64 sendStart = monotonicNs();
        if (receiptBytes.isEmpty() || !sendRaw(printer.printerPort(), receiptBytes) ||
            !waitFor([&] { return printer.lastByteOf(rawNumber) > 0; }, 10000)) {
            std::fprintf(stderr, "the bare print did not arrive\n");
            return 1;
        }
        // The end is the printer's own stamp, so the time waitFor needs to notice it is not
        // included.
        const qint64 sendEnd = printer.lastByteOf(rawNumber);
        settle(100);
        const qint64 pushStart = monotonicNs();
        QMetaObject::invokeMethod(stack.get(), "pushPage");
        if (!waitFor([&] { return bareFrames.firstFrom(pushStart) > 0; }, 5000))
            return 1;
        const qint64 pushFrame = bareFrames.firstFrom(pushStart);
        // Both pauses leave time for the page transitions to end, so that an animation does not
        // run into the pop or the next round.
        settle(400);
        QMetaObject::invokeMethod(stack.get(), "popPage");
        settle(400);
        if (!warmUp) {
            const double http = msBetween(requestStart, requestEnd);
            baseHttp.push_back(http);
            baseTcp.push_back(msBetween(sendStart, sendEnd));
            basePage.push_back(msBetween(pushStart, pushFrame));
            // The bare counterpart of each figure is a sum, as a sale needs the request first: 5
            // ms for the request, 3 ms to the printer and 12 ms for the page give 8 ms to print
            // and 17 ms to the frame.
            basePrint.push_back(http + msBetween(sendStart, sendEnd));
            baseFrame.push_back(http + msBetween(pushStart, pushFrame));
        }
    }

    std::printf("\nOnline cash sale, \"Konfirmasi\" pressed -> ..., median of %d sales (ms after the press):\n", sales);
    // A step that never got a sample is shown as -1.0, which is what median gives for an empty
    // list.
    for (const Step &step : steps)
        std::printf("  %-32s %8.1f\n", step.label, median(stepMs[step.label]));
    std::printf("Bare work of the same sale: checkout request %.1f ms, receipt bytes over TCP %.1f ms, "
                "a page pushed to its first frame %.1f ms\n",
                median(baseHttp), median(baseTcp), median(basePage));
    bench::report({"Konfirmasi -> last receipt byte at the printer", median(toPrint), median(basePrint), "ms", 2.0});
    bench::report({"Konfirmasi -> receipt screen's first frame", median(toFrame), median(baseFrame), "ms", 2.0});
    return 0;
}

} // namespace e2e
