/*
 * Holds one report summary and passes it to the row model for the screen and to the PDF maker for
 * printing. setSummary replaces both copies together, so the card and the printout agree. While a
 * print runs, the printing flag refuses a second print and keeps done from leaving the screen.
 */
#include "pages/z_report_page.h"

#include "core/ui.h"
#include "core/util/json_readers.h"
#include "platform/print_dialog.h"
#include "services/receipt_pdf.h"

#include <QDateTime>
#include <QPointer>

ZReportPageState::ZReportPageState(QObject *parent) : ViewState(parent) { rowModel.setSummary(summaryTexts); }

ZReportPageState::ZReportPageState(Ui &ui, PrintDialog &printDialog, QObject *parent) : ViewState(parent) {
    rowModel.setSummary(summaryTexts);
    build(Deps{ui, printDialog});
}

void ZReportPageState::build(const Deps &deps) {
    ui = &deps.ui;
    printDialog = &deps.printDialog;
}


void ZReportPageState::setArguments(const QVariantMap &arguments) {
    // Arguments that cannot be read as a summary give the one made from an empty object, not the
    // previous report.
    setSummary(ZReportSummary::fromScreenArguments(arguments).value_or(ZReportSummary::fromJson(Json::object())));
}

void ZReportPageState::setSummary(const ZReportSummary &summary) {
    summaryTexts = summary;
    rowModel.setSummary(summary);
    emit changed();
}

QCoro::Task<> ZReportPageState::printReport() {
    if (printing || !printDialog)
        co_return;
    QPointer<ZReportPageState> self(this);
    // Set before the wait, so that a second call made while the dialog is open returns at the
    // check above.
    printing = true;
    emit changed();
    const QString name = QStringLiteral("ZReport_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    // Built before the wait: a summary set while the dialog is open does not alter what is being
    // printed.
    const PrintDocument document = ReceiptPdf::zReportDocument(summaryTexts, name);
    const PrintOutcome outcome = co_await printDialog->print(document);
    if (!self)
        co_return;
    printing = false;
    emit changed();
    if (outcome.failed() && ui)
        ui->showSnack(QStringLiteral("Gagal mencetak Z-Report: ") + outcome.error, SnackKind::Error);
}

void ZReportPageState::done() {
    if (ui && !printing)
        ui->pop();
}
