/*
 * Connects the stored printer choice with the two ways of reaching a printer. Printing a sale
 * builds the bytes first, then reads the stored connection and hands them to the network link or
 * the system link. Tests and test pages skip the stored choice and use the printer passed in, so
 * one can be tried before it is saved. Nothing is cached here, so a changed setting applies to the
 * next operation.
 */
#include "services/receipt_printer.h"

#include "core/logging.h"
#include "services/till_settings.h"

#include <QDateTime>

ReceiptPrinter::ReceiptPrinter(TillSettings &settings, QObject *parent) : QObject(parent), settings(settings) {}

ReceiptPrinter::Connection ReceiptPrinter::getConnection() {
    return settings.printerConnection();
}

std::optional<QString> ReceiptPrinter::getHost() {
    return settings.printerHost();
}

int ReceiptPrinter::getPort() {
    return settings.printerPort();
}

std::optional<QString> ReceiptPrinter::getQueue() {
    return settings.printerQueue();
}

PaperWidth ReceiptPrinter::getPaperWidth() {
    return settings.paperWidth();
}

// Only the name for the chosen connection counts, so a stored address does not help while a system
// printer is selected. A name of blanks counts as none; the port is not looked at.
bool ReceiptPrinter::isConfigured() {
    const auto name = getConnection() == Connection::System ? getQueue() : getHost();
    return name && !name->trimmed().isEmpty();
}

void ReceiptPrinter::setPrinter(const QString &host, int port) {
    settings.setPrinterHost(host.trimmed());
    settings.setPrinterPort(port);
    // Switched last, when the address it relies on is already stored. The system printer's name is
    // left in place.
    settings.setPrinterConnection(Connection::Lan);
}

void ReceiptPrinter::setSystemPrinter(const QString &queue) {
    settings.setPrinterQueue(queue);
    settings.setPrinterConnection(Connection::System);
}

void ReceiptPrinter::setPaperWidth(PaperWidth paper) {
    settings.setPaperWidth(paper);
}

void ReceiptPrinter::setSetupSkipped(bool skipped) {
    settings.setPrinterSetupSkipped(skipped);
}

bool ReceiptPrinter::isSetupSkipped() {
    return settings.printerSetupSkipped();
}

// The host is taken by value because a coroutine keeps its own copy across a wait, while a
// reference could outlive the caller's text.
QCoro::Task<Status> ReceiptPrinter::testConnectionTo(QString host, int port) {
    co_return co_await link.probe(host.trimmed(), port);
}

QCoro::Task<Status> ReceiptPrinter::testSystemPrinter(QString queue) {
    co_return co_await systemPrinter.probe(queue);
}

QCoro::Task<Result<QList<SystemPrinterLink::Queue>>> ReceiptPrinter::systemPrinters() {
    co_return co_await systemPrinter.queues();
}

QCoro::Task<Status> ReceiptPrinter::printReceipt(const ReceiptData &receipt) {
    // Everything needed from `receipt` goes into the bytes here, and those live in the coroutine
    // until the send ends. A receipt that cannot be built is reported ahead of a missing printer.
    const Result<QByteArray> built = EscPosReceipt::receipt(receipt, QDateTime::currentDateTime(), getPaperWidth());
    if (!built.ok())
        co_return built.failure();
    timingMark("receipt: bytes built");
    if (getConnection() == Connection::System) {
        const auto queue = getQueue();
        if (!queue || queue->trimmed().isEmpty())
            co_return ResultError{QStringLiteral("Exception: ") + missingQueueMessage, ErrorCode::NotConfigured};
        co_return co_await systemPrinter.send(built.value(), *queue);
    }
    const auto host = getHost();
    if (!host || host->isEmpty())
        co_return ResultError{QStringLiteral("Exception: ") + missingHostMessage, ErrorCode::NotConfigured};
    co_return co_await link.send(built.value(), *host, getPort());
}

QCoro::Task<Status> ReceiptPrinter::printTestPage(QString host, int port, PaperWidth paper) {
    // The trimmed host is both printed on the page and dialled, so the paper shows the address
    // really used.
    const QString trimmed = host.trimmed();
    const Result<QByteArray> built = EscPosReceipt::testPage(QStringLiteral("%1:%2").arg(trimmed).arg(port),
                                                             QDateTime::currentDateTime(), paper);
    if (!built.ok())
        co_return built.failure();
    co_return co_await link.send(built.value(), trimmed, port);
}

QCoro::Task<Status> ReceiptPrinter::printSystemTestPage(QString queue, PaperWidth paper) {
    const Result<QByteArray> built = EscPosReceipt::testPage(queue, QDateTime::currentDateTime(), paper);
    if (!built.ok())
        co_return built.failure();
    co_return co_await systemPrinter.send(built.value(), queue);
}
