#pragma once

#include "core/util/result.h"
#include "platform/print_dialog.h"
#include "models/receipt_data.h"
#include "models/z_report_summary.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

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
