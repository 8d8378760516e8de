// The receipt screen against a scripted store server, the virtual printer and the fake print dialog.
#include "pages/receipt_page.h"
#include "services/preference_keys.h"
#include "support/addresses.h"
#include "support/pdf_text.h"
#include "support/sync_test_support.h"
#include "virtual_printer.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// The fields are filled by position, and the order differs from the parameters: price and line
// total come before the unit. The total is computed here, so two at 15000 give 30000, the figure
// the PDF test looks for.
ReceiptLine line(const QString &name, int quantity, const QString &unit, double price) {
    return {name, quantity, price, price * quantity, unit};
}

// What the cash checkout hands over: two lines, a discount, the money given and the change.
SaleReceipt cashSale(const QString &invoice = QStringLiteral("INV-20261217-0001")) {
    // The amounts have to agree with each other: 2 x 15000 + 1 x 15000 = 45000, less 5000 is
    // 40000, and 50000 given leaves 10000 change. Tests expect these as formatted texts such as
    // "Rp 10.000", so changing one figure means changing the expectations too. Customer, phone and
    // tax are not set here.
    SaleReceipt receipt;
    receipt.invoiceNo = invoice;
    receipt.subtotal = 45000;
    receipt.discount = 5000;
    receipt.total = 40000;
    receipt.lines = {line("Kopi Susu", 2, "pcs", 15000), line("Gula Aren", 1, "kg", 15000)};
    receipt.method = QStringLiteral("CASH");
    receipt.cashReceived = 50000;
    receipt.changeGiven = 10000;
    return receipt;
}

// Fixture shared by the tests: it points the app's printer service at a virtual printer on the
// loopback address and gives the store-info route a default answer. A test adjusts the
// preferences, the server or the fakes first, then calls open(), because the screen starts working
// inside it. Received receipts and recorded navigations, snacks and documents pile up for the
// whole test, so tests that open several screens clear them or count on from the earlier ones.
class ReceiptPageTest : public SyncFixture {
public:
    VirtualPrinter printer;

    ReceiptPageTest() {
        // Port 0 lets the system pick a free port. Listening therefore has to come before
        // setPrinter below, which reads the port actually given.
        EXPECT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
        env.services->printer().setPrinter(QStringLiteral("127.0.0.1"), printer.port());
        env.ui.stack = {Screen::Products, Screen::Receipt};
        // Default answer for tests that don't care about the store. A test that needs another one
        // registers the same route again before it opens the screen.
        server.on("GET", "/api/store-info", 200,
                  R"({"data":{"store_name":"Toko Maju","store_address":"Jl. Merdeka 1","store_phone":"0812-3456"}})");
    }

