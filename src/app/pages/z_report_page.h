#pragma once

#include "core/view_state.h"
#include "models/z_report_rows_model.h"
#include "models/z_report_summary.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PrintDialog;
class Ui;

/// The Z-report of the cash session just closed, as the server summed it up: shown as a card and printed
/// as an 80 mm PDF through the system print dialog. It makes no request of its own.
class ZReportPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY changed)
    Q_PROPERTY(ZReportRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool printing READ isPrinting NOTIFY changed)
public:
    struct Deps {
        Ui &ui;
        PrintDialog &printDialog;
    };

    /// For QML, which sets `services`.
    explicit ZReportPageState(QObject *parent = nullptr);
    ZReportPageState(Ui &ui, PrintDialog &printDialog, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    /// The screen's arguments as navigation carries them (ZReportSummary::asScreenArguments).
    [[nodiscard]] QVariantMap arguments() const { return summaryTexts.asScreenArguments(); }
    void setArguments(const QVariantMap &arguments);
    void setSummary(const ZReportSummary &summary);
    /// The report's rows in order.
    [[nodiscard]] ZReportRowsModel *rows() { return &rowModel; }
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

    Ui *ui = nullptr;
    PrintDialog *printDialog = nullptr;
    ZReportSummary summaryTexts = ZReportSummary::fromJson(nlohmann::ordered_json::object());
    ZReportRowsModel rowModel;
    bool printing = false;
};
