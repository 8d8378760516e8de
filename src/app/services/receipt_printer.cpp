#include "services/receipt_printer.h"

#include "core/logging.h"
#include "services/preference_keys.h"
#include "services/preferences.h"

#include <QDateTime>

namespace {
const QString systemConnection = QStringLiteral("system");
const QString lanConnection = QStringLiteral("lan");
} // namespace

ReceiptPrinter::ReceiptPrinter(Preferences &prefs, QObject *parent) : QObject(parent), prefs(prefs) {}

ReceiptPrinter::Connection ReceiptPrinter::getConnection() {
    return prefs.getString(QString::fromLatin1(PrefKeys::printerConnection)) == systemConnection ? Connection::System
                                                                                               : Connection::Lan;
}

std::optional<QString> ReceiptPrinter::getHost() {
    return prefs.getString(QString::fromLatin1(PrefKeys::printerHost));
}

int ReceiptPrinter::getPort() {
    return prefs.getInt(QString::fromLatin1(PrefKeys::printerPort)).value_or(9100);
}

std::optional<QString> ReceiptPrinter::getQueue() {
    return prefs.getString(QString::fromLatin1(PrefKeys::printerQueue));
}

PaperWidth ReceiptPrinter::getPaperWidth() {
    return prefs.getInt(QString::fromLatin1(PrefKeys::paperWidth)) == 80 ? PaperWidth::Mm80 : PaperWidth::Mm58;
}

bool ReceiptPrinter::isConfigured() {
    const auto name = getConnection() == Connection::System ? getQueue() : getHost();
    return name && !name->trimmed().isEmpty();
}

void ReceiptPrinter::setPrinter(const QString &host, int port) {
    prefs.setString(QString::fromLatin1(PrefKeys::printerHost), host.trimmed());
    prefs.setInt(QString::fromLatin1(PrefKeys::printerPort), port);
    prefs.setString(QString::fromLatin1(PrefKeys::printerConnection), lanConnection);
}

void ReceiptPrinter::setSystemPrinter(const QString &queue) {
    prefs.setString(QString::fromLatin1(PrefKeys::printerQueue), queue);
    prefs.setString(QString::fromLatin1(PrefKeys::printerConnection), systemConnection);
}

void ReceiptPrinter::setPaperWidth(PaperWidth paper) {
    prefs.setInt(QString::fromLatin1(PrefKeys::paperWidth), static_cast<int>(paper));
}

void ReceiptPrinter::setSetupSkipped(bool skipped) {
    prefs.setBool(QString::fromLatin1(PrefKeys::printerSetupSkipped), skipped);
}

bool ReceiptPrinter::isSetupSkipped() {
    return prefs.getBool(QString::fromLatin1(PrefKeys::printerSetupSkipped)).value_or(false);
}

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
