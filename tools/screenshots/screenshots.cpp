// kasir_screenshots: writes a PNG of every screen (and each dialog), and a page of the shared elements,
// in light and dark, wide and narrow, for review. Screens run against a throw-away profile; no server is needed.
#include "core/theme/app_colors.h"
#include "dialogs/cash_session_controller.h"
#include "dialogs/checkout_controllers.h"
#include "dialogs/customer_controllers.h"
#include "dialogs/discount_tax_controller.h"
#include "dialogs/failed_sales_controller.h"
#include "dialogs/held_carts_controller.h"
#include "dialogs/qris_controller.h"
#include "dialogs/sale_detail_controller.h"
#include "main/app_entry.h"
#include "main/app_services.h"
#include "main/qml_ui.h"
#include "models/sale_receipt.h"
#include "models/z_report_summary.h"
#include "core/screens.h"
#include "pages/cart_page.h"
#include "flows/customer_flow.h"
#include "pages/printer_setup_page.h"
#include "platform/os_services.h"
#include "services/receipt_printer.h"
#include "services/theme_service.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <httplib.h>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTimer>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <cstdio>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
// One entry of the table in shots(). main() renders an entry once per theme and size, with new
// services and a new profile folder for each picture, so nothing a shot changes reaches the next
// one. The table fills these fields by position: a new field belongs at the end with a default, or
// the existing rows shift.
struct Shot {
    // Joined with theme and size, so "login" gives login-dark-980x720.png among others. The filter
    // on the command line is matched against this stem alone.
    QString name;   // file name stem
    // A shot whose target Screens::isAvailable() refuses is skipped. Without a target main() opens
    // nothing itself and waits longer for the start-up to finish.
    std::optional<Screen> target; // none: the start-up screen
    QVariantMap arguments;
    // main() picks the controller that belongs to this kind. Kinds without a branch there, such as
    // Confirm or Warning, get dialogArguments and no controller.
    std::optional<DialogKind> dialog; // to open on top, if any
    QVariantMap dialogArguments;
    // Appended to 1280x720 and 400x800. The login screen adds 979 and 980 wide, so a layout that
    // changes between those two widths shows both of its forms.
    QList<QSize> extraSizes; // sizes beyond the two standard ones
    // Runs after main() has stored its default server address and printer, so it can override
    // them, and before KasirApp::prepare() and the QML root, so it can reach services but no
    // screen.
    std::function<void(AppServices &)> fill = {}; // puts what the screen shows in place (the cart's lines)
    // Such a shot is skipped on the offscreen platform, which draws no video.
    bool camera = false; // a stand-in camera that shows a barcode, instead of this machine's none
    // Applied after `act`, by looking up the CartPageState below the root. On a screen without one
    // the flag has no effect.
    bool customer = false; // the cart screen has a customer chosen
    // Runs once the target screen is up and has settled. main() then waits another 400 ms for the
    // outcome to appear before it goes on.
    std::function<void(QQuickItem *root)> act = {}; // what the cashier does before the shot
    bool offline = false; // the device has no network at all
};

/// A device without any network.
class NoNetwork : public Connectivity {
public:
    // The list holds an explicit None instead of being empty.
    [[nodiscard]] QList<Kind> current() const override { return {Kind::None}; }
};

// Fills just the fields that a product without units needs. A caller that wants units sets
// productUnitId, availableUnits and basePrice on the result, as fillCart() does for the coffee.
CartAddition item(qint64 id, const char *name, double price, int stock) {
    CartAddition addition;
    addition.productId = id;
    // The names are UTF-8 literals, so they are decoded as such and not as Latin-1.
    addition.name = QString::fromUtf8(name);
    addition.price = price;
    addition.stock = stock;
    return addition;
}

/// A cart as a cashier has it mid-sale: a product in boxes and pieces, one without units, discount and tax.
void fillCart(AppServices &services) {
    // The indexes given to increaseLine() below count on lines staying in the order they were
    // added: 0 is the coffee, and 2 is the tea, because the sugar went in between them. Inserting
    // a product earlier in the list means changing the later indexes.
    CartService &cart = services.cart();
    CartAddition kopi = item(7, "Kopi Sachet Kapal Api Special Mix 25 g", 1500, 40);
    // Refers to the entry with id 71 in availableUnits, the base unit, so this line is sold in
    // pieces and not in boxes.
    kopi.productUnitId = 71;
    // The rates come in two forms, the number 1 and the text "12.00", so the cart has to cope with
    // both. A box counts as 12 pieces.
    kopi.availableUnits = nlohmann::ordered_json::array(
        {{{"id", 71}, {"abbreviation", "pcs"}, {"conversion_rate", 1}, {"is_base", true}},
         {{"id", 72}, {"abbreviation", "dus"}, {"conversion_rate", "12.00"}, {"is_base", false}}});
    // Equal to the price above, because the chosen unit is the base unit with a rate of 1. With
    // unit 72 chosen the two would differ.
    kopi.basePrice = 1500;
    (void)cart.addToCart(kopi);
    (void)cart.increaseLine(0);
    (void)cart.increaseLine(0);
    (void)cart.addToCart(item(9, "Gula Pasir Gulaku 1 kg", 14000, 2));
    (void)cart.addToCart(item(12, "Teh Botol Sosro 450 ml", 5500, 24));
    (void)cart.increaseLine(2);
    (void)cart.addToCart(item(15, "Indomie Goreng", 3500, 80));
    // An amount of money, while the tax on the next line is a percentage. Both are set after the
    // lines are in, so the discount is given to a cart that already has something to take it from.
    cart.setDiscount(2000);
    cart.setTaxPercentage(11);
}

void fillHeldCarts(AppServices &services) {
    CartService &cart = services.cart();
    (void)cart.addToCart(item(9, "Gula Pasir Gulaku 1 kg", 14000, 5));
    // The label is what the cashier would type to find the cart again.
    cart.holdCart(QStringLiteral("Meja 3"));
    (void)cart.addToCart(item(12, "Teh Botol Sosro 450 ml", 5500, 24));
    (void)cart.increaseLine(0);
    cart.holdCart(QStringLiteral("Bu Rina"));
    (void)cart.addToCart(item(15, "Indomie Goreng", 3500, 80));
    // Held without a name, so the dialog also has to show a cart that carries no label.
    cart.holdCart(QString());
}

