/*
 * Holds the fields of the printer setup and acts on them through ReceiptPrinter, for a LAN address
 * or a system queue. load() fills the fields from the stored settings, and from then on edits stay
 * in the page until saveAddress() writes them. A successful test records its target as text, and
 * the test page is offered only while the fields still describe that same target. The longer calls
 * are coroutines that hold `busy` or `loadingPrinters` while they wait and check a QPointer before
 * touching the page again. PrinterSetupStep opens this page in front of the catalogue when a
 * printer is still needed.
 */
#include "pages/printer_setup_page.h"

#include "core/ui.h"
#include "services/receipt_printer.h"

#include <QPointer>

#include <algorithm>

namespace {
// Drops the characters that are not allowed instead of refusing the whole text: "9 100" becomes
// "9100" for the port.
QString onlyMatching(const QString &text, const QString &allowed) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (allowed.contains(c))
            kept.append(c);
    return kept;
}
} // namespace

PrinterSetupPageState::PrinterSetupPageState(QObject *parent) : ViewState(parent) {}

PrinterSetupPageState::PrinterSetupPageState(ReceiptPrinter &printer, Ui &ui, QObject *parent)
    : ViewState(parent) {
    build(Deps{printer, ui});
}

void PrinterSetupPageState::build(const Deps &deps) {
    printer = &deps.printer;
    ui = &deps.ui;
}

void PrinterSetupPageState::setExample(const QString &host, int port) {
    exampleHost = host.trimmed();
    examplePort = port;
    emit changed();
}

QString PrinterSetupPageState::exampleText() const {
    if (exampleHost.isEmpty())
        return {};
    return QStringLiteral("Printer uji di komputer ini: %1, port %2").arg(exampleHost).arg(examplePort);
}

// Goes through the setters so that the example is filtered and announced like typed text. It is
// refused while busy, so the fields do not change under a running test.
void PrinterSetupPageState::useExample() {
    if (exampleHost.isEmpty() || busy)
        return;
    setAddress(exampleHost);
    setPort(QString::number(examplePort));
}

void PrinterSetupPageState::setAddress(const QString &text) {
    const QString kept = onlyMatching(text, QStringLiteral("0123456789."));
    if (kept == addressText)
        return;
    addressText = kept;
    // Two signals are needed: addressChanged updates the field, while `changed` re-evaluates
    // canPrintTestPage, which depends on the address as well.
    emit addressChanged();
    emit changed();
}

void PrinterSetupPageState::setPort(const QString &text) {
    const QString kept = onlyMatching(text, QStringLiteral("0123456789"));
    if (kept == portText)
        return;
    portText = kept;
    emit portChanged();
    emit changed();
}

// An empty field gives 9100, and so do digits too large for an int. "0" and "70000" come back as
// they are and are left for checkedAddress() to refuse.
int PrinterSetupPageState::portNumber() const {
    bool ok = false;
    const int value = portText.trimmed().toInt(&ok);
    return ok ? value : 9100;
}

// Uses the resolved port, so an empty port field and "9100" name the same target. The prefix keeps
// a queue name apart from an address. testConnection() writes testedAddress in these same two
// formats, and both places have to change together.
QString PrinterSetupPageState::currentTarget() const {
    if (isSystem())
        return QStringLiteral("system:") + queueName;
    return QStringLiteral("%1:%2").arg(addressText.trimmed()).arg(portNumber());
}

bool PrinterSetupPageState::canPrintTestPage() const {
    return !testedAddress.isEmpty() && testedAddress == currentTarget();
}

// Anything other than "system" counts as "lan". The switch is refused while busy, and the old
// message is cleared because it spoke of the other kind of printer. The list is read only on the
// first switch to the system printers; later reads come from refreshPrinters().
void PrinterSetupPageState::setConnection(const QString &kind) {
    const QString chosen = kind == QLatin1String("system") ? QStringLiteral("system") : QStringLiteral("lan");
    if (chosen == connectionKind || busy)
        return;
    connectionKind = chosen;
    setMessage(QString(), false);
    emit changed();
    if (isSystem() && !printersRead)
        (void)loadSystemPrinters();
}

void PrinterSetupPageState::setPaperWidth(const QString &width) {
    const QString chosen = width == QLatin1String("80") ? QStringLiteral("80") : QStringLiteral("58");
    if (chosen == paper)
        return;
    paper = chosen;
    emit changed();
}

void PrinterSetupPageState::setQueue(const QString &name) {
    if (name == queueName)
        return;
    queueName = name;
    emit changed();
}

