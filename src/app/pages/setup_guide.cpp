/*
 * Gathers the checklist's step marks from the till settings, the printer, the product count and
 * the cash session, and decides whether the checklist stays on screen. readSettings restores what
 * was stored; load waits for the server, brings the cash session cache into line with a successful
 * answer and falls back on that cache otherwise. Views learn of new values through changed,
 * emitted once the fields are set.
 */
#include "pages/setup_guide.h"

#include "core/util/json_readers.h"
#include "services/api/api_service.h"
#include "services/cash_session_cache.h"
#include "services/till_settings.h"
#include "services/receipt_printer.h"

#include <QPointer>

SetupGuide::SetupGuide(ApiService &api, CashSessionCache &cashSession, ReceiptPrinter &printer, TillSettings &settings,
                       QObject *parent)
    : QObject(parent), api(api), cashSession(cashSession), printer(printer), settings(settings) {}

void SetupGuide::readSettings() {
    shown = settings.setupChecklistShown();
    firstSaleDone = settings.firstSaleDone();
    steps.setDone(SetupChecklistModel::FirstSale, firstSaleDone);
    emit changed();
}

QCoro::Task<> SetupGuide::load(int productCount) {
    // The guide may be destroyed while the request is under way, so no member is touched after the
    // wait before this pointer has been checked.
    QPointer<SetupGuide> self(this);
    const Json summary = co_await api.getCashSessionSummary();
    if (!self)
        co_return;
    bool open = false;
    const Json *data = JsonRead::member(summary, "data");
    if (JsonRead::isTrue(summary, "success") && data && data->is_object()) {
        open = !JsonRead::isPresent(*data, "closed_at");
        if (open)
            cashSession.markOpen();
        else
            cashSession.clear();
    } else {
        open = cashSession.isOpen();
    }
    // A sale made meanwhile (on the cart screen) counts at once.
    firstSaleDone = settings.firstSaleDone();
    cashSessionOpen = open;
    steps.setDone(SetupChecklistModel::OpenCashSession, cashSessionOpen);
    steps.setDone(SetupChecklistModel::AddProducts, productCount > 0);
    steps.setDone(SetupChecklistModel::SetUpPrinter, printer.isConfigured());
    steps.setDone(SetupChecklistModel::FirstSale, firstSaleDone);
    // fromMenu lives in memory only: after showFromMenu a finished checklist stays until close,
    // but a new guide that reads shown as true hides itself at its first load with every step
    // done.
    if (steps.isComplete() && shown && !fromMenu) {
        shown = false;
        settings.setSetupChecklistShown(false);
    }
    emit changed();
}

void SetupGuide::showFromMenu() {
    shown = true;
    fromMenu = true;
    settings.setSetupChecklistShown(true);
    emit changed();
}

void SetupGuide::close() {
    shown = false;
    fromMenu = false;
    settings.setSetupChecklistShown(false);
    emit changed();
}

void SetupGuide::setCashSessionOpen(bool open) {
    if (open == cashSessionOpen)
        return;
    cashSessionOpen = open;
    emit changed();
}