/// A camera for the shots: it shows a barcode on a product box, as a camera aimed at it would.
class StandInCamera : public BarcodeCamera {
public:
    // Reports a camera whatever the machine has, so the scanner screen shows its viewfinder side.
    [[nodiscard]] bool isAvailable() const override { return true; }
    // Remembers the sink and returns before there is a picture. One still frame follows from the
    // event loop 200 ms later, which is enough for a screenshot, so no stream of frames is
    // simulated. A second start() replaces the sink, and frames go to whichever sink is current
    // when a timer fires.
    bool start(QVideoSink *view) override {
        sink = view;
        // Passing `this` as the context cancels the timer if the camera is destroyed first. The
        // sink is tested again inside, because stop() may have run or the view may have gone
        // within those 200 ms.
        QTimer::singleShot(200, this, [this] {
            if (sink)
                sink->setVideoFrame(videoFrameOf(picture()));
        });
        return true;
    }
    // Forgetting the sink is all that stopping takes: a frame still pending then finds null and is
    // dropped.
    void stop() override { sink = nullptr; }
    // Derived from the sink and not kept in a flag of its own, so the two cannot disagree. It
    // turns false after stop() and also when the view's sink is destroyed.
    [[nodiscard]] bool isRunning() const override { return sink != nullptr; }
    // The camera claims a torch that stays off: setTorch() ignores its argument and isTorchOn()
    // keeps answering false. The pictures therefore show the same torch state each time.
    [[nodiscard]] bool hasTorch() const override { return true; }
    [[nodiscard]] bool isTorchOn() const override { return false; }
    void setTorch(bool) override {}
    [[nodiscard]] QString errorText() const override { return {}; }

private:
    // Draws a portrait frame of 720x1280 from the back to the front: background, box, white label,
    // barcode. The label starts at x 150 and the code at 170, so a 380 wide code ends at 550 and
    // leaves 20 white pixels on either side of it.
    static QImage picture() {
        QImage image(720, 1280, QImage::Format_RGB32);
        image.fill(qRgb(92, 74, 60));
        QPainter painter(&image);
        painter.fillRect(QRect(90, 330, 540, 620), QColor(214, 60, 48));
        painter.fillRect(QRect(150, 540, 420, 220), Qt::white);
        // Twelve digits are given and the encoder adds the thirteenth, the check digit: the
        // weighted sum here is 56, so it is 4. An EAN-13 code is 95 modules wide, and 380 / 95
        // makes each module exactly 4 pixels. The margin is 0 because the white label already
        // provides the quiet zone.
        const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(0).encode(
            "899000900001", 380, 170);
        // The matrix is already scaled to the requested size, so one set bit is one black pixel,
        // moved by the barcode's corner at 170, 560.
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x)
                if (bits.get(x, y))
                    painter.fillRect(QRect(170 + x, 560 + y, 1, 1), Qt::black);
        return image;
    }
    // A QPointer because the view owns the sink: it becomes null by itself when the sink is
    // destroyed, which start()'s timer and isRunning() depend on.
    QPointer<QVideoSink> sink;
};

/// Today's sales of the shop, as the server lists them.
nlohmann::ordered_json salesJson() {
    // Taken when the function is called, so the sales count as today's on whatever day the tool
    // runs. The invoice numbers are fixed text and do not follow the date.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Joins date and time to the ISO form with a T between them and no time zone.
    const auto at = [&](const char *time) { return (today + QLatin1Char('T') + QLatin1String(time)).toStdString(); };
    // Builds one sale with two items. The second item's subtotal is whatever the first leaves of
    // the total, so the items add up: for 60495 they are 3000 and 57495. A total below 3000 would
    // make the second one negative.
    const auto sale = [](int id, const char *invoice, std::string createdAt, double total, const char *method,
                         const char *cashier) {
        return nlohmann::ordered_json{
            {"id", id}, {"invoice_number", invoice}, {"total_amount", total}, {"created_at", createdAt},
            {"payment_method", method}, {"user", {{"name", cashier}}},
            {"items", nlohmann::ordered_json::array(
                          {{{"quantity", 2}, {"product_name", "Kopi Sachet Kapal Api Special Mix 25 g"}, {"subtotal", 3000}},
                           {{"quantity", 1}, {"product_name", "Beras Pandan Wangi 5 kg"}, {"subtotal", total - 3000}}})}};
    };
    // The newest sale comes first, from 14:32 down to 09:12. Cash, QRIS and transfer all occur,
    // and two cashiers, so the list shows its different forms.
    return {{"data", nlohmann::ordered_json::array(
                         {sale(118, "INV-20261217-0012", at("14:32:10"), 60495, "cash", "Sari Wulandari"),
                          sale(117, "INV-20261217-0011", at("13:05:44"), 386000, "qris", "Sari Wulandari"),
                          sale(116, "INV-20261217-0010", at("11:47:02"), 925000, "cash", "Budi Hartono"),
                          sale(115, "INV-20261217-0009", at("09:12:30"), 15000, "transfer", "Budi Hartono")})}};
}

/// A store server that answers only the store details, as the receipt screen asks them.
class StoreInfoServer {
public:
    // Besides the store details it serves the sales list and the sales summary, which the history
    // and report shots use. Handlers are registered before the listening thread starts, so the
    // route table is not changed while requests are being served.
    StoreInfoServer() {
        // The request is ignored, so any date range or page that a screen asks for gets the same
        // four sales. The JSON is built anew for each request, which leaves nothing shared between
        // the server's threads.
        server.Get("/api/sales", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(salesJson().dump(), "application/json");
        });
        // The recent sales are cut down from salesJson(), so the report and the history name the
        // same invoices. The totals are written out by hand: when a sale is added there, the count
        // of 4 and the amount here need changing too.
        server.Get("/api/sales/summary", [](const httplib::Request &, httplib::Response &response) {
            nlohmann::ordered_json recent = nlohmann::ordered_json::array();
            const nlohmann::ordered_json sales = salesJson();
            // Copies just the three fields of a recent sale, leaving out items, cashier and
            // payment method.
            for (const auto &sale : sales["data"])
                recent.push_back({{"invoice_number", sale["invoice_number"]}, {"created_at", sale["created_at"]},
                                  {"total_amount", sale["total_amount"]}});
            response.set_content(nlohmann::ordered_json{{"data", {{"total_sales", 1386500}, {"total_transactions", 4},
                                                                  {"recent_sales", recent}}}}
                                     .dump(),
                                 "application/json");
        });
        // The two raw strings are adjacent literals that the compiler joins into one JSON object,
        // so the comma at the end of the first is part of the data.
        server.Get("/api/store-info", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(
                R"({"data":{"store_name":"Toko Sembako Berkah","store_address":"Jl. Kenanga No. 12, Bandung",)"
                R"("store_phone":"0812-2233-4455"}})",
                "application/json");
        });
        // Binding happens here and not in the thread, so the port is known when the constructor
        // returns and url() can be used at once. The system picks a free port, which keeps
        // parallel runs from colliding.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    // The order matters: listen_after_bind() blocks its thread until stop() is called, so joining
    // first would wait forever. Without the join, destroying a running std::thread would end the
    // program.
    ~StoreInfoServer() {
        server.stop();
        thread.join();
    }
    // Has no slash at the end, since the routes above begin with one.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

private:
    httplib::Server server;
    // Written once before the thread starts and only read afterwards, so it needs no lock.
    int port = 0;
    std::thread thread;
};

// Started on first use, from inside a shot's fill function. A run whose filter leaves out the
// receipt, history and report shots never starts it. The shots share one server, which is stopped
// when the program exits.
StoreInfoServer &storeInfoServer() {
    static StoreInfoServer server;
    return server;
}

/// A printer that takes the connection and then says nothing: a listening socket that is never accepted,
/// so the system completes the connection and keeps what arrives. A print to it stays under way.
quint16 silentPrinterPort() {
    // The socket is opened once and its number kept for the rest of the run. The descriptor is
    // deliberately not closed, since closing it would end the listening. Callers get 0 when the
    // socket cannot be set up, and that result is kept as well, not tried again.
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port stays 0, which asks the system for any free one.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Listening without ever accepting is enough for a client's connect to succeed. If
        // socket() failed, bind() is handed -1 and fails too, so this test covers that case.
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)
            return quint16(0);
        // Goes in as the size of the buffer and comes back as the size used. The call is needed
        // because only the system knows which port it chose.
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        // The address holds the port in network byte order.
        return quint16(ntohs(address.sin_port));
    }();
    return port;
}

