#pragma once

#include "core/util/result.h"
#include "models/receipt_data.h"
#include "services/printing/escpos_receipt.h"
#include "services/printing/system_printer_link.h"
#include "services/printing/tcp_printer_link.h"
#include "services/till_settings.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class TillSettings;

/// The till's one receipt printer: on the shop's network (LAN), or one the operating system knows (a USB
/// printer through the system's printing system). It keeps the choice, the address or the system printer's
/// name and the paper width in the settings it is given, tests whether the printer answers, and
/// prints sale receipts and the test page: the bytes come from EscPosReceipt, the same for both ways, and
/// go out through TcpPrinterLink or SystemPrinterLink. Every operation reads the settings afresh; the
/// composition root owns the instance.
class ReceiptPrinter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by App.printer")
public:
    explicit ReceiptPrinter(TillSettings &settings, QObject *parent = nullptr);

    /// How the receipt reaches the printer.
    using Connection = TillSettings::PrinterConnection;

    /// The message of the failure when no printer address is stored. Shown as "Exception: " + message.
    static inline const QString missingHostMessage =
        QStringLiteral("Alamat printer belum diatur (Settings \u2192 Printer).");
    /// The message of the failure when the system printer is chosen but none is named.
    static inline const QString missingQueueMessage =
        QStringLiteral("Printer sistem belum diatur (Settings \u2192 Printer).");

    /// The stored "printer_connection"; LAN unless a system printer was chosen.
    [[nodiscard]] Connection getConnection();
    /// The stored "printer_host", as stored; none when absent.
    [[nodiscard]] std::optional<QString> getHost();
    /// The stored "printer_port", or 9100.
    [[nodiscard]] int getPort();
    /// The stored "printer_queue": the system printer's name; none when absent.
    [[nodiscard]] std::optional<QString> getQueue();
    /// The stored "paper_width"; 58 mm unless 80 mm was chosen.
    [[nodiscard]] PaperWidth getPaperWidth();
    /// A printer is chosen for the stored connection: an address for LAN, a name for a system printer.
    [[nodiscard]] bool isConfigured();
    /// Stores the host without surrounding blanks, then the port, and makes LAN the connection.
    void setPrinter(const QString &host, int port);
    /// Stores the system printer's name and makes it the connection; the LAN address stays for later.
    void setSystemPrinter(const QString &queue);
    void setPaperWidth(PaperWidth paper);
    void setSetupSkipped(bool skipped);
    [[nodiscard]] bool isSetupSkipped();

    /// Opens a connection to `host` (blanks removed) and `port` and closes it at once. Uses the given
    /// address, not the stored one.
    [[nodiscard]] QCoro::Task<Status> testConnectionTo(QString host, int port);
    /// Whether the system printer `queue` exists and is ready; prints nothing.
    [[nodiscard]] QCoro::Task<Status> testSystemPrinter(QString queue);
    /// The system's printers.
    [[nodiscard]] QCoro::Task<Result<QList<SystemPrinterLink::Queue>>> systemPrinters();
    /// Builds the receipt dated now on the stored paper width and sends it the stored way. `receipt` is
    /// read before the first wait only (see CONTRIBUTING.md on GCC 12 and aggregates in coroutines).
    [[nodiscard]] QCoro::Task<Status> printReceipt(const ReceiptData &receipt);
    /// Prints the test page on `host`:`port` (blanks removed), not on the stored printer.
    [[nodiscard]] QCoro::Task<Status> printTestPage(QString host, int port, PaperWidth paper = PaperWidth::Mm58);
    /// Prints the test page on the system printer `queue`, not on the stored printer.
    [[nodiscard]] QCoro::Task<Status> printSystemTestPage(QString queue, PaperWidth paper);

    using Limits = TcpPrinterLink::Limits;
    [[nodiscard]] Limits limits() const { return link.limits(); }
    void setLimits(Limits limits) { link.setLimits(limits); }
    /// The system printer's way; tests shorten its waits and play the system's answers through it.
    [[nodiscard]] SystemPrinterLink &systemLink() { return systemPrinter; }

private:
    TillSettings &settings;
    TcpPrinterLink link;
    SystemPrinterLink systemPrinter;
};
