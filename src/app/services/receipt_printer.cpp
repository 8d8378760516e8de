#include "services/receipt_printer.h"

#include "services/preference_keys.h"
#include "services/preferences.h"
#include "services/printing/escpos_receipt.h"

#include <QDateTime>

ReceiptPrinter::ReceiptPrinter(Preferences &prefs, QObject *parent) : QObject(parent), prefs(prefs) {}

std::optional<QString> ReceiptPrinter::getHost() {
    return prefs.getString(QString::fromLatin1(PrefKeys::printerHost));
}

int ReceiptPrinter::getPort() {
    return prefs.getInt(QString::fromLatin1(PrefKeys::printerPort)).value_or(9100);
}

void ReceiptPrinter::setPrinter(const QString &host, int port) {
    prefs.setString(QString::fromLatin1(PrefKeys::printerHost), host.trimmed());
    prefs.setInt(QString::fromLatin1(PrefKeys::printerPort), port);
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

QCoro::Task<Status> ReceiptPrinter::printReceipt(const ReceiptData &receipt) {
    const Result<QByteArray> built = EscPosReceipt::receipt(receipt, QDateTime::currentDateTime());
    if (!built.ok())
        co_return built.failure();
    const auto host = getHost();
    if (!host || host->isEmpty())
        co_return ResultError{QStringLiteral("Exception: ") + missingHostMessage};
    co_return co_await link.send(built.value(), *host, getPort());
}

QCoro::Task<Status> ReceiptPrinter::printTestPage(QString host, int port) {
    const QString trimmed = host.trimmed();
    const Result<QByteArray> built = EscPosReceipt::testPage(trimmed, port, QDateTime::currentDateTime());
    if (!built.ok())
        co_return built.failure();
    co_return co_await link.send(built.value(), trimmed, port);
}
