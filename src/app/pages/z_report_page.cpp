#include "pages/z_report_page.h"

#include "core/util/json_variant.h"
#include "main/app_services.h"
#include "platform/print_dialog.h"
#include "platform/ui.h"

#include <QDateTime>
#include <QPointer>

ZReportPageState::ZReportPageState(QObject *parent) : ScreenState(parent) {}

ZReportPageState::ZReportPageState(Ui &ui, PrintDialog &printDialog, QObject *parent)
    : ScreenState(parent), ui(&ui), printDialog(&printDialog) {}

void ZReportPageState::wire(AppServices &services) {
    ui = &services.ui();
    printDialog = &services.printDialog();
}

void ZReportPageState::setSummary(const QVariantMap &summary) {
    values = summary;
    summaryTexts = ZReportSummary::fromJson(JsonVariant::fromMap(summary));
    emit changed();
}

QVariantList ZReportPageState::rows() const {
    const auto row = [](const QString &label, const QString &value, bool strong = false,
                        const QString &tone = QString(), bool dividerBefore = false) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("strong"), strong},
                           {QStringLiteral("tone"), tone},
                           {QStringLiteral("dividerBefore"), dividerBefore}};
    };
    const ZReportSummary &s = summaryTexts;
    return {row(QStringLiteral("Dibuka"), s.openedAt),
            row(QStringLiteral("Ditutup"), s.closedAt),
            row(QStringLiteral("Modal Awal"), s.openingBalance, false, {}, true),
            row(QStringLiteral("Penjualan Tunai"), s.cashSales),
            row(QStringLiteral("Penjualan Non-Tunai"), s.nonCashSales),
            row(QStringLiteral("Jumlah Transaksi"), s.transactionCount),
            row(QStringLiteral("Uang Seharusnya"), s.expectedCash, true, {}, true),
            row(QStringLiteral("Uang Fisik"), s.closingBalance, true),
            row(QStringLiteral("Selisih"), s.difference, true,
                s.differenceIsZero ? QStringLiteral("success") : QStringLiteral("danger"))};
}

QCoro::Task<> ZReportPageState::printReport() {
    if (printing || !printDialog)
        co_return;
    QPointer<ZReportPageState> self(this);
    printing = true;
    emit changed();
    const QString name = QStringLiteral("ZReport_") + QString::number(QDateTime::currentMSecsSinceEpoch());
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
