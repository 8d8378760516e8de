/*
 * Holds one receipt on screen and drives its printing, its WhatsApp hand-over and the return to
 * the first screen. setReceipt() puts the sale into `shown` and `data`; start() has to come after
 * it and after build(), then arms the finish timer for a new sale and loads the shop's details
 * into `data`, which also sets off the one automatic print. Printing and sending stop the finish
 * timer. The ways back meet in finishAndBack(), and the `returned` flag it sets tells coroutines
 * still waiting to show nothing more.
 */
#include "pages/receipt_page.h"

#include "core/logging.h"
#include "core/util/date_format.h"
#include "core/util/json_readers.h"
#include "core/util/rupiah.h"
#include "platform/os_services.h"
#include "platform/print_dialog.h"
#include "core/ui.h"
#include "services/api/api_service.h"
#include "services/till_settings.h"
#include "services/receipt_pdf.h"
#include "services/receipt_whatsapp.h"

#include <QPointer>

namespace {

// sendWhatsApp() compares the shop name with this text to tell that no store details have arrived,
// so both places must use the same constant.
const QString storePlaceholder = QStringLiteral("Memuat...");

} // namespace

ReceiptPageState::ReceiptPageState(QObject *parent) : ViewState(parent) {
    finishTimer.setSingleShot(true);
    connect(&finishTimer, &QTimer::timeout, this, &ReceiptPageState::finishAndBack);
    data.shopName = storePlaceholder;
}

ReceiptPageState::ReceiptPageState(const Deps &deps, QObject *parent) : ReceiptPageState(parent) {
    this->deps.emplace(deps);
}

ReceiptPageState::~ReceiptPageState() = default;


// A map that cannot be read as a receipt gives an empty one, which replaces whatever was shown
// before.
void ReceiptPageState::setArguments(const QVariantMap &arguments) {
    setReceipt(SaleReceipt::fromScreenArguments(arguments).value_or(SaleReceipt{}));
}

void ReceiptPageState::setReceipt(const SaleReceipt &receipt) {
    shown = receipt;
    static_cast<ReceiptSale &>(data) = receipt; // the shop's details stay as they have arrived
    lineModel.setLines(receipt.lines);
    // dateText() and the WhatsApp link use this moment, so handing over a receipt again renews the
    // date on both.
    builtAt = QDateTime::currentDateTime();
    emit changed();
}

QString ReceiptPageState::title() const {
    return shown.reprint ? QStringLiteral("Cetak Ulang Struk") : QStringLiteral("Struk Transaksi");
}

QString ReceiptPageState::heading() const {
    return shown.reprint ? QStringLiteral("Struk Berhasil Dimuat") : QStringLiteral("Pembayaran Berhasil");
}

QString ReceiptPageState::subheading() const {
    if (shown.reprint)
        return QStringLiteral("Data transaksi siap dicetak ulang.");
    if (isCash())
        return QStringLiteral("Transaksi tunai telah tercatat.");
    return QStringLiteral("Transaksi ") + data.method.toUpper() + QStringLiteral(" telah tercatat.");
}

QString ReceiptPageState::shopPhoneText() const {
    return data.shopPhone.isEmpty() ? QString() : QStringLiteral("Telp: ") + data.shopPhone;
}

bool ReceiptPageState::isQueuedOffline() const { return shown.queued; }

QString ReceiptPageState::dateText() const { return DateFormat::yearMonthDayTime(builtAt); }

QString ReceiptPageState::subtotalText() const { return Rupiah::format(data.subtotal); }

QString ReceiptPageState::discountText() const {
    return data.discount > 0 ? QStringLiteral("- ") + Rupiah::format(data.discount) : QString();
}

QString ReceiptPageState::taxText() const {
    return data.tax > 0 ? QStringLiteral("+ ") + Rupiah::format(data.tax) : QString();
}

QString ReceiptPageState::totalText() const { return Rupiah::format(data.total); }

// Only a missing amount gives empty text; a known amount of 0 is still written out.
QString ReceiptPageState::cashReceivedText() const {
    return data.cashReceived ? Rupiah::format(*data.cashReceived) : QString();
}

