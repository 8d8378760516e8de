#pragma once

#include "core/util/result.h"
#include "models/receipt_data.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>

class QTcpSocket;

class Preferences;

/// The till's one network receipt printer (ESC/POS over a raw TCP port, 9100 by default). It keeps the
/// printer's address in the preference store it is given, tests whether the printer answers, and prints
/// sale receipts. Every operation reads the preferences afresh; the composition root owns the instance.
class WindowsPrinterService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by App.printer")
public:
    explicit WindowsPrinterService(Preferences &prefs, QObject *parent = nullptr);

    /// The message of the failure when no printer address is stored. Shown as "Exception: " + message.
    static inline const QString missingHostMessage =
        QStringLiteral("Alamat printer belum diatur (Settings \u2192 Printer).");

    /// The stored "printer_host", as stored; none when absent.
    [[nodiscard]] std::optional<QString> getHost();
    /// The stored "printer_port", or 9100.
    [[nodiscard]] int getPort();
    /// Stores the host without surrounding blanks, then the port.
    void setPrinter(const QString &host, int port);
    void setSetupSkipped(bool skipped);
    [[nodiscard]] bool isSetupSkipped();

    /// Opens a connection to `host` (blanks removed) and `port` and closes it at once. Uses the given
    /// address, not the stored one.
    [[nodiscard]] QCoro::Task<Status> testConnectionTo(QString host, int port);

    /// The receipt's ESC/POS stream for 58 mm paper, dated `printedAt`; opens no connection. Fails when a
    /// text holds a character that Latin-1 cannot encode.
    [[nodiscard]] static Result<QByteArray> buildReceipt(const ReceiptData &receipt,
                                                   const QDateTime &printedAt = QDateTime::currentDateTime());
    /// Builds the receipt dated now and sends it to the stored printer. `receipt` is read before the first
    /// wait only. (By reference: GCC 12 destroys an aggregate argument made inside a co_await expression
    /// twice.)
    [[nodiscard]] QCoro::Task<Status> printReceipt(const ReceiptData &receipt);

    /// A short page that shows the printer works, by the receipt's byte rules: a heading, the address,
    /// the date, a line of text, and the drawer pulse so that an attached cash drawer is tested too.
    [[nodiscard]] static Result<QByteArray> buildTestPage(const QString &host, int port,
                                                          const QDateTime &printedAt = QDateTime::currentDateTime());
    /// Prints the test page on `host`:`port` (blanks removed), not on the stored printer.
    [[nodiscard]] QCoro::Task<Status> printTestPage(QString host, int port);

    /// How long the printer may take: to accept the connection, to take more of the bytes (a printer that
    /// stops reading fails after this long without progress), and to close the connection after the last
    /// byte (a printer that does not is reported as a failure: it may not have taken the receipt).
    struct Limits {
        std::chrono::milliseconds connect{10000};
        std::chrono::milliseconds progress{10000};
        std::chrono::milliseconds close{5000};
    };
    [[nodiscard]] Limits limits() const { return currentLimits; }
    void setLimits(Limits limits) { currentLimits = limits; }

private:
    friend struct PrinterTestAccess;

    struct Connection {
        std::shared_ptr<QTcpSocket> socket; // open when there is no error
        std::optional<QString> error;
    };
    struct Address {
        QString host;
        int port = 9100;
    };
    [[nodiscard]] QCoro::Task<Connection> open(QString host, int port);
    /// Connects to `to` (the stored printer when none), writes every byte, flushes, ends the sending side
    /// and waits for the printer to close.
    [[nodiscard]] QCoro::Task<Status> send(QByteArray bytes, std::optional<Address> to);
    /// The receipt's number rule: the value read as a number (0 when it does not read), truncated
    /// toward zero and grouped with ".".
    [[nodiscard]] static QString formatNumber(const QVariant &value);

    Preferences &prefs;
    Limits currentLimits;
};