    // Builds the screen as a caller would: delays first, then the receipt, then start(), since the
    // finish timer is already running when this returns. The default finish delay of 10 s keeps
    // that timer out of the way of tests about something else, while the 50 ms return delay keeps
    // the wait after a successful print short.
    std::unique_ptr<ReceiptPageState> open(const SaleReceipt &handOver, std::chrono::milliseconds finishDelay = 10s,
                                           std::chrono::milliseconds returnDelay = 50ms) {
        auto &s = *env.services;
        auto state = std::make_unique<ReceiptPageState>(
            ReceiptPageState::Deps{s.api(), s.printer(), s.settings(), s.printDialog(), env.ui, s.urlLauncher()});
        state->finishDelay = finishDelay;
        state->returnDelay = returnDelay;
        state->setReceipt(handOver);
        state->start();
        return state;
    }
    void autoPrint(bool on) { env.prefs().setBool(QString::fromLatin1(PrefKeys::autoPrintEnabled), on); }
    // Tells loading from finished by the placeholder name. It also becomes true when the server
    // fails, because the screen then shows another name ("NAMA TOKO" if no details are kept).
    static bool storeLoaded(const ReceiptPageState &state) { return state.shopName() != QLatin1String("MEMUAT..."); }
    // Looks through the recorded navigations, so it stays true once a screen has returned. Clear
    // env.ui.navigations before opening the next screen in the same test.
    bool returned() const {
        return std::any_of(env.ui.navigations.begin(), env.ui.navigations.end(),
                           [](const FakeUi::Navigation &n) { return n.operation == "popToFirst"; });
    }
    /// Every printed line of every receipt, without the "|" borders and trailing blanks.
    QStringList printedLines(int receipt = 0) const {
        // The receipt is fetched with value(), so an index that has not arrived yet gives an empty
        // receipt instead of reading out of range.
        QStringList out;
        for (QString text : printer.receipts().value(receipt).text.split('\n')) {
            // Cuts the line at the first two blanks followed by a bracket. This has to happen
            // before the borders are removed, because the step below drops whatever character is
            // last.
            text = text.section("  [", 0, 0);
            if (text.startsWith('|'))
                text = text.mid(1).chopped(1);
            // simplified() collapses the padding between label and amount, so a row printed in two
            // columns reads "Uang Diterima Rp 50.000" and can be matched as one whole line.
            out << text.trimmed().simplified();
        }
        return out;
    }
    QStringList pdfLines(size_t document = 0) const {
        const auto &documents = env.printDialog().documents;
        // A marker line instead of an out-of-range access: when no document was handed to the
        // dialog, the failed expectation prints this text.
        if (document >= documents.size())
            return {QStringLiteral("<no document>")};
        return PdfFile(documents[document].toPdf()).lines();
    }
};

