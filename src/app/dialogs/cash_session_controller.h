#pragma once

#include "platform/ui.h"

#include <QCoro/QCoroTask>

/// The catalogue's "Sesi Kasir" dialog: one amount, then "Buka Kasir" (the opening balance) or "Tutup Kasir"
/// (the cash counted). An empty or unusable amount is answered with a warning and the dialog stays; a sound
/// one closes it with {"action": "open" | "close", "amount": ...}.
class CashSessionController : public DialogController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the catalogue")
public:
    explicit CashSessionController(Ui &ui, QObject *parent = nullptr) : DialogController(parent), ui(ui) {}

    Q_INVOKABLE void open(const QString &typed) { (void)choose(QStringLiteral("open"), typed); }
    Q_INVOKABLE void close(const QString &typed) { (void)choose(QStringLiteral("close"), typed); }
    QCoro::Task<> choose(QString action, QString typed);

private:
    Ui &ui;
};