// The queue has to be set before the connection: setConnection() may start loadSystemPrinters(),
// which picks a printer by itself when no queue name is present and would otherwise preselect one
// over the stored choice.
void PrinterSetupPageState::load() {
    if (!printer)
        return;
    setAddress(printer->getHost().value_or(QString()));
    setPort(QString::number(printer->getPort()));
    setQueue(printer->getQueue().value_or(QString()));
    setPaperWidth(printer->getPaperWidth() == PaperWidth::Mm80 ? QStringLiteral("80") : QStringLiteral("58"));
    setConnection(printer->getConnection() == ReceiptPrinter::Connection::System ? QStringLiteral("system")
                                                                                 : QStringLiteral("lan"));
}

// A second call while a read is running returns at once, so two answers cannot overwrite each
// other.
QCoro::Task<> PrinterSetupPageState::loadSystemPrinters() {
    if (!printer || loadingPrinters)
        co_return;
    QPointer<PrinterSetupPageState> self(this);
    loadingPrinters = true;
    emit changed();
    const Result<QList<SystemPrinterLink::Queue>> found = co_await printer->systemPrinters();
    if (!self)
        co_return;
    loadingPrinters = false;
    // Set after a failed read too, so switching the connection back and forth does not repeat it.
    printersRead = true;
    QList<SystemPrintersModel::Printer> rows;
    if (found.ok())
        for (const SystemPrinterLink::Queue &queue : found.value())
            rows.append({queue.name, queue.description, queue.isDefault});
    // After a failure the rows are empty, so the old list disappears and the note gives the
    // reason.
    printerList.setPrinters(rows);
    if (!found.ok())
        listNote = QStringLiteral("Daftar printer tidak dapat dibaca: ") + found.error();
    else if (rows.isEmpty())
        listNote = QStringLiteral("Belum ada printer di sistem. Pasang printer USB lalu tekan \"Muat Ulang\".");
    else
        listNote.clear();
    // Nothing chosen yet: the system's default printer, else the only one, is the likely receipt printer.
    if (queueName.isEmpty() && !rows.isEmpty()) {
        // With several printers and no default among them, nothing is chosen and the user has to
        // pick. The name is assigned directly because the `changed` at the end announces it
        // together with the list and the note. The choice is not stored until a save.
        const auto preferred = std::find_if(rows.begin(), rows.end(), [](const auto &row) { return row.isDefault; });
        if (preferred != rows.end())
            queueName = preferred->name;
        else if (rows.size() == 1)
            queueName = rows.first().name;
    }
    emit changed();
}

void PrinterSetupPageState::setMessage(const QString &text, bool isError) {
    messageText = text;
    messageError = isError;
    emit changed();
}

// `testRunning` can only be set together with `busy`, so setBusy(false) clears both.
void PrinterSetupPageState::setBusy(bool on, bool test) {
    busy = on;
    testRunning = on && test;
    emit changed();
}

// Returns only the host; callers read portNumber() themselves, right after this check and before
// any wait, so they get the port that was checked. An empty port field passes, because it resolves
// to 9100.
std::optional<QString> PrinterSetupPageState::checkedAddress() {
    const QString host = addressText.trimmed();
    if (host.isEmpty()) {
        setMessage(QStringLiteral("IP printer belum diisi."), true);
        return std::nullopt;
    }
    const int port = portNumber();
    if (port < 1 || port > 65535) {
        setMessage(QStringLiteral("Port printer harus antara 1 dan 65535."), true);
        return std::nullopt;
    }
    return host;
}

// Trims only to detect a blank name; the queue is returned exactly as chosen, since it has to
// match the system's name.
std::optional<QString> PrinterSetupPageState::checkedQueue() {
    if (queueName.trimmed().isEmpty()) {
        setMessage(QStringLiteral("Pilih printer terlebih dahulu."), true);
        return std::nullopt;
    }
    return queueName;
}

// Works on local copies of the queue, or of the host and port, because the fields can be edited
// while the test runs. The result is recorded for the target really tested, so an edit made
// meanwhile keeps the test page unavailable.
QCoro::Task<> PrinterSetupPageState::testConnection() {
    if (busy || !printer)
        co_return;
    if (isSystem()) {
        const auto queue = checkedQueue();
        if (!queue)
            co_return;
        QPointer<PrinterSetupPageState> self(this);
        setBusy(true, true);
        // Forgets the earlier success first, so a failed test leaves no target that would allow a
        // test page.
        testedAddress.clear();
        const Status result = co_await printer->testSystemPrinter(*queue);
        if (!self)
            co_return;
        if (result.ok()) {
            testedAddress = QStringLiteral("system:") + *queue;
            setMessage(QStringLiteral("Printer siap (%1).").arg(*queue), false);
        } else {
            setMessage(QStringLiteral("Gagal terhubung: ") + result.error(), true);
        }
        setBusy(false);
        co_return;
    }
    const auto host = checkedAddress();
    if (!host)
        co_return;
    QPointer<PrinterSetupPageState> self(this);
    const int port = portNumber();
    setBusy(true, true);
    testedAddress.clear();
    const Status result = co_await printer->testConnectionTo(*host, port);
    if (!self)
        co_return;
    if (result.ok()) {
        testedAddress = QStringLiteral("%1:%2").arg(*host).arg(port);
        setMessage(QStringLiteral("Printer terhubung (%1:%2).").arg(*host).arg(port), false);
    } else {
        setMessage(QStringLiteral("Gagal terhubung: ") + result.error(), true);
    }
    setBusy(false);
}