// Runs four kinds of hand-over through the same steps: read the card, print over LAN, print as
// PDF. Each case checks that all three show the same shop, invoice and amounts.
TEST_F(ReceiptPageTest, EachCallerHandsOverWhatTheCardAndBothPrintsShow) {
    autoPrint(false);
    SaleReceipt offline = cashSale("INV-OFFLINE");
    offline.queued = true;
    SaleReceipt qris = cashSale();
    qris.method = "QRIS";
    qris.customer = "Budi";
    // The amount received equals the total and the change is zero, not absent, so the card must
    // still show "Rp 0". The reprint below resets both values instead, and its texts are empty.
    qris.cashReceived = 40000;
    qris.changeGiven = 0;
    SaleReceipt reprint = cashSale("INV-20261201-0042");
    reprint.method = "cash";
    reprint.reprint = true;
    reprint.cashReceived.reset();
    reprint.changeGiven.reset();

    struct Case {
        const char *name;
        SaleReceipt handOver;
        bool storeDown;
        QString title, heading, subheading, shop, money, change;
        bool offlineNote;
    };
    // The cases run in this order against one environment. The first one leaves store details
    // behind on the device, which is why the offline case removes them before it can expect the
    // placeholder name.
    const Case cases[] = {
        {"cash online", cashSale(), false, "Struk Transaksi", "Pembayaran Berhasil", "Transaksi tunai telah tercatat.",
         "TOKO MAJU", "Rp 50.000", "Rp 10.000", false},
        {"cash offline", offline, true, "Struk Transaksi", "Pembayaran Berhasil", "Transaksi tunai telah tercatat.",
         "NAMA TOKO", "Rp 50.000", "Rp 10.000", true},
        {"qris", qris, false, "Struk Transaksi", "Pembayaran Berhasil", "Transaksi QRIS telah tercatat.", "TOKO MAJU",
         "Rp 40.000", "Rp 0", false},
        {"reprint", reprint, false, "Cetak Ulang Struk", "Struk Berhasil Dimuat", "Data transaksi siap dicetak ulang.",
         "TOKO MAJU", "", "", false},
    };
    // Receipts that arrived in earlier cases. The printer is shared and not emptied, so this is
    // also the index of the next receipt.
    int printed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storeDown) {
            // A device that never heard the store's details: the placeholder name.
            env.prefs().remove(QString::fromLatin1(PrefKeys::storeDetails));
            // Besides the error status, the body is HTML and not JSON, so nothing in it can supply
            // a name.
            server.on("GET", "/api/store-info", 503, "<html>down</html>");
        } else
            server.on("GET", "/api/store-info", 200, R"({"data":{"store_name":"Toko Maju","store_address":"Jl. Merdeka 1"}})");
        // Emptied for each case so that the count of one and pdfLines() with its default index 0
        // both refer to this case's document.
        env.printDialog().documents.clear();
        auto state = open(c.handOver);
        ASSERT_TRUE(waitUntil([&] { return storeLoaded(*state); }));
        EXPECT_EQ(state->title(), c.title);
        EXPECT_EQ(state->heading(), c.heading);
        EXPECT_EQ(state->subheading(), c.subheading);
        EXPECT_EQ(state->shopName(), c.shop);
        EXPECT_EQ(state->invoiceNo(), c.handOver.invoiceNo);
        EXPECT_EQ(state->isQueuedOffline(), c.offlineNote);
        EXPECT_EQ(state->cashReceivedText(), c.money);
        EXPECT_EQ(state->changeText(), c.change);
        EXPECT_EQ(state->discountText(), "- Rp 5.000");
        EXPECT_EQ(state->taxText(), "");
        // Only a fresh sale leaves by itself. A reprint opens without the finish timer.
        EXPECT_EQ(state->isFinishTimerRunning(), !c.handOver.reprint);

        state->printLan();
        ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == printed + 1; }));
        // The index is taken before the increment. In the second case printed is 1: the wait above
        // ends at two receipts, index 1 is read, and printed becomes 2.
        const QStringList lan = printedLines(printed++);
        EXPECT_EQ(lan.at(0), c.shop);
        EXPECT_TRUE(lan.contains("No Invoice : " + c.handOver.invoiceNo)) << lan.join('\n').toStdString();
        EXPECT_TRUE(lan.contains("Kopi Susu"));
        EXPECT_EQ(lan.contains("Uang Diterima " + c.money), !c.money.isEmpty()) << lan.join('\n').toStdString();
        EXPECT_EQ(lan.contains("Kembalian " + c.change), !c.change.isEmpty());
        // The bytes can reach the printer before the screen knows that its print has ended, and
        // printPdf() does nothing while a LAN print is running.
        ASSERT_TRUE(waitUntil([&] { return !state->isPrinting(); }));

        state->printPdf();
        // No wait is needed: the document is with the fake dialog by the time printPdf() returns.
        ASSERT_EQ(env.printDialog().documents.size(), 1u);
        EXPECT_EQ(env.printDialog().documents[0].name, "Struk_" + c.handOver.invoiceNo);
        const QStringList pdf = pdfLines();
        EXPECT_EQ(pdf.value(0), c.shop);
        EXPECT_TRUE(pdf.contains("2 pcs x Rp 15.000 Rp 30.000")) << pdf.join('\n').toStdString();
        EXPECT_EQ(pdf.contains("Uang Diterima " + c.money), !c.money.isEmpty()) << pdf.join('\n').toStdString();
        EXPECT_EQ(pdf.contains("Kembalian " + c.change), !c.change.isEmpty());
    }
}

// The customer is optional, and an empty name is not the same as none. With "" the card and the
// PDF keep the customer row while the LAN receipt leaves it out; after reset() the card has no row
// either.
TEST_F(ReceiptPageTest, AnEmptyCustomerNameIsShownButNotPrintedOnPaper) {
    autoPrint(false);
    SaleReceipt sale = cashSale();
    sale.customer = "";
    auto state = open(sale);
    ASSERT_TRUE(waitUntil([&] { return storeLoaded(*state); }));
    EXPECT_TRUE(state->hasCustomer()); // the row and the points note
    EXPECT_EQ(state->customerText(), "");

    state->printLan();
    // The PDF waits until the screen has heard that the LAN print is over.
    ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == 1 && !state->isPrinting(); }));
    EXPECT_FALSE(printer.receipts()[0].text.contains("Pelanggan"));
    state->printPdf();
    EXPECT_TRUE(pdfLines().contains("Pelanggan :")) << pdfLines().join('\n').toStdString();

    sale.customer.reset();
    auto none = open(sale);
    EXPECT_FALSE(none->hasCustomer());
}