// Bound and never listening for the whole run: connections are refused, and nobody else can take the number.
quint16 refusedPort() {
    // Differs from silentPrinterPort() in leaving out listen(): the number is taken, but a
    // connection to it is turned away at once. That gives a quick and repeatable failure, where an
    // unused number might be claimed by another program meanwhile.
    static const quint16 port = [] {
        // Close-on-exec keeps the socket out of child processes, such as the demo store server
        // that is started later.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Evaluated from left to right: each call needs the one before it to have worked, and the
        // first failure ends in port 0.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return quint16(0);
        return quint16(ntohs(address.sin_port));
    }();
    return port;
}

/// The store details come from a server; `printing`: automatic printing is on and the printer keeps the
/// receipt waiting, so the screen shows its printing layer.
std::function<void(AppServices &)> storeAnswers(bool printing) {
    // Captures the flag by value, because the returned function runs long after storeAnswers() has
    // returned. The server itself starts only when that function runs, not while the table of
    // shots is being built.
    return [printing](AppServices &services) {
        services.preferences().setString("base_url", storeInfoServer().url());
        // Written for false as well as true, so the shot does not depend on the default of this
        // setting.
        services.preferences().setBool("auto_print_enabled", printing);
        // Replaces the printer main() stored just before. Without printing that one stays in place
        // and is left alone, since automatic printing is off.
        if (printing)
            services.printer().setPrinter(QStringLiteral("127.0.0.1"), silentPrinterPort());
    };
}

/// Two sales the server refused, as the failed-sales dialog lists them.
QList<QueuedSale> twoRefusedSales() {
    // The first entry carries a reason for the refusal and the second has none, so both forms of a
    // row are in the picture.
    QueuedSale first;
    first.reference = QStringLiteral("OFF-20261216-0001");
    first.state = QueuedSale::State::Failed;
    first.lastError = QStringLiteral("Stok Kopi Susu 250 ml tidak cukup");
    // Copying takes over the Failed state and the error text, which is why the text has to be
    // cleared below.
    QueuedSale second = first;
    second.reference = QStringLiteral("OFF-20261216-0002");
    second.lastError.clear();
    return {first, second};
}

/// The history against the sales above, with two cash sales queued on this device while it was offline.
void historyWithQueue(AppServices &services) {
    // Combines two sources on one screen: four sales from the server and two from the local queue.
    // Both are in place before the screen opens, so it finds them at its first load.
    services.preferences().setString("base_url", storeInfoServer().url());
    services.preferences().setString("cashier_name", "Sari Wulandari");
    // The same store number is passed to savePendingSale() below, so the queued sales belong to
    // the store the device is set to.
    services.api().saveStoreId(1);
    // The reference serves twice, as the key of the queue entry and as client_reference_id in the
    // payload, and the two have to match. waitFor() runs the event loop until the entry is stored,
    // so the second is saved after the first.
    for (const auto &[reference, total] : {std::pair{"OFF-1", 27500.0}, std::pair{"OFF-2", 12000.0}}) {
        nlohmann::ordered_json payload = {{"client_reference_id", reference}, {"payment_method", "cash"},
                                          {"total_amount", total}, {"items", nlohmann::ordered_json::array()}};
        (void)QCoro::waitFor(services.localDb().savePendingSale(QString::fromLatin1(reference), payload, std::nullopt, 1));
    }
}

// Points the screens at the server with the four sales of today. The history and the report both
// use it.
void withSales(AppServices &services) { services.preferences().setString("base_url", storeInfoServer().url()); }

/// A store server that takes the request and never answers: the history stays loading.
void salesNeverCome(AppServices &services) {
    // Borrows the printer's silent socket: the connection succeeds and no reply follows, so the
    // request hangs. A closed port would fail at once and show an error instead of the loading
    // state.
    services.preferences().setString("base_url", QStringLiteral("http://127.0.0.1:%1").arg(silentPrinterPort()));
}

// Undoes the printer that main() stores for each shot, which works because fill functions run
// after that. Only the host is removed.
void noPrinter(AppServices &services) { services.preferences().remove(QStringLiteral("printer_host")); }

/// The system's printers of a shop with a USB receipt printer, played instead of this machine's printing
/// system; the USB printer is chosen, on 80 mm paper.
void systemPrinters(AppServices &services) {
    // Two functions take the place of the machine's printing system: `list` names the printers,
    // `check` tells how one of them is doing. The pictures therefore look the same on a machine
    // with other printers or none.
    SystemPrinterLink::Backend played;
    played.list = [] {
        return RawPrintQueue::Listing{{{"EPSON_TM-T82X", "Epson TM-T82X (USB)", false},
                                       {"Microsoft_Print_to_PDF", "", true},
                                       {"POS-80", "Printer Thermal 80 mm", false}},
                                      {}};
    };
    // Ignores the printer's name and answers with a default Outcome for any of them. The
    // connection test in the "printer-setup-system" shot runs against this.
    played.check = [](const std::string &) { return RawPrintQueue::Outcome{}; };
    // The backend is replaced before a printer is chosen, so that from here on the link has the
    // played answers to work with.
    services.printer().systemLink().setBackend(played);
    // Has to be the queue name of an entry in the list above, not its readable description.
    services.printer().setSystemPrinter(QStringLiteral("POS-80"));
    services.printer().setPaperWidth(PaperWidth::Mm80);
}

// ReceiptLine takes the unit last and the line's subtotal before it, an order other than this
// function's parameters. The subtotal is worked out here: 3 pieces at 1500 give 4500.
ReceiptLine saleLine(const char *name, int quantity, const char *unit, double price) {
    return {QString::fromUtf8(name), quantity, price, price * quantity, QString::fromUtf8(unit)};
}

// The figures are written by hand and agree with each other: the lines are 4500 + 14000 + 11000 +
// 27000 = 56500, less 2000 is 54500, 11 % tax on that is 5995, and the total is 60495. From 100000
// in cash, 39505 goes back. Nothing recalculates them here, so changing one line means changing
// them all.
SaleReceipt saleReceipt() {
    SaleReceipt sale;
    sale.invoiceNo = QStringLiteral("INV-20261217-0007");
    sale.subtotal = 56500;
    sale.discount = 2000;
    sale.tax = 5995;
    sale.total = 60495;
    sale.lines = {saleLine("Kopi Sachet Kapal Api Special Mix 25 g", 3, "pcs", 1500),
                  saleLine("Gula Pasir Gulaku 1 kg", 1, "pcs", 14000), saleLine("Teh Botol Sosro 450 ml", 2, "btl", 5500),
                  saleLine("Beras Pandan Wangi 5 kg", 1, "krg", 27000)};
    sale.method = QStringLiteral("CASH");
    sale.customer = QStringLiteral("Budi Santoso");
    sale.customerPhone = QStringLiteral("0812-3456-7890");
    // Both cash fields are optional. A sale paid in another way leaves them unset, as
    // receiptReprint() does.
    sale.cashReceived = 100000;
    sale.changeGiven = 39505;
    return sale;
}

