/*
 * Runs one render callback against two kinds of paged device: a PDF writer over memory, or the
 * printer chosen in Qt's dialog. The print path suspends while the dialog is open and paints only
 * after it is accepted, so cancelling never calls the callback.
 */
#include "platform/print_dialog.h"

#include "core/logging.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

Result<QByteArray> PrintDocument::toPdf() const {
    QByteArray bytes;
    {
        // The inner scope destroys the writer, then the buffer, before the bytes are returned.
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            return ResultError{QStringLiteral("Dokumen PDF tidak dapat dibuat.")};
        QPdfWriter writer(&buffer);
        // An 80 mm page is therefore about 227 units wide (80 / 25.4 * 72).
        writer.setResolution(72); // one device unit is one point
        writer.setTitle(name);
        writer.setCreator(QStringLiteral("Selvaro Kasir"));
        if (!render || !render(writer))
            return ResultError{QStringLiteral("Dokumen PDF tidak dapat dibuat.")};
    }
    return bytes;
}

QCoro::Task<PrintOutcome> QtPrintDialog::print(const PrintDocument &shown) {
    const PrintDocument document = shown; // the caller's may be gone when the dialog closes
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(document.name);
    printer->setCreator(QStringLiteral("Selvaro Kasir"));
    // Proposed so that a roll printer starts on the right paper; the document sets its own page anyway.
    printer->setPageSize(QPageSize(QSizeF(80, 200), QPageSize::Millimeter, QStringLiteral("Struk 80 mm")));

    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get());
    dialog->setWindowTitle(QStringLiteral("Cetak ") + document.name);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    // The coroutine may be resuming inside the dialog's own finished signal, so deletion is left
    // to the event loop.
    if (dialog)
        dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return PrintOutcome{PrintOutcome::Kind::Cancelled, {}};
    if (!document.render || !document.render(*printer)) {
        qCWarning(lcPrint) << "the print dialog's printer refused the document";
        co_return PrintOutcome{PrintOutcome::Kind::Failed,
                               QStringLiteral("Dokumen tidak dapat dikirim ke printer yang dipilih.")};
    }
    // Printed means that rendering to the printer returned true, not that paper came out.
    co_return PrintOutcome{PrintOutcome::Kind::Printed, {}};
}