// The payment method is compared without regard to case, and "tunai" is treated like "CASH". Other
// methods appear in capitals in the sentence, so "transfer" becomes "TRANSFER".
TEST_F(ReceiptPageTest, TunaiCountsAsCash) {
    const struct {
        const char *method;
        const char *subheading;
    } cases[] = {{"CASH", "Transaksi tunai telah tercatat."},  {"tunai", "Transaksi tunai telah tercatat."},
                 {"Tunai", "Transaksi tunai telah tercatat."}, {"qris", "Transaksi QRIS telah tercatat."},
                 {"transfer", "Transaksi TRANSFER telah tercatat."}};
    autoPrint(false);
    for (const auto &c : cases) {
        SaleReceipt sale = cashSale();
        sale.method = c.method;
        // The temporary screen lives until the end of this statement, long enough to read the
        // text, which depends on the receipt alone and not on the store's answer.
        EXPECT_EQ(open(sale)->subheading(), c.subheading) << c.method;
    }
}

// The finish timer of a sale and the automatic print, as the cashier meets them.
TEST_F(ReceiptPageTest, AfterASaleTheScreenPrintsAndReturnsByItself) {
    // Automatic printing on (the default) with a printer: the receipt arrives once, then the screen returns.
    {
        // With the 10 s finish delay left as it is, the return seen here comes from the print: 50
        // ms after it succeeds. The finish timer has been stopped by then.
        auto state = open(cashSale());
        ASSERT_TRUE(waitUntil([&] { return returned(); }));
        EXPECT_EQ(printer.receipts().size(), 1);
        EXPECT_EQ(env.ui.snackTexts(), QStringList{"Struk terkirim ke printer LAN."});
        EXPECT_FALSE(state->isFinishTimerRunning());
    }
    // Off: nothing is printed and the screen returns after the finish delay.
    env.ui.navigations.clear();
    autoPrint(false);
    {
        auto state = open(cashSale(), 150ms);
        // The store's answer must not trigger a print now, and it arrives well before the 150 ms
        // are over, so the screen is still there on the next line.
        ASSERT_TRUE(waitUntil([&] { return storeLoaded(*state); }));
        EXPECT_FALSE(returned());
        ASSERT_TRUE(waitUntil([&] { return returned(); }));
        // Still the one receipt from the first block; the printer's list was not emptied in
        // between.
        EXPECT_EQ(printer.receipts().size(), 1);
    }
}