// The plain case: a cash sale with a customer, an invoice number and change.
QVariantMap receiptSale() { return saleReceipt().asScreenArguments(); }

// Starts from the normal sale and changes what an unsent one lacks: the server has given no
// invoice number yet, so the text for queued sales stands in its place, and the customer's name is
// taken out.
QVariantMap receiptOffline() {
    SaleReceipt sale = saleReceipt();
    sale.invoiceNo = SaleReceipt::queuedInvoiceText();
    sale.queued = true;
    sale.customer.reset();
    return sale.asScreenArguments();
}

// Paid by QRIS, so received cash and change are reset and not set to zero: zero would be an
// amount, unset means there is none.
QVariantMap receiptReprint() {
    SaleReceipt sale = saleReceipt();
    sale.invoiceNo = QStringLiteral("INV-20261216-0031");
    sale.method = QStringLiteral("QRIS");
    sale.reprint = true;
    sale.cashReceived.reset();
    sale.changeGiven.reset();
    return sale.asScreenArguments();
}

/// Types an address into the printer setup screen and runs "Tes Koneksi".
void testPrinterAt(QQuickItem *root, quint16 port) {
    // The state is found by its type anywhere below the root. Should the screen have none, the
    // function does nothing and the shot is still taken, showing the form untouched.
    auto *state = root->findChild<PrinterSetupPageState *>();
    if (!state)
        return;
    state->setAddress(QStringLiteral("127.0.0.1"));
    // Given as text, in the form it has in an input field.
    state->setPort(QString::number(port));
    // Comes last because the test is about the address and port just entered. The function does
    // not wait for the outcome: main()'s pause after `act` gives it time. A silent port gives the
    // successful picture, a refused one the failed picture.
    state->test();
}

// Rows fill Shot by position, so an empty pair of braces skips a field: "report-offline" passes
// false, false and {} just to reach `offline`. Receipt arguments are computed while the table is
// built, while the fill and act functions run later, once per picture. Stems have to be unique, or
// one picture overwrites another.
QList<Shot> shots() {
    return {
        {"boot", {}, {}, {}, {}, {}},
        {"dialog-confirm", {}, {}, DialogKind::Confirm,
         {{"title", "Keluar dari akun?"}, {"message", "Transaksi yang belum selesai akan hilang."},
          {"confirmText", "Keluar"}, {"cancelText", "Batal"}, {"destructive", true}}, {}},
        {"consent", Screen::Consent, {}, {}, {}, {}},
        {"terms", Screen::TermsPrivacy, {}, {}, {}, {}},
        {"server-settings", Screen::ServerSettings, {}, {}, {}, {}},
        {"login", Screen::Login, {}, {}, {}, {QSize(979, 720), QSize(980, 720)}},
        {"dialog-active-session", Screen::Login, {}, DialogKind::ActiveSession,
         {{"deviceName", "Windows-KASIR-2-1a2b3c4d"}, {"lastSeen", "16 Des 2026, 08:15"}}, {}},
        {"dialog-two-factor", Screen::Login, {}, DialogKind::TwoFactor, {}, {}},
        {"cart-full", Screen::Cart, {}, {}, {}, {}, fillCart},
        {"cart-empty", Screen::Cart, {}, {}, {}, {}},
        {"cart-customer", Screen::Cart, {}, {}, {}, {}, fillCart, false, true},
        {"cart-only-full", Screen::Cart, CartPageState::arguments(true), {}, {}, {}, fillCart},
        {"cart-only-empty", Screen::Cart, CartPageState::arguments(true), {}, {}, {}},
        {"dialog-discount-tax", Screen::Cart, {}, DialogKind::DiscountTax, {}, {}, fillCart},
        {"dialog-hold-cart", Screen::Cart, {}, DialogKind::HoldCart, {}, {}, fillCart},
        {"dialog-held-carts", Screen::Cart, {}, DialogKind::HeldCarts, {}, {}, fillHeldCarts},
        {"dialog-payment-method", Screen::Cart, {}, DialogKind::PaymentMethod, {}, {}, fillCart},
        {"dialog-cash-payment", Screen::Cart, {}, DialogKind::CashPayment, {}, {}, fillCart},
        {"dialog-checkout-error-session", Screen::Cart, {}, DialogKind::CheckoutError,
         {{"message", "Tidak ada sesi kasir yang aktif. Buka kasir terlebih dahulu."}, {"offerOpenSession", true}}, {},
         fillCart},
        {"dialog-checkout-error", Screen::Cart, {}, DialogKind::CheckoutError,
         {{"message", "Validasi gagal: {items.0.quantity: [Stok tidak mencukupi]}"}, {"offerOpenSession", false}}, {},
         fillCart},
        {"dialog-opening-balance", Screen::Cart, {}, DialogKind::OpeningBalance, {}, {}, fillCart},
        {"dialog-close-while-in-flight", Screen::Cart, {}, DialogKind::Confirm,
         {{"title", "Transaksi Sedang Diproses"},
          {"message", "Tunggu sampai transaksi selesai sebelum menutup aplikasi."},
          {"confirmText", "Tutup Saja"},
          {"cancelText", "Tunggu"},
          {"destructive", true}},
         {},
         fillCart},
        {"dialog-qris", Screen::Cart, {}, DialogKind::Qris, {}, {}, fillCart},
        {"dialog-customer-picker", Screen::Cart, {}, DialogKind::CustomerPicker, {}, {}, fillCart},
        {"dialog-add-customer", Screen::Cart, {}, DialogKind::AddCustomer, {}, {}, fillCart},
        {"dialog-redeem-points", Screen::Cart, {}, DialogKind::RedeemPoints, {}, {}, fillCart},
        {"dialog-cash-session", Screen::Products, {}, DialogKind::CashSession, {}, {}},
        {"dialog-warning", Screen::Products, {}, DialogKind::Warning,
         {{"title", "Peringatan"}, {"message", "Nominal tidak boleh kosong!"}}, {}},
        {"z-report", Screen::ZReport,
         ZReportSummary::fromJson({{"opened_at", "2026-12-17 07:58:00"}, {"closed_at", "2026-12-17 21:04:00"},
                                   {"opening_balance", 500000}, {"cash_sales", 1245500}, {"non_cash_sales", 386000},
                                   {"transaction_count", 47}, {"expected_cash", 1745500}, {"closing_balance", 1740500},
                                   {"difference", -5000}})
             .asScreenArguments(),
         {}, {}, {}},
        {"receipt-sale", Screen::Receipt, receiptSale(), {}, {}, {QSize(900, 1400)}, storeAnswers(false)},
        {"receipt-offline", Screen::Receipt, receiptOffline(), {}, {}, {}, storeAnswers(false)},
        {"receipt-reprint", Screen::Receipt, receiptReprint(), {}, {}, {QSize(900, 1400)}, storeAnswers(false)},
        {"receipt-printing", Screen::Receipt, receiptSale(), {}, {}, {}, storeAnswers(true)},
        {"receipt-setup-offer", Screen::Receipt, receiptSale(), DialogKind::Confirm,
         {{"title", "Printer belum diatur"}, {"message", "Atur alamat IP printer terlebih dahulu di halaman Pengaturan."},
          {"confirmText", "Atur Sekarang"}, {"cancelText", "Nanti"}, {"destructive", false}},
         {}, storeAnswers(false)},
        {"history", Screen::SalesHistory, {}, {}, {}, {}, withSales},
        {"history-loading", Screen::SalesHistory, {}, {}, {}, {}, salesNeverCome},
        {"history-queued", Screen::SalesHistory, {}, {}, {}, {}, historyWithQueue},
        {"dialog-sale-detail", Screen::SalesHistory, {}, DialogKind::SaleDetail, {}, {}, withSales},
        {"report", Screen::SalesReport, {}, {}, {}, {}, withSales},
        {"report-offline", Screen::SalesReport, {}, {}, {}, {}, withSales, false, false, {}, true},
        {"settings", Screen::Settings, {}, {}, {}, {}},
        {"printer-setup-empty", Screen::PrinterSetup, {}, {}, {}, {}, noPrinter},
        {"printer-setup-ok", Screen::PrinterSetup, {}, {}, {}, {}, noPrinter, false, false,
         [](QQuickItem *root) { testPrinterAt(root, silentPrinterPort()); }},
        {"printer-setup-failed", Screen::PrinterSetup, {}, {}, {}, {}, noPrinter, false, false,
         [](QQuickItem *root) { testPrinterAt(root, refusedPort()); }},
        {"printer-setup-system", Screen::PrinterSetup, {}, {}, {}, {}, systemPrinters, false, false,
         [](QQuickItem *root) {
             // No address is typed here, unlike testPrinterAt(): systemPrinters() has already
             // chosen the printer, and the test asks the played backend about it.
             if (auto *state = root->findChild<PrinterSetupPageState *>())
                 state->test();
         }},
        {"scanner-camera", Screen::BarcodeScanner, {}, {}, {}, {}, {}, true},
        {"scanner-no-camera", Screen::BarcodeScanner, {}, {}, {}, {}},
    };
}