// Needs no address or queue check of its own, because canPrintTestPage() holds only for a target
// that has just been reached. The paper width comes from the page, so it can be tried before it is
// saved.
QCoro::Task<> PrinterSetupPageState::sendTestPage() {
    if (busy || !printer || !canPrintTestPage())
        co_return;
    QPointer<PrinterSetupPageState> self(this);
    const PaperWidth width = paper == QLatin1String("80") ? PaperWidth::Mm80 : PaperWidth::Mm58;
    if (isSystem()) {
        const QString queue = queueName;
        // Without the test flag, isTesting() stays false and the connection test's button shows no
        // progress ring.
        setBusy(true);
        const Status result = co_await printer->printSystemTestPage(queue, width);
        if (!self)
            co_return;
        if (result.ok())
            setMessage(QStringLiteral("Halaman tes terkirim ke printer (%1). Periksa kertas yang keluar.").arg(queue),
                       false);
        else
            setMessage(QStringLiteral("Gagal mencetak halaman tes: ") + result.error(), true);
        setBusy(false);
        co_return;
    }
    const QString host = addressText.trimmed();
    const int port = portNumber();
    setBusy(true);
    const Status result = co_await printer->printTestPage(host, port, width);
    if (!self)
        co_return;
    if (result.ok())
        setMessage(QStringLiteral("Halaman tes terkirim ke printer (%1:%2). Periksa kertas yang keluar.")
                       .arg(host)
                       .arg(port),
                   false);
    else
        setMessage(QStringLiteral("Gagal mencetak halaman tes: ") + result.error(), true);
    setBusy(false);
}

// Saving does not require a successful test. There is no wait between the writes, so the printer,
// the paper width and the cleared skip mark are set in one go. The pop comes last, and nothing in
// the page is touched after it.
QCoro::Task<> PrinterSetupPageState::saveAddress() {
    if (busy || !printer)
        co_return;
    const PaperWidth width = paper == QLatin1String("80") ? PaperWidth::Mm80 : PaperWidth::Mm58;
    if (isSystem()) {
        const auto queue = checkedQueue();
        if (!queue)
            co_return;
        printer->setSystemPrinter(*queue);
        printer->setPaperWidth(width);
        printer->setSetupSkipped(false);
        setMessage(QStringLiteral("Printer disimpan."), false);
        ui->showSnack(QStringLiteral("Printer disimpan."));
        ui->pop(true);
        co_return;
    }
    const auto host = checkedAddress();
    if (!host)
        co_return;
    setBusy(true);
    printer->setPrinter(*host, portNumber());
    printer->setPaperWidth(width);
    printer->setSetupSkipped(false);
    setBusy(false);
    setMessage(QStringLiteral("Alamat printer disimpan."), false);
    ui->showSnack(QStringLiteral("Alamat printer disimpan."));
    ui->pop(true);
}

// The stored mark makes PrinterSetupStep::run() pass without opening this page, until a save
// clears it.
void PrinterSetupPageState::skip() {
    if (!printer)
        return;
    printer->setSetupSkipped(true);
    ui->pop(false);
}

// Leaves no skip mark, unlike skip(), so with no printer stored the next sign-in step opens the
// setup again.
void PrinterSetupPageState::back() {
    if (ui)
        ui->pop();
}

QCoro::Task<bool> PrinterSetupStep::run(ReceiptPrinter &printer, Ui &ui, Screen over) {
    if (!printer.isConfigured() && !printer.isSetupSkipped()) {
        // If another screen has come on top, the setup must not open over it; the false tells
        // openCatalogue() to stop as well.
        if (ui.currentScreen() != over)
            co_return false;
        // Waits until the setup closes and ignores its answer: a save, a skip and the back button
        // all let the catalogue follow.
        co_await ui.push(Screen::PrinterSetup);
    }
    co_return true;
}

// The lambda is not a coroutine itself; it passes the references and a copy of `over` on to run().
// The task therefore does not depend on the hook staying alive, but the printer and the UI must
// outlive both.
std::function<QCoro::Task<bool>()> PrinterSetupStep::hook(ReceiptPrinter &printer, Ui &ui, Screen over) {
    return [&printer, &ui, over] { return run(printer, ui, over); };
}