TEST_F(ReceiptPageTest, TheFinishTimerStartsWithTheScreenAndAnyPrintStopsIt) {
    autoPrint(false);
    // The LAN print goes through at once; the print dialog stays open until the cashier closes it.
    struct Case {
        const char *name;
        std::function<void(ReceiptPageState &)> act;
        // True when the fake dialog is to stay open until the test calls close(), which keeps the
        // print unfinished for as long as the test needs.
        bool held;
    };
    const Case cases[] = {
        {"LAN print", [](ReceiptPageState &s) { s.printLan(); }, false},
        {"PDF print", [](ReceiptPageState &s) { s.printPdf(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.ui.navigations.clear();
        env.printDialog().hold = c.held;
        auto state = open(cashSale(), 200ms);
        EXPECT_TRUE(state->isFinishTimerRunning());
        c.act(*state);
        // Checked without running the event loop: the timer is stopped by the press itself, not by
        // the outcome of the print.
        EXPECT_FALSE(state->isFinishTimerRunning());
        // The result of the wait below is ignored on purpose. It serves as a pause of up to 400
        // ms, twice the finish delay, that ends early if the screen leaves.
        if (c.held) {
            // Well past the finish delay, the screen waits for the dialog instead of leaving.
            waitUntil([&] { return returned(); }, 400);
            EXPECT_FALSE(returned());
            env.printDialog().close();
        }
        ASSERT_TRUE(waitUntil([&] { return returned(); }));
        // Counts the returns, where returned() would only say that there was at least one.
        EXPECT_EQ(std::count_if(env.ui.navigations.begin(), env.ui.navigations.end(),
                                [](const FakeUi::Navigation &n) { return n.operation == "popToFirst"; }),
                  1);
    }
}

// The screen leaves after 100 ms while the store needs 400 ms. Automatic printing is on by default
// and waits for the store's details, so the late answer finds a screen that has already finished.
TEST_F(ReceiptPageTest, AStoreThatAnswersAfterTheFinishDelayNeverStartsTheAutomaticPrint) {
    FakeHttpServer::Answer slow;
    slow.body = R"({"data":{"store_name":"Toko Maju"}})";
    slow.delay = 400ms;
    server.on("GET", "/api/store-info", slow);
    auto state = open(cashSale(), 100ms);
    ASSERT_TRUE(waitUntil([&] { return returned(); }));
    EXPECT_EQ(state->shopName(), "MEMUAT...");
    // Waits past the moment the answer arrives. The state object is still alive, so an answer that
    // wrongly started a print would show up within these 800 ms.
    waitUntil([&] { return !printer.receipts().isEmpty(); }, 800);
    EXPECT_TRUE(printer.receipts().isEmpty());
}

// A manual print does not wait for the store. With the answer 1 s away, the paper carries the
// loading text that the card shows at that moment.
TEST_F(ReceiptPageTest, APrintBeforeTheStoreAnswersCarriesThePlaceholderName) {
    autoPrint(false);
    FakeHttpServer::Answer slow;
    slow.body = R"({"data":{"store_name":"Toko Maju"}})";
    slow.delay = 1s;
    server.on("GET", "/api/store-info", slow);
    auto state = open(cashSale());
    state->printLan();
    ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == 1; }));
    EXPECT_EQ(printedLines().at(0), "MEMUAT...");
}

// The store is busy right after a sale: the receipt prints at once with the details kept from its last
// answer, and the screen takes the new answer (here a new name) when it comes.
TEST_F(ReceiptPageTest, KeptStoreDetailsPrintAtOnceAndTheServersAnswerFollowsOnTheScreen) {
    server.on("GET", "/api/store-info", 200, R"({"data":{"store_name":"Toko Lama","store_address":"Jl. Lama 2"}})");
    // A complete request through the API stores the answer on the device. The slow answer is
    // registered only afterwards; otherwise the new name would be the one that is kept.
    ASSERT_TRUE(QCoro::waitFor(env.api().getStoreInfo()).value("success", false));
    ASSERT_TRUE(env.api().keptStoreDetails().has_value());
    FakeHttpServer::Answer slow;
    slow.body = R"({"data":{"store_name":"Toko Maju"}})";
    slow.delay = 1s;
    server.on("GET", "/api/store-info", slow);

    auto state = open(cashSale(), 10s, 10s); // the screen stays after printing, to be seen taking the answer
    EXPECT_EQ(state->shopName(), "TOKO LAMA") << "shown at once";
    ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == 1; }));
    // The card still shows the old name, which proves that the print did not wait for the 1 s
    // answer.
    EXPECT_EQ(state->shopName(), "TOKO LAMA") << "printed before the server answered";
    EXPECT_EQ(printedLines().at(0), "TOKO LAMA");
    EXPECT_TRUE(printedLines().contains("Jl. Lama 2"));
    // The longer limit of 3000 ms leaves room for the server's 1 s delay.
    ASSERT_TRUE(waitUntil([&] { return state->shopName() == "TOKO MAJU"; }, 3000));
    // The server's answer updates the card but must not set off the automatic print a second time.
    EXPECT_EQ(printer.receipts().size(), 1) << "one sale, one receipt";
}