// Declared ahead because shootCatalogue() uses both and comes before their definitions.
void waitFrames(QQuickWindow &window, int frames);
void settle(int ms);

// --- the catalogue, against the demo store server with a shop of 2 000 products ---

/// The demo store server in a process of its own, on a free loopback port with a fresh data folder.
class DemoServer {
public:
    // Starts the program that lies beside this one and blocks until it has announced its address,
    // so after construction either baseUrl and port are both set or ok() is false. Port 0 lets the
    // server choose a free one, which is why its output has to be read at all.
    explicit DemoServer(const QString &dataDir) {
        process.setProgram(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("kasir_demo_server")));
        process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir,
                              QStringLiteral("--products"), QStringLiteral("2000"), QStringLiteral("--control"),
                              QStringLiteral("--qris-paid-after"), QStringLiteral("never")});
        // Error output is merged in, so the message printed on a failed start also contains what
        // the server complained about.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        // The first group is the whole address, the second the digits of the port. If the server
        // words this line differently, the start counts as failed.
        static const QRegularExpression listening(QStringLiteral("Listening on (http://127\\.0\\.0\\.1:(\\d+))"));
        QByteArray seen;
        // At most 1200 rounds of 50 ms, a minute in all. The count goes by rounds and not by the
        // clock: waitForReadyRead() returns early when output arrives, or when the process has
        // ended, so the loop may be over sooner.
        for (int waited = 0; waited < 60000 && port == 0; waited += 50) {
            process.waitForReadyRead(50);
            // Collected over all rounds, because the line may arrive in pieces or behind other
            // output.
            seen += process.readAll();
            if (const auto match = listening.match(QString::fromUtf8(seen)); match.hasMatch()) {
                baseUrl = match.captured(1);
                port = match.captured(2).toInt();
            }
        }
        if (port == 0)
            std::fprintf(stderr, "demo server did not start: %s\n", seen.constData());
    }
    // Asks the server to end and gives it three seconds, then forces it, so that no server process
    // remains after the run.
    ~DemoServer() {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
    }
    // A port of 0 means that no address was ever read.
    [[nodiscard]] bool ok() const { return port != 0; }
    /// Switches a fault on (see the server's README), e.g. {"kind":"stall","path":"/api/products"}.
    void fault(const std::string &body) const {
        // Opens a client for this one request and blocks until it is answered, so the fault is in
        // force before the screen sends its next request.
        httplib::Client client("127.0.0.1", port);
        (void)client.Post("/control/faults", body, "application/json");
    }
    // Addresses the faults as a whole, not a single one. shootCatalogue() calls it after each
    // picture, because the next one signs in at the same server.
    void clearFaults() const {
        httplib::Client client("127.0.0.1", port);
        (void)client.Delete("/control/faults");
    }

    QString baseUrl;
    int port = 0;

private:
    QProcess process;
};

// Searches depth first and returns the first match, starting with the object itself. A null object
// gives null, so callers can pass on a failed lookup.
QObject *findObject(QObject *object, const QString &name) {
    if (!object)
        return nullptr;
    if (object->objectName() == name)
        return object;
    for (QObject *child : object->children())
        if (QObject *found = findObject(child, name))
            return found;
    // Items that a QML view or popup creates often hang in the visual tree without being QObject
    // children, so findChild() would miss them. Something in both trees is visited twice, which
    // costs time but does not change the result.
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            if (QObject *found = findObject(child, name))
                return found;
    return nullptr;
}

// The counterpart of Shot for screens that need a signed-in user and a real product list.
// shootCatalogue() turns the flags into preferences, server faults and actions on the screen.
struct CatalogueShot {
    QString name;
    bool checklist = false;   // show the setup checklist
    bool listView = false;    // the list instead of the grid
    QString search;           // typed into the search field
    bool openMenu = false;
    bool failedSales = false; // the failed-sales dialog on top
    // Up answers normally, Stalled leaves the product request hanging, Down points the device at
    // an address without a server, and DownAfterLoad fills the product cache before the product
    // requests begin to fail.
    enum class Server { Up, Stalled, Down, DownAfterLoad } server = Server::Up;
    bool cartFilled = false; // the cart beside the products holds a sale
    // Handed to FailedSalesController as a number. No such sales are put in the queue.
    int unreadable = 0;      // queued sales the failed-sales dialog says it cannot read
    QList<QSize> extraSizes = {}; // sizes beyond the two standard ones
};

// Filled by position like shots(). Rows may stop early, and the remaining fields then keep their
// defaults: "catalogue-loading" ends at the server state.
QList<CatalogueShot> catalogueShots() {
    using S = CatalogueShot::Server;
    return {
        // A window wider than the content's 1600, which stands centred in it.
        {"catalogue-grid", false, false, {}, false, false, S::Up, false, 0, {QSize(1920, 1080)}},
        {"catalogue-list", false, true, {}, false, false, S::Up, false, 0, {QSize(1920, 1080)}},
        {"catalogue-search-empty", false, false, "zzzz tidak ada", false, false, S::Up},
        {"catalogue-loading", false, false, {}, false, false, S::Stalled},
        {"catalogue-error", false, false, {}, false, false, S::Down},
        {"catalogue-offline-cache", false, false, {}, false, false, S::DownAfterLoad},
        {"catalogue-checklist", true, false, {}, false, false, S::Up},
        {"catalogue-menu", false, false, {}, true, false, S::Up},
        {"dialog-failed-sales", false, false, {}, false, true, S::Up},
        {"dialog-failed-sales-unreadable", false, false, {}, false, true, S::Up, false, 2},
        {"catalogue-cart", false, false, {}, false, false, S::Up, true},
    };
}