QString ReceiptPageState::changeText() const {
    return data.changeGiven ? Rupiah::format(*data.changeGiven) : QString();
}

bool ReceiptPageState::isCash() const {
    const QString method = data.method.toUpper();
    return method == QLatin1String("CASH") || method == QLatin1String("TUNAI");
}

QString ReceiptPageState::printerButtonText() const {
    if (deps && deps->printer.getConnection() == ReceiptPrinter::Connection::System)
        return QStringLiteral("Printer USB");
    return QStringLiteral("Printer LAN");
}

void ReceiptPageState::sendWhatsApp() {
    if (!deps || !isShown())
        return;
    cancelFinishTimer();
    ReceiptData sent = data;
    // Until the store has answered its name is a placeholder, which the customer must not get.
    if (sent.shopName == storePlaceholder)
        sent.shopName.clear();
    const QUrl link = WhatsAppReceipt::link(sent, shown.customerPhone, builtAt, shown.queued);
    if (!deps->launcher.open(link))
        deps->ui.showSnack(QStringLiteral("WhatsApp tidak dapat dibuka di komputer ini."), SnackKind::Error);
}

void ReceiptPageState::setPrinting(bool on) {
    if (printing == on)
        return;
    printing = on;
    emit printingChanged();
}

void ReceiptPageState::start() {
    // Without dependencies `started` stays false, so a call made before build() does not use up
    // the single start.
    if (started || !deps)
        return;
    started = true;
    timingMark("receipt: screen started");
    if (!shown.reprint)
        finishTimer.start(finishDelay);
    (void)loadStoreInfo();
}

QCoro::Task<> ReceiptPageState::loadStoreInfo() {
    QPointer<ReceiptPageState> self(this);
    // The details kept from the store's last answer show and print at once: the receipt does not wait for
    // a server that is busy right after the sale. The server's answer, which may carry a change, follows on
    // the screen and in later prints.
    const std::optional<Json> kept = deps->api.keptStoreDetails();
    // With kept details the automatic print starts here and is not awaited, so the store request
    // goes out without waiting for the printer.
    if (kept) {
        applyStore(*kept);
        timingMark("receipt: store details ready");
        (void)maybeAutoPrint();
    }
    const Json result = co_await deps->api.getStoreInfo();
    if (!self || !isShown())
        co_return;
    const Json *store = JsonRead::member(result, "data");
    if (JsonRead::isTrue(result, "success") && store && store->is_object()) {
        applyStore(*store);
    } else if (!kept) {
        // With neither an answer nor kept details the placeholder would stay for good, so a
        // neutral name replaces it; kept details are left as they are.
        data.shopName = QStringLiteral("Nama Toko");
        emit storeChanged();
    }
    if (!kept) {
        timingMark("receipt: store details ready");
        co_await maybeAutoPrint();
    }
}

void ReceiptPageState::applyStore(const Json &details) {
    // Each field is replaced, so one missing from the answer clears the address or phone shown
    // before, or resets the name to "Nama Toko".
    data.shopName = JsonRead::text(details, "store_name").value_or(QStringLiteral("Nama Toko"));
    data.shopAddress = JsonRead::text(details, "store_address").value_or(QString());
    data.shopPhone = JsonRead::text(details, "store_phone").value_or(QString());
    emit storeChanged();
}

QCoro::Task<> ReceiptPageState::maybeAutoPrint() {
    if (shown.reprint || autoPrintTried)
        co_return;
    // Set before the setting and the printer are looked at, so the automatic print gets one
    // attempt per screen, even when that attempt is refused or fails.
    autoPrintTried = true;
    if (!deps->settings.autoPrint())
        co_return;
    if (deps->printer.isConfigured()) {
        co_await printReceiptLan();
        co_return;
    }
    // The cashier now has to act by hand, and the running timer could close the receipt before
    // that.
    cancelFinishTimer();
    deps->ui.showSnack(QStringLiteral("Printer belum diatur. Cetak manual atau atur di Pengaturan."),
                       SnackKind::Error);
}

