#pragma once

#include "core/util/result.h"
#include "platform/print_dialog.h"
#include "services/windows_printer_service.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

/// The closing summary of a cash session as the Z-report shows it: every value already written out.
struct ZReportSummary {
    QString openedAt; // "05/03/2025 09:07", "-" when absent, the server's text when unreadable
    QString closedAt;
    QString openingBalance; // Rupiah; "Rp 0" for an absent or non-numeric value
    QString cashSales;
    QString nonCashSales;
    QString transactionCount; // whole number, "0" when absent
    QString expectedCash;
    QString closingBalance;
    QString difference;
    bool differenceIsZero = true; // the screen colours the difference by it

    /// Reads the server's summary map ("opened_at", "closed_at", "opening_balance", "cash_sales",
    /// "non_cash_sales", "transaction_count", "expected_cash", "closing_balance", "difference").
    /// Numbers may come as JSON numbers or numeric texts.
    [[nodiscard]] static ZReportSummary fromJson(const nlohmann::ordered_json &summary);
};

/// The printable 80 mm documents: the sale receipt and the Z-report. Each is one page 226.77 pt wide and
/// exactly as long as its content, with 10 pt margins and the fonts embedded.
class ReceiptPdf {
public:
    /// The receipt dated `printedAt`, ready for the print dialog; named "Struk_" + invoice number.
    [[nodiscard]] static PrintDocument receiptDocument(const ReceiptData &receipt, const QDateTime &printedAt);
    /// The Z-report, named `name`.
    [[nodiscard]] static PrintDocument zReportDocument(const ZReportSummary &summary, const QString &name);

    /// The receipt dated `printedAt`, as PDF bytes.
    [[nodiscard]] static Result<QByteArray> receipt(const ReceiptData &receipt, const QDateTime &printedAt);
    /// The receipt written to `path`.
    [[nodiscard]] static Status writeReceipt(const QString &path, const ReceiptData &receipt,
                                             const QDateTime &printedAt);

    /// The Z-report as PDF bytes; `title` becomes the document title.
    [[nodiscard]] static Result<QByteArray> zReport(const ZReportSummary &summary, const QString &title = {});
    [[nodiscard]] static Status writeZReport(const QString &path, const ZReportSummary &summary,
                                             const QString &title = {});

    static constexpr double pageWidth = 226.77; // 80 mm in points
    static constexpr double margin = 10;
};