/// The catalogue shots, each light and dark at 1280x720 and 400x800. Returns the number written, or -1.
int shootCatalogue(const QString &outDir, const QString &dataDir, const QString &only) {
    // Declared before the server, so it is destroyed after it: the process has ended by the time
    // its data folder is removed.
    QTemporaryDir serverData;
    std::unique_ptr<DemoServer> server;
    int written = 0;
    for (const CatalogueShot &shot : catalogueShots()) {
        if (!only.isEmpty() && !shot.name.contains(only))
            continue;
        // Started at the first shot that passes the filter and then shared by the rest, since
        // setting up 2000 products for each picture would be slow. When the filter matches nothing
        // here, no server is needed and the function returns 0.
        if (!server) {
            server = std::make_unique<DemoServer>(serverData.path());
            if (!server->ok())
                return -1;
        }
        QList<QSize> sizes{QSize(1280, 720), QSize(400, 800)};
        sizes += shot.extraSizes;
        for (const bool dark : {false, true}) {
            for (const QSize size : sizes) {
                // Declared before the services, so the folder is removed only after they are gone.
                // A fresh one per picture keeps the sign-in, cart and product cache of one shot
                // out of the next.
                QTemporaryDir profile;
                AppServices::Ports ports;
                ports.preferences = std::make_unique<Preferences>(profile.filePath("prefs.ini"));
                ports.directories = std::make_unique<FixedAppDirectories>(profile.path());
                AppServices services(std::move(ports));
                // The preferences are written before prepare() and before the screens exist, so
                // both find the final values.
                services.preferences().setBool("terms_accepted", true);
                services.preferences().setString("base_url", server->baseUrl);
                services.preferences().setBool("show_setup_checklist", shot.checklist);
                services.preferences().setBool("product_view_mode", shot.listView);
                if (shot.cartFilled)
                    fillCart(services);
                QCoro::waitFor(KasirApp::prepare(services, dataDir, {}));
                QCoro::waitFor(services.theme().setMode(dark ? ThemeService::Mode::Dark : ThemeService::Mode::Light));
                // Comes before any fault is set, because each of these shots shows a signed-in
                // user. Even the "down" shots need a working server up to this point.
                const auto signedIn = QCoro::waitFor(services.api().login("kasir@demo.test", "kasir123", true));
                // A reply without a "success" field counts as a failure. The function gives up,
                // since without a sign-in the remaining pictures would be wrong as well.
                if (!signedIn.value("success", false)) {
                    std::fprintf(stderr, "sign-in at the demo server failed: %s\n", signedIn.dump().c_str());
                    return -1;
                }
                if (shot.server == CatalogueShot::Server::DownAfterLoad) {
                    // A first load online fills the cache that the failed one falls back to.
                    const auto products = QCoro::waitFor(services.api().getProducts());
                    (void)QCoro::waitFor(services.localDb().saveProductsToCache(products.value("data", nlohmann::ordered_json::array()),
                                                                                 services.api().getStoreId().value_or(0)));
                    // Follows the two awaited calls above: set earlier, the fault would hit the
                    // load that fills the cache. It is limited to the product path, so other
                    // requests still succeed.
                    server->fault(R"({"kind":"error","value":503,"path":"/api/products"})");
                } else if (shot.server == CatalogueShot::Server::Down) {
                    // Changes the address after the sign-in, so the session exists and the
                    // requests that follow go nowhere. The demo server itself keeps running for
                    // the next shots.
                    services.preferences().setString("base_url", "http://127.0.0.1:9");
                } else if (shot.server == CatalogueShot::Server::Stalled) {
                    // The server accepts the product request and holds back the answer, which
                    // keeps the screen in its loading state while the picture is taken.
                    server->fault(R"({"kind":"stall","value":60,"path":"/api/products"})");
                }

                // Created after the services and therefore destroyed before them, because its
                // engine uses objects that belong to them.
                QQuickView view;
                // Has to come before the component is created: the QML refers to the services
                // while it loads.
                services.attachTo(*view.engine());
                view.engine()->addImportPath(dataDir);
                view.setResizeMode(QQuickView::SizeRootObjectToView);
                view.resize(size);
                QQmlComponent component(view.engine());
                // The source comes from memory, and the URL gives it a place in the data folder,
                // against which relative paths in it are resolved and under which errors are
                // reported.
                component.setData(KasirApp::rootQml(), QUrl::fromLocalFile(dataDir + "/root.qml"));
                auto *root = qobject_cast<QQuickItem *>(component.create());
                if (!root) {
                    std::fprintf(stderr, "root failed: %s\n", qPrintable(component.errorString()));
                    return -1;
                }
                // The root was created by the component above, so the view receives the finished
                // item with no URL or component to go with it.
                view.setContent(QUrl(), nullptr, root);
                view.show();
                view.requestActivate();
                QmlUi *ui = services.qmlUi();
                // Lets the start-up decision run its course first. Opening the catalogue sooner
                // would let that decision replace it.
                settle(1000);
                ui->clearAndOpen(Screen::Products, {});
                waitFrames(view, 3);
                // A stalled server will send nothing more, so there is no use in waiting the full
                // time for products and pictures.
                settle(shot.server == CatalogueShot::Server::Stalled ? 800 : 2500); // products and pictures
                if (!shot.search.isEmpty()) {
                    // Sets the text on the input itself, which lets its bindings react as they do
                    // to typing. The pause after it gives the screen time to apply the search.
                    if (QObject *field = findObject(root, QStringLiteral("searchFieldInput")))
                        field->setProperty("text", shot.search);
                    settle(300);
                }
                if (shot.openMenu) {
                    // Calls the menu's QML method by name, since it has no C++ type here. If the
                    // name is not found, the picture shows the catalogue without the menu.
                    if (QObject *menu = findObject(root, QStringLiteral("catalogMenu")))
                        QMetaObject::invokeMethod(menu, "open");
                    settle(400);
                }
                // Built for each picture but used only by the failed-sales shots. It is shared, so
                // the dialog request can hold on to it alongside this scope.
                const auto failedSales = std::make_shared<FailedSalesController>(
                    services.localDb(),
                    twoRefusedSales(),
                    shot.unreadable);
                if (shot.failedSales) {
                    DialogRequest request;
                    request.kind = DialogKind::FailedSales;
                    request.controller = failedSales;
                    (void)ui->ask(std::move(request));
                    settle(400);
                }
                waitFrames(view, 2);
                // Gives names such as catalogue-grid-light-1920x1080.png. The size is part of the
                // name, so the sizes of one shot do not overwrite each other.
                const QString file = QStringLiteral("%1/%2-%3-%4x%5.png")
                                         .arg(outDir, shot.name, dark ? "dark" : "light")
                                         .arg(size.width())
                                         .arg(size.height());
                // save() picks the PNG format from the file's extension and returns false when the
                // file cannot be written. One failure ends the run.
                if (!view.grabWindow().save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return -1;
                }
                std::printf("%s\n", qPrintable(file));
                ++written;
                // The screens go before the view and the services they are bound to, which are
                // destroyed at the end of this pass.
                delete root;
                // The server outlives this pass, so a fault left on would spoil the product load
                // of the next picture.
                server->clearFaults();
            }
        }
    }
    return written;
}