// Two faults, each with the setup question declined and accepted, on four screens in turn. Only
// the missing address leads to the question; a printer that refuses gets a message naming its
// address and port.
TEST_F(ReceiptPageTest, EveryPrinterFaultIsExplainedAndTheScreenStaysReady) {
    autoPrint(false);
    const ClosedPort closed;
    const quint16 closedPort = closed.port();
    struct Case {
        const char *name;
        // Sets up the fault afresh for each screen. This is needed because the cases undo each
        // other: one removes the stored host, the other stores one again.
        std::function<void()> setUp;
        QString snack;
        bool offersSetup;
    };
    const Case cases[] = {
        {"no printer stored", [&] { env.prefs().remove("printer_host"); },
         QStringLiteral("Gagal cetak LAN: Exception: Alamat printer belum diatur (Settings \u2192 Printer)."), true},
        {"refused", [&] { env.services->printer().setPrinter("127.0.0.1", closedPort); },
         QStringLiteral("Gagal cetak LAN: Printer 127.0.0.1:%1 menolak sambungan. Pastikan printer menyala dan "
                        "port-nya benar.")
             .arg(closedPort),
         false},
    };
    for (const bool agree : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (agree ? ", Atur Sekarang" : ", Nanti"));
            env.ui.snacks.clear();
            env.ui.questions.clear();
            env.ui.navigations.clear();
            // Stands in for the cashier's choice in the dialog: true for "Atur Sekarang", false
            // for "Nanti".
            env.ui.answer = [agree](const DialogRequest &) -> std::optional<QVariant> { return agree; };
            c.setUp();
            auto state = open(cashSale());
            ASSERT_TRUE(waitUntil([&] { return storeLoaded(*state); }));
            // Runs the coroutine to its end, question included, so the snacks and navigations can
            // be checked right away. printLan() would return while the print is still going on.
            run(state->printReceiptLan());
            ASSERT_FALSE(env.ui.snacks.empty());
            EXPECT_EQ(env.ui.snacks.back().text, c.snack);
            EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Error);
            ASSERT_EQ(env.ui.questions.size(), c.offersSetup ? 1u : 0u);
            if (c.offersSetup) {
                EXPECT_EQ(env.ui.questions[0].arguments["title"].toString(), "Printer belum diatur");
                // The setup page opens only if the cashier agreed, so the expected value is the
                // answer itself.
                EXPECT_EQ(env.ui.navigationTargets().contains("/printer-setup"), agree);
            }
            // The sale's screen stays, ready for another try or the PDF, and no longer leaves by itself.
            EXPECT_FALSE(state->isPrinting());
            EXPECT_FALSE(state->isFinishTimerRunning());
            EXPECT_FALSE(returned());
        }
    }
    EXPECT_TRUE(printer.receipts().isEmpty());
}

// Unlike a manual print, the automatic one asks no question when the printer is missing. It shows
// an error snack and stops the finish timer, so the screen stays for the cashier.
TEST_F(ReceiptPageTest, AutomaticPrintingWithoutAPrinterSaysSoAndWaits) {
    env.prefs().remove("printer_host");
    auto state = open(cashSale());
    ASSERT_TRUE(waitUntil([&] { return !env.ui.snacks.empty(); }));
    EXPECT_EQ(env.ui.snacks.back().text, "Printer belum diatur. Cetak manual atau atur di Pengaturan.");
    EXPECT_EQ(env.ui.snacks.back().kind, SnackKind::Error);
    EXPECT_FALSE(state->isFinishTimerRunning());
    EXPECT_TRUE(env.ui.questions.empty());
}

