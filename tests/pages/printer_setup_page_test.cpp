// The printer setup screen and the printer step before the catalogue, against the virtual printer.
#include "main/boot_screen.h"
#include "pages/login_page.h"
#include "pages/printer_setup_page.h"
#include "services/preference_keys.h"
#include "support/addresses.h"
#include "support/fake_http_server.h"
#include "support/offline_test_support.h"
#include "support/test_env.h"
#include "virtual_printer.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Fixture for one setup screen over the services and recorded UI of a TestEnv, with a virtual
// printer that listens for the whole test.
class PrinterSetupTest : public ::testing::Test {
public:
    TestEnv env;
    VirtualPrinter printer;
    // Built from references into env, so env has to stay declared above it: members are
    // constructed in the order they are declared.
    PrinterSetupPageState state{env.services->printer(), env.ui};

    PrinterSetupTest() {
        // Port 0 lets the system pick a free port, so tests ask printer.port() for it. EXPECT is
        // used since gtest's ASSERT macros cannot stand in a constructor.
        EXPECT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
        // The setup screen lies on top of the catalogue, so closing it has a screen to go back to.
        env.ui.stack = {Screen::Products, Screen::PrinterSetup};
    }
    ReceiptPrinter &service() { return env.services->printer(); }
    // Searches from the newest navigation backwards, so a test that closes the screen several
    // times reads the latest result without clearing the list. With no pop at all it returns a
    // text, a valid QVariant, so that a check for an invalid result cannot pass by accident.
    QVariant popResult() const {
        for (auto it = env.ui.navigations.rbegin(); it != env.ui.navigations.rend(); ++it)
            if (it->operation == "pop")
                return it->result;
        return QStringLiteral("<not closed>");
    }
    const ClosedPort closed;
    quint16 closedPort() const { return closed.port(); }
};

// Testing and saving get the same bad input row by row and have to refuse it with the same
// message, without staying busy or leaving the screen.
TEST_F(PrinterSetupTest, WhatCannotBeUsedIsRefusedBeforeAnythingIsTriedOrStored) {
    struct Case {
        const char *address;
        const char *port;
        QString message;
    };
    // The second row leaves both fields blank and expects the address message: a blank port is no
    // error, as it counts as 9100. The ports 70000 and 0 lie just outside the two ends of the
    // allowed range or beyond.
    const Case cases[] = {
        {"", "9100", "IP printer belum diisi."},
        {"   ", "", "IP printer belum diisi."},
        {"printer", "9100", "IP printer belum diisi."}, // letters cannot be typed: nothing is left
        {"127.0.0.1", "70000", "Port printer harus antara 1 dan 65535."},
        {"127.0.0.1", "0", "Port printer harus antara 1 dan 65535."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.address) + ":" + c.port);
        env.ui.navigations.clear();
        state.setAddress(c.address);
        state.setPort(c.port);
        run(state.testConnection());
        EXPECT_EQ(state.message(), c.message);
        EXPECT_TRUE(state.isMessageError());
        run(state.saveAddress());
        EXPECT_EQ(state.message(), c.message);
        EXPECT_FALSE(state.isBusy());
        EXPECT_TRUE(env.ui.navigations.empty());
    }
    // Checked once after all the rows, since a single stored host or a single received page from
    // any of them would still show here.
    EXPECT_EQ(service().getHost(), std::nullopt);
    EXPECT_TRUE(printer.receipts().isEmpty());
}

// Filtering happens in the setters, so address() and port() already return the cleaned text: " 91
// 00x" loses its spaces and the x and becomes "9100".
TEST_F(PrinterSetupTest, TheFieldsTakeOnlyWhatAnAddressAndAPortAreMadeOf) {
    state.setAddress(" 192.168.1.50abc/");
    state.setPort(" 91 00x");
    EXPECT_EQ(state.address(), "192.168.1.50");
    EXPECT_EQ(state.port(), "9100");
    state.setPort("");
    // An emptied port field falls back to 9100 when it is read as a number.
    EXPECT_EQ(state.portNumber(), 9100);
}