// Waits until the window has shown the given number of frames. A scene at rest draws nothing, so
// each frame asks for the next: for 3, the update below gives the first and the handler requests
// two more. After three seconds it returns anyway, so a window that is never drawn cannot hang the
// run.
void waitFrames(QQuickWindow &window, int frames) {
    int seen = 0;
    QEventLoop loop;
    // The loop is the context object, so the handler runs in this thread even when the signal
    // comes from the render thread. That keeps `seen` free of races.
    auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (++seen >= frames)
            loop.quit();
        else
            window.update();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    // The handler refers to local variables, so it must not outlive this call.
    QObject::disconnect(c);
}

// Waits with the event loop running, unlike a sleep: timers, animations and network replies go on,
// and those are what the callers wait for.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Every shared element on one page (tools/screenshots/gallery), light and dark, wide and narrow; tall
/// enough to show it whole. Returns the number of files written, or -1.
int shootGallery(const QString &outDir, const QString &dataDir) {
    int written = 0;
    for (const bool dark : {false, true}) {
        // The narrow page is much taller because the same elements have to stand below each other.
        for (const QSize size : {QSize(1280, 1260), QSize(400, 3000)}) {
            QTemporaryDir profile;
            AppServices::Ports ports;
            ports.preferences = std::make_unique<Preferences>(profile.filePath("prefs.ini"));
            ports.directories = std::make_unique<FixedAppDirectories>(profile.path());
            AppServices services(std::move(ports));
            // Nothing about terms or a server is stored beforehand, because the gallery page is
            // loaded without the application's root and its start-up decision.
            QCoro::waitFor(KasirApp::prepare(services, dataDir, {}));
            // Without the application's root nothing switches the palette: do it here.
            services.theme().colors().setPalette(dark ? AppPalette::darkPalette() : AppPalette::light());

            QQuickView view;
            services.attachTo(*view.engine());
            view.engine()->addImportPath(dataDir);
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.resize(size);
            // The page is compiled into the program as a resource, so it is loaded at once and
            // create() can follow directly.
            QQmlComponent component(view.engine(), QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
            auto *root = qobject_cast<QQuickItem *>(component.create());
            if (!root) {
                std::fprintf(stderr, "gallery failed: %s\n", qPrintable(component.errorString()));
                return -1;
            }
            view.setContent(QUrl(), nullptr, root);
            view.show();
            view.requestActivate(); // an active window, so the sample with the keyboard focus shows its ring
            waitFrames(view, 3);
            settle(500); // the menu opens once the page is in its window
            // Two more frames after the pause, so the menu that opened during it is in the
            // picture.
            waitFrames(view, 2);
            const QString file = QStringLiteral("%1/gallery-%2-%3x%4.png")
                                     .arg(outDir, dark ? "dark" : "light")
                                     .arg(size.width())
                                     .arg(size.height());
            if (!view.grabWindow().save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return -1;
            }
            std::printf("%s\n", qPrintable(file));
            ++written;
            // Deleted before the view and services of this pass, as in the other two loops.
            delete root;
        }
    }
    return written;
}
} // namespace

