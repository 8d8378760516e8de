#pragma once

#include "core/ui.h"

#include <QCoro/QCoroTask>

/// What the "Sesi Kasir" dialog was closed with: open the session with this opening balance, or close it
/// with this much cash counted.
struct CashSessionChoice {
    enum class Action { Open, Close };
    Action action = Action::Open;
    double amount = 0;
};

/// The catalogue's "Sesi Kasir" dialog: one amount, then "Buka Kasir" (the opening balance) or "Tutup Kasir"
/// (the cash counted). An empty or unusable amount is answered with a warning and the dialog stays; a sound
/// one closes it with the choice.
class CashSessionController : public DialogController, public AnswersWith<CashSessionChoice> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the catalogue")
public:
    explicit CashSessionController(Ui &ui, QObject *parent = nullptr)
        : DialogController(parent), AnswersWith(this), ui(ui) {}

    Q_INVOKABLE void open(const QString &typed) { (void)choose(CashSessionChoice::Action::Open, typed); }
    Q_INVOKABLE void close(const QString &typed) { (void)choose(CashSessionChoice::Action::Close, typed); }
    QCoro::Task<> choose(CashSessionChoice::Action action, QString typed);

private:
    Ui &ui;
};
