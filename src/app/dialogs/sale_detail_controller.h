#pragma once

#include "core/ui.h"
#include "models/receipt_lines_model.h"

#include <QList>
#include <QString>

/// What the cashier asked of the sale in its sheet.
enum class SaleDetailAction { Reprint, WhatsApp };

/// The sale-detail sheet of the sales history: one sale's invoice, cashier, date, lines and total, and for
/// a sale still queued on the device its state. "Cetak Ulang Struk" answers Reprint, "Kirim WhatsApp"
/// answers WhatsApp.
class SaleDetailController : public DialogController, public AnswersWith<SaleDetailAction> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales history")
    Q_PROPERTY(QString invoice READ invoice CONSTANT)
    Q_PROPERTY(QString cashier READ cashier CONSTANT)
    Q_PROPERTY(QString date READ date CONSTANT)
    Q_PROPERTY(QString total READ total CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(ReceiptLinesModel *lines READ lines CONSTANT)
public:
    /// What the sheet shows, written out as it shows it; an empty invoice, cashier or date shows as "-".
    struct Sale {
        QString invoice;
        QString cashier;
        QString date;
        QString total;  // "Rp 30.000"
        QString status; // a queued sale's state ("Menunggu sinkron"); empty for a sale on the server
        QList<ReceiptLine> lines;
    };

    explicit SaleDetailController(const Sale &sale, QObject *parent = nullptr);

    [[nodiscard]] QString invoice() const { return shown.invoice; }
    [[nodiscard]] QString cashier() const { return shown.cashier; }
    [[nodiscard]] QString date() const { return shown.date; }
    [[nodiscard]] QString total() const { return shown.total; }
    [[nodiscard]] QString status() const { return shown.status; }
    [[nodiscard]] ReceiptLinesModel *lines() { return &lineModel; }

    /// "Cetak Ulang Struk".
    Q_INVOKABLE void reprint() { answerWith(SaleDetailAction::Reprint); }
    /// "Kirim WhatsApp".
    Q_INVOKABLE void sendWhatsApp() { answerWith(SaleDetailAction::WhatsApp); }

private:
    Sale shown;
    ReceiptLinesModel lineModel;
};