void ReceiptPageState::printLan() {
    if (deps && !printing && isShown())
        (void)printReceiptLan();
}

QCoro::Task<> ReceiptPageState::printReceiptLan() {
    if (printing)
        co_return;
    QPointer<ReceiptPageState> self(this);
    cancelFinishTimer();
    setPrinting(true);
    // A snapshot: the store's answer may rewrite `data` while the printer is still working.
    const ReceiptData receipt = data;
    const Status result = co_await deps->printer.printReceipt(receipt);
    if (!self)
        co_return;
    setPrinting(false);
    if (!isShown())
        co_return;
    const bool lan = deps->printer.getConnection() == ReceiptPrinter::Connection::Lan;
    if (result.ok()) {
        deps->ui.showSnack(lan ? QStringLiteral("Struk terkirim ke printer LAN.")
                               : QStringLiteral("Struk terkirim ke printer USB."));
        autoFinish();
        co_return;
    }
    qCInfo(lcPrint).noquote() << "receipt not printed:" << result.error();
    deps->ui.showSnack((lan ? QStringLiteral("Gagal cetak LAN: ") : QStringLiteral("Gagal cetak USB: ")) +
                           result.error(),
                       SnackKind::Error);
    // Other failures end with the message; the finish timer is already stopped, so the screen
    // stays open for another try.
    if (result.code() == ErrorCode::NotConfigured)
        co_await showPrinterSetupDialog();
}

QCoro::Task<> ReceiptPageState::showPrinterSetupDialog() {
    QPointer<ReceiptPageState> self(this);
    cancelFinishTimer();
    const bool setUp = co_await deps->ui.confirm(
        QStringLiteral("Printer belum diatur"),
        QStringLiteral("Atur alamat IP printer terlebih dahulu di halaman Pengaturan."),
        QStringLiteral("Atur Sekarang"), QStringLiteral("Nanti"));
    if (!self || !setUp || !isShown())
        co_return;
    co_await deps->ui.push(Screen::PrinterSetup);
}

void ReceiptPageState::printPdf() {
    if (deps && !printing && !pdfDialogOpen && isShown())
        (void)printReceiptPdf();
}

QCoro::Task<> ReceiptPageState::printReceiptPdf() {
    QPointer<ReceiptPageState> self(this);
    cancelFinishTimer();
    pdfDialogOpen = true;
    // The PDF gets the time of printing, whereas the card and the WhatsApp link use `builtAt`.
    const PrintDocument document = ReceiptPdf::receiptDocument(data, QDateTime::currentDateTime());
    const PrintOutcome outcome = co_await deps->printDialog.print(document);
    if (!self)
        co_return;
    pdfDialogOpen = false;
    // finish() does not look at pdfDialogOpen, so the cashier may have gone back while the dialog
    // was open.
    if (!isShown())
        co_return;
    if (outcome.printed()) {
        deps->ui.showSnack(QStringLiteral("Struk terkirim ke printer."));
        autoFinish();
    } else if (outcome.failed()) {
        deps->ui.showSnack(QStringLiteral("Gagal cetak PDF: ") + outcome.error, SnackKind::Error);
    }
}

void ReceiptPageState::autoFinish() {
    // A timer owned by this screen: closing the screen first simply drops it.
    QTimer::singleShot(returnDelay, this, [this] {
        // Within the delay the cashier may have gone back or started another print on the receipt
        // printer; that print then keeps the screen and schedules its own return on success.
        if (isShown() && !printing)
            finishAndBack();
    });
}

void ReceiptPageState::finish() {
    if (deps && !printing && isShown())
        finishAndBack();
}

// The finish timer, the delayed return after a print and the button can all arrive here;
// `returned` is set before the navigation so that popToFirst() runs once. Nothing here resets it.
void ReceiptPageState::finishAndBack() {
    cancelFinishTimer();
    if (returned)
        return;
    returned = true;
    deps->ui.popToFirst();
}