// A printer that takes the bytes but finishes only when the test says so: one print at a time, whatever
// the cashier presses meanwhile. Plain sockets, so that nothing reads or closes by itself.
TEST_F(ReceiptPageTest, ASecondLanPrintNeverStartsWhileOneRuns) {
    autoPrint(false);
    // Non-blocking, so that accept() returns -1 when nobody is waiting. A blocking call would stop
    // the event loop that has to make the connection.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // The port was left at zero for the bind, so the system chose one. getsockname() writes it
    // into the address, from which setPrinter takes it in host byte order.
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    // A failed ASSERT returns from the test early; the guard closes the listener on that path as
    // well.
    const auto closeListener = qScopeGuard([listener] { ::close(listener); });
    env.services->printer().setPrinter("127.0.0.1", ntohs(address.sin_port));
    auto state = open(cashSale());
    ASSERT_TRUE(waitUntil([&] { return storeLoaded(*state); }));

    state->printLan();
    ASSERT_TRUE(state->isPrinting());
    int connection = -1;
    ASSERT_TRUE(waitUntil([&] {
        if (connection < 0)
            connection = ::accept(listener, nullptr, nullptr);
        return connection >= 0;
    }));
    // Three presses during a running print: another LAN print, the PDF and the finish button. None
    // may take effect, so no document reaches the dialog, the screen stays and the first print
    // goes on.
    state->printLan();
    state->printPdf();
    state->finish();
    EXPECT_TRUE(env.printDialog().documents.empty());
    EXPECT_FALSE(returned());
    EXPECT_TRUE(state->isPrinting());

    // The printer takes everything and closes: printed, and back 2 s (here 50 ms) later.
    QByteArray received;
    char buffer[4096];
    ::fcntl(connection, F_SETFL, ::fcntl(connection, F_GETFL) | O_NONBLOCK);
    // Read while the event loop runs, so the till can write; its end of the receipt closes the stream.
    ASSERT_TRUE(waitUntil([&] {
        // read() gives a positive count for data, 0 once the till has closed its end, and -1 when
        // nothing is there yet. Only 0 ends the wait; on -1 the event loop runs again and the next
        // attempt continues.
        ssize_t n = 0;
        while ((n = ::read(connection, buffer, sizeof buffer)) > 0)
            received.append(buffer, n);
        return n == 0;
    })) << "the receipt never ended";
    ::close(connection);
    // These five bytes close the receipt, so finding them at the very end shows that it arrived
    // whole.
    EXPECT_TRUE(received.endsWith(QByteArray::fromHex("1b700019fa")));
    ASSERT_TRUE(waitUntil([&] { return returned(); }));
    EXPECT_EQ(env.ui.snackTexts().back(), "Struk terkirim ke printer LAN.");
    // Every press came before the first print ended: a print any of them started has connected by now.
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "a second connection was opened";
}