TEST_F(PrinterSetupTest, ATestUsesTheTypedAddressAndStoresNothing) {
    // The stored address differs from each one typed below, so the last checks of this test can
    // tell whether a connection test overwrote it.
    service().setPrinter("10.0.0.9", 9100);
    state.load();
    EXPECT_EQ(state.address(), "10.0.0.9");
    EXPECT_EQ(state.port(), "9100");

    // A refused port: the message names it and the fields stay.
    const quint16 refused = closedPort();
    state.setAddress("127.0.0.1");
    state.setPort(QString::number(refused));
    run(state.testConnection());
    EXPECT_EQ(state.message(),
              QStringLiteral("Gagal terhubung: Printer 127.0.0.1:%1 menolak sambungan. Pastikan printer menyala dan "
                             "port-nya benar.")
                  .arg(refused));
    EXPECT_TRUE(state.isMessageError());
    EXPECT_FALSE(state.isBusy());
    // A failed test gives no right to print a test page; only a successful one for the present
    // address does.
    EXPECT_FALSE(state.canPrintTestPage());
    EXPECT_EQ(state.address(), "127.0.0.1");

    // The virtual printer answers: a test page can follow, to that printer only.
    state.setPort(QString::number(printer.port()));
    run(state.testConnection());
    EXPECT_EQ(state.message(), QStringLiteral("Printer terhubung (127.0.0.1:%1).").arg(printer.port()));
    EXPECT_FALSE(state.isMessageError());
    ASSERT_TRUE(state.canPrintTestPage());
    run(state.sendTestPage());
    // The sender can be done before the virtual printer has taken in the page, hence the wait. It
    // is an ASSERT because the next line reads receipts()[0].
    ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == 1; }));
    EXPECT_TRUE(printer.receipts()[0].text.contains("Halaman Tes Printer"));
    EXPECT_EQ(state.message(), QStringLiteral("Halaman tes terkirim ke printer (127.0.0.1:%1). Periksa kertas yang "
                                              "keluar.")
                                   .arg(printer.port()));

    // Another address is another printer: tested again before a test page.
    state.setPort(QString::number(refused));
    EXPECT_FALSE(state.canPrintTestPage());

    // Two connection tests and a printed page later, the service still holds the printer set at
    // the start, and the screen is still open.
    EXPECT_EQ(service().getHost(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(service().getPort(), 9100);
    EXPECT_TRUE(env.ui.navigations.empty());
}

// The result tells the caller how the screen was closed: true for saved, false for skipped, no
// value for back. The three exits follow each other on one state, and popResult() reads the
// latest.
TEST_F(PrinterSetupTest, SaveSkipAndBackEachCloseTheScreenTheirOwnWay) {
    // Set beforehand so that the check after saving proves that a stored address clears an earlier
    // skip.
    service().setSetupSkipped(true);
    state.setAddress(" 192.168.1.50 ");
    state.setPort("");
    run(state.saveAddress());
    EXPECT_EQ(service().getHost(), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(service().getPort(), 9100);
    EXPECT_FALSE(service().isSetupSkipped());
    EXPECT_EQ(popResult(), QVariant(true));
    EXPECT_EQ(env.ui.snackTexts(), QStringList{"Alamat printer disimpan."});

    state.skip();
    EXPECT_TRUE(service().isSetupSkipped());
    EXPECT_EQ(service().getHost(), QStringLiteral("192.168.1.50")); // the address stays
    EXPECT_EQ(popResult(), QVariant(false));

    // A typed address that is not saved is dropped on leaving: the service keeps 192.168.1.50.
    state.setAddress("10.1.1.1");
    state.back();
    EXPECT_FALSE(popResult().isValid());
    EXPECT_EQ(service().getHost(), QStringLiteral("192.168.1.50"));
}

// Setting an example only makes its text available; the fields are filled when useExample() is
// called.
TEST_F(PrinterSetupTest, TheExamplePrinterFillsTheFields) {
    EXPECT_EQ(state.exampleText(), "");
    state.setExample("127.0.0.1", printer.port());
    EXPECT_EQ(state.exampleText(), QStringLiteral("Printer uji di komputer ini: 127.0.0.1, port %1").arg(printer.port()));
    state.useExample();
    EXPECT_EQ(state.address(), "127.0.0.1");
    EXPECT_EQ(state.port(), QString::number(printer.port()));
}

// The start-up step, as the till meets it on every start until a printer is stored or the setup skipped.
// Both kinds are saved and come back when the screen opens again: a system printer chosen from the list,
// tested and its test page printed there, then a LAN printer, each with its paper width.
TEST_F(PrinterSetupTest, BothKindsOfPrinterAreSavedAndReloaded) {
    // The print function below writes into these by reference, so they are declared first and
    // outlive its use.
    std::vector<std::string> printedOn;
    std::string lastBytes;
    SystemPrinterLink::Backend played;
    // The third value of an entry marks the system's default. It is set on PDF, so the screen
    // first proposes PDF, and the Epson queue can only come from the explicit choice.
    played.list = [] {
        return RawPrintQueue::Listing{{{"EPSON_TM-T82X", "Epson TM-T82X", false}, {"PDF", "", true}}, {}};
    };
    // A default-constructed Outcome means success, here for the check and below for printing.
    played.check = [](const std::string &) { return RawPrintQueue::Outcome{}; };
    played.print = [&](const std::string &queue, const std::string &, const std::string &bytes,
                       std::chrono::milliseconds) {
        printedOn.push_back(queue);
        lastBytes = bytes;
        return RawPrintQueue::Outcome{};
    };
    // Has to be in place before the connection is switched to "system", because that switch starts
    // reading the printer list.
    service().systemLink().setBackend(played);

    state.setConnection(QStringLiteral("system"));
    ASSERT_TRUE(waitUntil([&] { return !state.isLoadingPrinters(); }));
    ASSERT_EQ(state.systemPrinters()->rowCount(), 2);
    EXPECT_EQ(state.queue(), QStringLiteral("PDF")); // the system's default until another is chosen
    state.setQueue(QStringLiteral("EPSON_TM-T82X"));
    state.setPaperWidth(QStringLiteral("80"));
    run(state.testConnection());
    EXPECT_EQ(state.message(), QStringLiteral("Printer siap (EPSON_TM-T82X)."));
    ASSERT_TRUE(state.canPrintTestPage());
    run(state.sendTestPage());
    EXPECT_EQ(printedOn, std::vector<std::string>{"EPSON_TM-T82X"});
    // The 80 mm page holds a rule of 48 dashes; with a shorter one find() would return npos and
    // the test would fail.
    EXPECT_NE(lastBytes.find(std::string(48, '-')), std::string::npos); // the 80 mm page
    // Despite its name, saveAddress() also stores a system printer: the connection kind, the queue
    // and the paper width.
    run(state.saveAddress());
    EXPECT_EQ(popResult(), QVariant(true));
    EXPECT_EQ(service().getConnection(), ReceiptPrinter::Connection::System);
    EXPECT_EQ(service().getQueue(), QStringLiteral("EPSON_TM-T82X"));
    EXPECT_EQ(service().getPaperWidth(), PaperWidth::Mm80);

    // A second state on the same service starts with none of the first one's input, so what load()
    // shows must come from the stored settings.
    PrinterSetupPageState reopened{service(), env.ui};
    reopened.load();
    EXPECT_EQ(reopened.connection(), QStringLiteral("system"));
    EXPECT_EQ(reopened.queue(), QStringLiteral("EPSON_TM-T82X"));
    EXPECT_EQ(reopened.paperWidth(), QStringLiteral("80"));

    reopened.setConnection(QStringLiteral("lan"));
    reopened.setAddress(QStringLiteral("127.0.0.1"));
    reopened.setPort(QString::number(printer.port()));
    reopened.setPaperWidth(QStringLiteral("58"));
    run(reopened.saveAddress());
    PrinterSetupPageState again{service(), env.ui};
    again.load();
    EXPECT_EQ(again.connection(), QStringLiteral("lan"));
    EXPECT_EQ(again.address(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(again.paperWidth(), QStringLiteral("58"));
    EXPECT_EQ(again.queue(), QStringLiteral("EPSON_TM-T82X")); // kept for a switch back
}

// Covers a list that fails to load, then one that loads but is empty; each has its own note.
TEST_F(PrinterSetupTest, ASystemPrinterMustBeChosenAndAnUnreadableListSaysWhy) {
    SystemPrinterLink::Backend played;
    // The list is empty and carries a fault. The note explains the fault's kind in words for the
    // cashier; the detail "refused" does not appear in it.
    played.list = [] { return RawPrintQueue::Listing{{}, {RawPrintQueue::Fault::NoService, "refused"}}; };
    service().systemLink().setBackend(played);
    state.setConnection(QStringLiteral("system"));
    ASSERT_TRUE(waitUntil([&] { return !state.isLoadingPrinters(); }));
    EXPECT_EQ(state.printersNote(), QStringLiteral("Daftar printer tidak dapat dibaca: Layanan cetak sistem tidak dapat "
                                                   "dihubungi. Pastikan layanan printer di komputer ini berjalan."));
    // With no queue chosen, saving only shows a message: nothing is stored and the screen stays
    // open.
    run(state.saveAddress());
    EXPECT_EQ(state.message(), QStringLiteral("Pilih printer terlebih dahulu."));
    EXPECT_TRUE(env.ui.navigations.empty());
    EXPECT_FALSE(service().isConfigured());

    // An empty list without a fault is not an error, so the note asks the cashier to install a
    // printer instead.
    played.list = [] { return RawPrintQueue::Listing{}; };
    service().systemLink().setBackend(played);
    state.refreshPrinters();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoadingPrinters(); }));
    EXPECT_EQ(state.printersNote(),
              QStringLiteral("Belum ada printer di sistem. Pasang printer USB lalu tekan \"Muat Ulang\"."));
}

// The step's result says whether the start-up may go on, which is a separate matter from whether
// the setup screen was offered.
TEST(PrinterSetupStep, IsOfferedUntilAPrinterIsSavedOrTheSetupSkipped) {
    TestEnv env;
    ReceiptPrinter &printer = env.services->printer();
    // What the cashier does on the setup screen each time it opens.
    std::function<void()> onScreen;
    // Plays the setup screen: it does what onScreen holds, then pops itself, so the starting
    // screen is on top again when the step continues.
    env.ui.pushResult = [&](Screen screen, const QVariantMap &) -> std::optional<QVariant> {
        EXPECT_EQ(screen, Screen::PrinterSetup);
        if (onScreen)
            onScreen();
        env.ui.pop({});
        return std::nullopt;
    };
    // Each call clears the navigations and puts Boot alone on the stack, like a new start. The
    // preferences stay, which is how a skip or a stored printer reaches the next call.
    const auto start = [&] {
        env.ui.navigations.clear();
        env.ui.stack = {Screen::Boot};
        return run(PrinterSetupStep::run(printer, env.ui, Screen::Boot));
    };
    const auto offered = [&] { return env.ui.navigationTargets().contains("/printer-setup"); };

    onScreen = [] {}; // the back button
    EXPECT_TRUE(start());
    EXPECT_TRUE(offered());
    EXPECT_TRUE(start());
    EXPECT_TRUE(offered()) << "leaving by the back button asks again next time";

    // The skip is set while the screen is open, so this start still offers it and only the
    // following one does not.
    onScreen = [&] { printer.setSetupSkipped(true); };
    EXPECT_TRUE(start());
    EXPECT_TRUE(offered());
    EXPECT_TRUE(start());
    EXPECT_FALSE(offered());

    // The skip is taken back first, so that the stored printer alone can be why the last start
    // offers nothing.
    printer.setSetupSkipped(false);
    onScreen = [&] { printer.setPrinter("192.168.1.50", 9100); };
    EXPECT_TRUE(start());
    EXPECT_TRUE(offered());
    EXPECT_TRUE(start());
    EXPECT_FALSE(offered());

    // The start-up screen is gone (the window was closed meanwhile): the chain stops.
    env.prefs().remove(QString::fromLatin1(PrefKeys::printerHost));
    // Neither a stored host nor a skip ends the step early now, so the false result comes from
    // Boot no longer being on the stack.
    env.ui.stack = {Screen::Login};
    EXPECT_FALSE(run(PrinterSetupStep::run(printer, env.ui, Screen::Boot)));
}

// Runs the same step from both entry points, each with a hook naming its own screen.
TEST(PrinterSetupStep, TheStartUpAndTheSignInOpenTheCatalogueAfterIt) {
    TestEnv env;
    FakeHttpServer server;
    server.on("GET", "/api/me", 200, R"({"data":{"id":1,"name":"Kasir","store_id":12}})");
    server.on("POST", "/api/login", 200, R"({"data":{"token":"tok-2","user":{"name":"Ani","store_id":12}}})");
    // Accepted terms, a server address and a stored token let the start-up go straight through to
    // the catalogue.
    env.prefs().setBool(PrefKeys::termsAccepted, true);
    env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()));
    env.secure().values.insert("auth_token", "tok-1");
    // Closes the setup screen with false but stores no skip, so the sign-in further down is
    // offered the screen again.
    env.ui.pushResult = [&](Screen, const QVariantMap &) -> std::optional<QVariant> {
        env.ui.pop(false);
        return false;
    };

    BootScreenState boot(env.api(), env.ui);
    boot.introDelay = 1ms;
    boot.ensurePrinterSetup = PrinterSetupStep::hook(env.services->printer(), env.ui, Screen::Boot);
    run(boot.checkAppState());
    // The empty entry is the pop, which has no target: the setup screen opens and closes before
    // the catalogue is opened.
    EXPECT_EQ(env.ui.navigationTargets(), (QStringList{"/printer-setup", "", "/products"}));

    env.ui.navigations.clear();
    env.ui.stack = {Screen::Login};
    LoginPageState login(env.api(), env.ui);
    login.ensurePrinterSetup = PrinterSetupStep::hook(env.services->printer(), env.ui, Screen::Login);
    login.setLogin("kasir@toko.id");
    login.setPassword("rahasia");
    run(login.doLogin(false));
    EXPECT_EQ(env.ui.navigationTargets(), (QStringList{"/printer-setup", "", "/products"}));
}

} // namespace