// Takes the output folder and a filter as optional arguments. Screens and dialogs come first, then
// the catalogue, then the gallery. The first failure ends the run with exit code 1, and pictures
// already written stay on disk.
int main(int argc, char **argv) {
    // Set before anything asks for a standard path, so the tool does not read or write the data of
    // an installed application.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    // A plain part of a name: "receipt" takes all receipt shots, an empty filter takes everything.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(outDir);
    // The QML import path, expected beside the executable and not in the current folder, so the
    // tool can be started from anywhere.
    const QString dataDir = QDir(QApplication::applicationDirPath()).filePath("data");

    int written = 0;
    // Three nested loops: shot, theme, size. A shot with no extra sizes gives four pictures, and
    // the receipt with one extra size gives six.
    for (const Shot &shot : shots()) {
        if (!only.isEmpty() && !shot.name.contains(only))
            continue;
        if (shot.target && !Screens::isAvailable(*shot.target))
            continue; // the screen is not part of this build yet
        // The software renderer of the offscreen platform draws no video; `dev screenshots` takes these
        // on a virtual display.
        if (shot.camera && QGuiApplication::platformName() == QLatin1String("offscreen"))
            continue;
        QList<QSize> sizes{QSize(1280, 720), QSize(400, 800)};
        sizes += shot.extraSizes;
        for (const bool dark : {false, true}) {
            for (const QSize size : sizes) {
                QTemporaryDir profile;
                AppServices::Ports ports;
                ports.preferences = std::make_unique<Preferences>(profile.filePath("prefs.ini"));
                ports.directories = std::make_unique<FixedAppDirectories>(profile.path());
                // Replaced ports have to be in place before they are moved into AppServices. A
                // port left unset is up to AppServices.
                if (shot.camera)
                    ports.camera = std::make_unique<StandInCamera>();
                if (shot.offline)
                    ports.connectivity = std::make_unique<NoNetwork>();
                AppServices services(std::move(ports));
                // Stop the start-up decision from moving on: it would leave the screen being shot.
                services.preferences().setBool("terms_accepted", true);
                // An address where no store server is expected, so screens without a fill function
                // show how they look with nothing loaded. Fill functions such as withSales() put a
                // working server in its place.
                services.preferences().setString("base_url", "http://127.0.0.1:9");
                // A printer is stored, so the start-up does not offer the printer setup over the shot.
                services.printer().setPrinter(QStringLiteral("192.168.1.50"), 9100);
                // Stands after the defaults, so it can replace them, and before prepare(), so the
                // start-up already sees the result.
                if (shot.fill)
                    shot.fill(services);
                QCoro::waitFor(KasirApp::prepare(services, dataDir, {}));
                // Awaited before the root is created, so the first frame already has the right
                // colours.
                QCoro::waitFor(services.theme().setMode(dark ? ThemeService::Mode::Dark : ThemeService::Mode::Light));

                QQuickView view;
                services.attachTo(*view.engine());
                view.engine()->addImportPath(dataDir);
                view.setResizeMode(QQuickView::SizeRootObjectToView);
                view.resize(size);
                QQmlComponent component(view.engine());
                component.setData(KasirApp::rootQml(), QUrl::fromLocalFile(dataDir + "/root.qml"));
                auto *root = qobject_cast<QQuickItem *>(component.create());
                if (!root) {
                    std::fprintf(stderr, "root failed: %s\n", qPrintable(component.errorString()));
                    return 1;
                }
                view.setContent(QUrl(), nullptr, root);
                view.show();
                QmlUi *ui = services.qmlUi();
                if (shot.target) {
                    settle(1000); // the start-up decision runs first; the shot's screen replaces its result
                    ui->clearAndOpen(*shot.target, shot.arguments);
                }
                waitFrames(view, 3);
                // Without a target the earlier second of waiting was left out, so the start-up
                // screen gets the longer pause here.
                settle(shot.target ? 500 : 1300); // let intro animations finish
                if (shot.act) {
                    // Gets the root, not the services: it acts on the screen as a cashier would.
                    shot.act(root);
                    settle(400);
                }
                if (shot.customer) {
                    if (auto *cart = root->findChild<CartPageState *>())
                        cart->customers().choose(
                            {{"id", 7}, {"name", "Budi Santoso"}, {"phone", "081234567890"}, {"points", 120}});
                    settle(200);
                }
                // A live dialog shows what its controller holds: two sales the server refused.
                const auto failedSales = std::make_shared<FailedSalesController>(
                    services.localDb(),
                    twoRefusedSales());
                // These controllers are built for each picture, whichever dialog it shows. They
                // come after the fill function has run, so the ones that take the cart or its
                // total find the finished sale there.
                const auto discountTax = std::make_shared<DiscountTaxController>(services.cart());
                const auto heldCarts = std::make_shared<HeldCartsController>(services.cart(), services.ui());
                const auto paymentSheet = std::make_shared<PaymentSheetController>(
                    services.cart().totalAmount(), services.connectivity(), services.haptics(), services.ui());
                const auto cashPayment =
                    std::make_shared<CashPaymentController>(services.cart().totalAmount(), services.ui());
                const auto cashSession = std::make_shared<CashSessionController>(services.ui());
                // A QR code of our own making, as the store server's image would show one.
                const QString qrFile = profile.filePath(QStringLiteral("qris.png"));
                {
                    // The matrix already contains a white border of 2 modules and is scaled to the
                    // requested size.
                    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                                      .setMargin(2)
                                                      .encode("00020101021126570011ID.DANA.WWW", 220, 220);
                    // Takes its size from the matrix and not from the 220 asked for, so image and
                    // bits match even if the encoder returns another size.
                    QImage code(bits.width(), bits.height(), QImage::Format_RGB32);
                    for (int y = 0; y < bits.height(); ++y)
                        for (int x = 0; x < bits.width(); ++x)
                            code.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
                    code.save(qrFile);
                }
                const auto customerPicker = std::make_shared<CustomerPickerController>(services.api(), true);
                // The results are put in directly, so the picker has a list without a search on a
                // server. They include a customer whose id is text and not a number and who has no
                // phone, so the list shows that case too.
                customerPicker->results()->setCustomers(nlohmann::ordered_json::array(
                    {{{"id", 7}, {"name", "Budi Santoso"}, {"phone", "081234567890"}, {"points", 120}},
                     {{"id", 8}, {"name", "Budiarti"}, {"phone", "085711122233"}, {"points", 35}},
                     {{"id", "local-3"}, {"name", "Bu Rina (Warung Sebelah)"}, {"phone", nullptr}, {"points", 0}}}));
                const auto addCustomer = std::make_shared<AddCustomerController>(services.api());
                const auto redeemPoints = std::make_shared<RedeemPointsController>(120, 99, 100, 50);
                // Gets the picture as a file URL, the form in which QML can load it from disk.
                const auto qris = std::make_shared<QrisController>(services.api(), QStringLiteral("INV-20261217-0012"),
                                                                   QUrl::fromLocalFile(qrFile).toString(),
                                                                   services.cart().totalAmount());
                const auto openingBalance = std::make_shared<AmountController>(
                    QStringLiteral("Buka Kasir"),
                    QStringLiteral("Belum ada sesi kasir aktif. Masukkan modal awal untuk membuka kasir."),
                    QStringLiteral("Modal Awal"), QStringLiteral("Buka Kasir"));
                // Amount and time are passed as finished text, so nothing here depends on the
                // locale of the machine.
                const auto saleDetail = std::make_shared<SaleDetailController>(SaleDetailController::Sale{
                    QStringLiteral("INV-20261217-0012"), QStringLiteral("Sari Wulandari"),
                    QStringLiteral("17/12/2026 14:32"), QStringLiteral("Rp 60.495"), QString(),
                    {saleLine("Kopi Sachet Kapal Api Special Mix 25 g", 3, "pcs", 1500),
                     saleLine("Gula Pasir Gulaku 1 kg", 1, "pcs", 14000),
                     saleLine("Teh Botol Sosro 450 ml", 2, "btl", 5500)}});
                // The dialog covers only part of the history, so the sales behind it need time to
                // arrive from the server first.
                if (shot.dialog && *shot.dialog == DialogKind::SaleDetail)
                    settle(800); // the list behind the sheet
                if (shot.dialog) {
                    DialogRequest request;
                    request.kind = *shot.dialog;
                    request.arguments = shot.dialogArguments;
                    // Only the controller that fits the kind is handed over. A new dialog that
                    // reads live data needs a branch here, otherwise it opens without a
                    // controller.
                    if (request.kind == DialogKind::FailedSales)
                        request.controller = failedSales;
                    else if (request.kind == DialogKind::DiscountTax)
                        request.controller = discountTax;
                    else if (request.kind == DialogKind::HeldCarts)
                        request.controller = heldCarts;
                    else if (request.kind == DialogKind::PaymentMethod)
                        request.controller = paymentSheet;
                    else if (request.kind == DialogKind::CashPayment)
                        request.controller = cashPayment;
                    else if (request.kind == DialogKind::OpeningBalance)
                        request.controller = openingBalance;
                    else if (request.kind == DialogKind::CashSession)
                        request.controller = cashSession;
                    else if (request.kind == DialogKind::Qris)
                        request.controller = qris;
                    else if (request.kind == DialogKind::CustomerPicker)
                        request.controller = customerPicker;
                    else if (request.kind == DialogKind::AddCustomer)
                        request.controller = addCustomer;
                    else if (request.kind == DialogKind::RedeemPoints)
                        request.controller = redeemPoints;
                    else if (request.kind == DialogKind::SaleDetail)
                        request.controller = saleDetail;
                    // These two kinds are opened as sheets, the others as ordinary dialogs.
                    request.sheet = request.kind == DialogKind::PaymentMethod || request.kind == DialogKind::SaleDetail;
                    (void)ui->ask(std::move(request));
                    // The new frames come first, so the dialog is on the screen before the time
                    // for its opening animation starts.
                    waitFrames(view, 2);
                    settle(300);
                }
                waitFrames(view, 2);
                const QString file = QStringLiteral("%1/%2-%3-%4x%5.png")
                                         .arg(outDir, shot.name, dark ? "dark" : "light")
                                         .arg(size.width())
                                         .arg(size.height());
                if (!view.grabWindow().save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                std::printf("%s\n", qPrintable(file));
                ++written;
                delete root; // the view only watches its root; the services must outlive the screens
            }
        }
    }
    {
        // Runs after the other screens and applies the same filter itself. A negative result means
        // it has already printed its reason.
        const int catalogue = shootCatalogue(outDir, dataDir, only);
        if (catalogue < 0)
            return 1;
        written += catalogue;
    }
    // Here the filter has to be a part of the word "gallery": "gall" matches, while "gallery-dark"
    // does not, just as theme and size are not part of the names matched above.
    if (only.isEmpty() || QStringLiteral("gallery").contains(only)) {
        const int gallery = shootGallery(outDir, dataDir);
        if (gallery < 0)
            return 1;
        written += gallery;
    }
    // Counts files and not shots. A run whose filter matches nothing prints 0 and still ends with
    // success.
    std::printf("%d screenshots written\n", written);
    return 0;
}