// A successful print returns to the start, while a cancelled or failed one leaves the screen open.
// In all three cases the finish timer stays stopped, so the cashier can try again without being
// sent away.
TEST_F(ReceiptPageTest, ThePrintDialogsAnswerDecidesWhatFollows) {
    autoPrint(false);
    const struct {
        const char *name;
        PrintOutcome answer;
        QString snack;
        bool returns;
    } cases[] = {
        {"printed", {PrintOutcome::Kind::Printed, {}}, "Struk terkirim ke printer.", true},
        {"cancelled", {PrintOutcome::Kind::Cancelled, {}}, "", false},
        {"failed", {PrintOutcome::Kind::Failed, "Printer kehabisan kertas."}, "Gagal cetak PDF: Printer kehabisan kertas.",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        env.ui.snacks.clear();
        env.ui.navigations.clear();
        env.printDialog().answer = c.answer;
        auto state = open(cashSale());
        ASSERT_TRUE(waitUntil([&] { return storeLoaded(*state); }));
        state->printPdf();
        // Joining the texts makes "no snack at all" equal to the empty string, which is what the
        // cancelled case expects.
        EXPECT_EQ(env.ui.snackTexts().join(""), c.snack);
        // A pause whose result is ignored. 300 ms is well over the 50 ms return delay and far
        // below the 10 s finish delay, so a return seen here can only come from the print.
        waitUntil([&] { return returned(); }, 300);
        EXPECT_EQ(returned(), c.returns);
        EXPECT_FALSE(state->isFinishTimerRunning());
    }
}

// "Kirim WhatsApp" opens the exact link through the launcher: to the customer's phone when the sale has a
// usable one, the receipt as the card shows it, and for a sale still on the device a note that it waits.
TEST_F(ReceiptPageTest, KirimWhatsAppOpensTheReceiptLinkForTheCustomer) {
    autoPrint(false);
    SaleReceipt withPhone = cashSale();
    withPhone.customer = QStringLiteral("Budi");
    // Written with blanks and a leading zero on purpose: the link must carry 6281234567890, with
    // the blanks gone and the 0 replaced by the country code 62.
    withPhone.customerPhone = QStringLiteral("0812 3456 7890");
    SaleReceipt offline = cashSale(SaleReceipt::queuedInvoiceText());
    offline.queued = true;
    offline.customerPhone = QStringLiteral("021"); // not a number WhatsApp can address

    // Already percent-encoded except for the blanks inside the product names, which are replaced
    // when the expected link is put together.
    const QString lines = "Kopi Susu%0A%20%202%20pcs%20x%20Rp%2015.000%20%3D%20Rp%2030.000%0A"
                          "Gula Aren%0A%20%201%20kg%20x%20Rp%2015.000%20%3D%20Rp%2015.000%0A%0A"
                          "Subtotal%3A%20Rp%2045.000%0ADiskon%3A%20-%20Rp%205.000%0ATOTAL%3A%20Rp%2040.000%0A"
                          "Uang%20Diterima%3A%20Rp%2050.000%0AKembalian%3A%20Rp%2010.000%0A";
    const QString shop = "TOKO%20MAJU%0AJl.%20Merdeka%201%0ATelp%3A%200812-3456%0A%0A";
    struct Case {
        const char *what;
        SaleReceipt handOver;
        // The number is empty when the phone cannot be used; the link then has nothing between the
        // slash and the question mark. The last field is the text between the amounts and the
        // closing thanks, which differs for a known customer and a queued sale.
        QString number, invoiceAndMethod, after;
    };
    const Case cases[] = {
        {"a customer with a phone", withPhone, "6281234567890",
         "No.%20Invoice%3A%20INV-20261217-0001%0ATanggal%3A%20<date>%0AMetode%3A%20CASH%0APelanggan%3A%20Budi%0A%0A",
         "Poin%20pelanggan%20saat%20ini%20tercatat%20di%20sistem.%0A%0A"},
        {"an offline sale without a usable phone", offline, "",
         "No.%20Invoice%3A%20INV-OFFLINE%0ATanggal%3A%20<date>%0AMetode%3A%20CASH%0A%0A",
         "%0ATransaksi%20offline%3A%20belum%20tersinkron%20ke%20server%2C%20akan%20dikirim%20otomatis.%0A%0A"},
    };
    for (const Case &c : cases) {
        auto state = open(c.handOver);
        ASSERT_TRUE(waitUntil([&] { return storeLoaded(*state); }));
        state->sendWhatsApp();
        ASSERT_FALSE(env.launcher().opened.empty()) << c.what;
        // The date is taken from the screen itself, since it changes with each run, and encoded
        // the way the link carries it before it replaces the placeholder.
        const QString date = QString::fromLatin1(QUrl::toPercentEncoding(state->dateText()));
        const QString expected = "https://wa.me/" + c.number + "?text=" + shop +
                                 QString(c.invoiceAndMethod).replace("<date>", date) +
                                 QString(lines).replace(" ", "%20") + c.after +
                                 "Terima%20Kasih%20Atas%20Kunjungan%20Anda";
        // Compared in encoded form so that a wrongly escaped character counts as a difference. The
        // launcher keeps the links of earlier cases, so the last one belongs to this case.
        EXPECT_EQ(QString::fromLatin1(env.launcher().opened.back().toEncoded()), expected) << c.what;
        // The cashier is busy with the customer: the screen stays.
        EXPECT_FALSE(state->isFinishTimerRunning()) << c.what;
        EXPECT_FALSE(returned()) << c.what;
    }
}

TEST_F(ReceiptPageTest, KirimWhatsAppWithoutWhatsAppOrBrowserSaysSo) {
    autoPrint(false);
    // Makes the launcher report that it could not open the link, which the screen has to pass on
    // to the cashier as a snack.
    env.launcher().opens = false;
    auto state = open(cashSale());
    state->sendWhatsApp();
    EXPECT_EQ(env.ui.snackTexts(), QStringList{"WhatsApp tidak dapat dibuka di komputer ini."});
}

} // namespace
