#pragma once

#include "platform/ui.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <chrono>

class ApiService;

/// The QRIS dialog while the customer pays: the QR image, the total and the invoice, and a status check
/// every 3 seconds. It closes with "paid", with "ended" (cancelled or expired on the server) or, on "Batal",
/// with "cancel"; the first outcome settles it and every later answer is ignored. A check still unanswered
/// when the next tick comes is not joined by another.
class QrisController : public DialogController {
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
    void settle(const QString &outcome);

    ApiService &api;
    QString invoice;
    QString address;
    double total;
    QTimer timer;
    bool finished = false;
    bool asking = false;
    int sent = 0;
};
