#pragma once

#include "core/util/result.h"
#include "models/receipt_data.h"
#include "services/printing/tcp_printer_link.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Preferences;

/// The till's one receipt printer on the shop's network. It keeps the printer's address in the preference
/// store it is given, tests whether the printer answers, and prints sale receipts and the test page: the
/// bytes come from EscPosReceipt, the way there from TcpPrinterLink. Every operation reads the preferences
/// afresh; the composition root owns the instance.
class ReceiptPrinter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by App.printer")
public:
    explicit ReceiptPrinter(Preferences &prefs, QObject *parent = nullptr);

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
    /// Builds the receipt dated now and sends it to the stored printer. `receipt` is read before the first
    /// wait only (see CONTRIBUTING.md on GCC 12 and aggregates in coroutines).
    [[nodiscard]] QCoro::Task<Status> printReceipt(const ReceiptData &receipt);
    /// Prints the test page on `host`:`port` (blanks removed), not on the stored printer.
    [[nodiscard]] QCoro::Task<Status> printTestPage(QString host, int port);

    using Limits = TcpPrinterLink::Limits;
    [[nodiscard]] Limits limits() const { return link.limits(); }
    void setLimits(Limits limits) { link.setLimits(limits); }

private:
    Preferences &prefs;
    TcpPrinterLink link;
};
