#pragma once

#include "core/util/result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QPagedPaintDevice;

/// A document that lays itself out on any paged device: the printer the cashier picked, or a PDF writer.
/// `render` sets the page (80 mm wide and as long as the content for our receipts) and paints; it returns
/// false when the device refused to be painted on.
struct PrintDocument {
    QString name; // the job's name in the print queue, and the PDF's title ("Struk_INV-001")
    std::function<bool(QPagedPaintDevice &device)> render;

    /// The document as PDF bytes, at one device unit per point.
    [[nodiscard]] Result<QByteArray> toPdf() const;
};

/// How a print through the system dialog ended.
struct PrintOutcome {
    enum class Kind { Printed, Cancelled, Failed } kind = Kind::Cancelled;
    QString error; // Failed: why, in Indonesian

    [[nodiscard]] bool printed() const { return kind == Kind::Printed; }
    [[nodiscard]] bool failed() const { return kind == Kind::Failed; }
};

/// The system print dialog: the cashier chooses a printer (or a PDF file) and the document goes there
/// as it is, whatever paper the dialog proposes.
class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    /// Takes its own copy of `document` before it first waits. (By reference: GCC 12 destroys an aggregate
    /// argument made inside a co_await expression twice.)
    [[nodiscard]] virtual QCoro::Task<PrintOutcome> print(const PrintDocument &document) = 0;
};

/// Qt Print Support's dialog. It is window-modal and does not block the event loop while it is open.
class QtPrintDialog : public PrintDialog {
public:
    [[nodiscard]] QCoro::Task<PrintOutcome> print(const PrintDocument &document) override;
};
