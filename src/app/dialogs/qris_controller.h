#pragma once

#include "core/ui.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <chrono>

class ApiService;

/// How a QRIS payment ended: paid, ended on the server (cancelled or expired), or cancelled here on "Batal".
enum class QrisOutcome { Paid, Ended, Cancelled };

/// The QRIS dialog while the customer pays: the QR image, the total and the invoice, and a status check
/// every 3 seconds. It answers with the outcome; the first one settles it and every later one is ignored. A
/// check still unanswered when the next tick comes is not joined by another.
class QrisController : public DialogController, public AnswersWith<QrisOutcome> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the checkout")
    Q_PROPERTY(QString qrUrl READ qrUrl CONSTANT)
    Q_PROPERTY(QString totalText READ totalText CONSTANT)
    Q_PROPERTY(QString invoiceText READ invoiceText CONSTANT)
public:
    QrisController(ApiService &api, QString invoice, QString qrUrl, double total, QObject *parent = nullptr);

    [[nodiscard]] QString qrUrl() const { return address; }
    /// "Total: Rp 25.000"
    [[nodiscard]] QString totalText() const;
    /// "Invoice: INV-..."
    [[nodiscard]] QString invoiceText() const { return QStringLiteral("Invoice: ") + invoice; }
    [[nodiscard]] bool isFinished() const { return finished; }
    [[nodiscard]] int checksSent() const { return sent; }

    /// The dialog is shown: the checks begin.
    Q_INVOKABLE void start();
    /// "Batal".
    Q_INVOKABLE void cancel();
    /// One tick of the timer.
    QCoro::Task<> checkStatus();

    std::chrono::milliseconds pollInterval{3000};

private:
    void settle(QrisOutcome outcome);

    ApiService &api;
    QString invoice;
    QString address;
    double total;
    QTimer timer;
    bool finished = false;
    bool asking = false;
    int sent = 0;
};
