#pragma once

#include "main/screen_state.h"
#include "services/receipt_pdf.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PrintDialog;
class Ui;

/// The Z-report of the cash session just closed, as the server summed it up: shown as a card and printed
/// as an 80 mm PDF through the system print dialog. It makes no request of its own.
class ZReportPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap summary READ summary WRITE setSummary NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool printing READ isPrinting NOTIFY changed)
public:
    /// For QML, which sets `services`.
    explicit ZReportPageState(QObject *parent = nullptr);
    ZReportPageState(Ui &ui, PrintDialog &printDialog, QObject *parent = nullptr);

    /// The server's summary map ("opened_at", "cash_sales", ...); numbers may come as numeric texts.
    [[nodiscard]] QVariantMap summary() const { return values; }
    void setSummary(const QVariantMap &summary);
    /// The report's rows in order, each {"label", "value", "strong", "tone", "dividerBefore"} ("tone": "",
    /// "success" or "danger").
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] const ZReportSummary &report() const { return summaryTexts; }
    [[nodiscard]] bool isPrinting() const { return printing; }

    /// "Cetak": the PDF through the print dialog. Ignored while the dialog is open.
    Q_INVOKABLE void printPdf() { (void)printReport(); }
    /// "Selesai": back to the screen below. Ignored while the dialog is open.
    Q_INVOKABLE void done();

    QCoro::Task<> printReport();

signals:
    void changed();

private:
    void wire(AppServices &services) override;

    Ui *ui = nullptr;
    PrintDialog *printDialog = nullptr;
    QVariantMap values;
    ZReportSummary summaryTexts = ZReportSummary::fromJson(nlohmann::ordered_json::object());
    bool printing = false;
};
