#include "pages/setup_guide.h"

#include "core/util/json_readers.h"
#include "services/api/api_service.h"
#include "services/cash_session_cache.h"
#include "services/preference_keys.h"
#include "services/preferences.h"
#include "services/receipt_printer.h"

#include <QPointer>

SetupGuide::SetupGuide(ApiService &api, CashSessionCache &cashSession, ReceiptPrinter &printer, Preferences &prefs,
                       QObject *parent)
    : QObject(parent), api(api), cashSession(cashSession), printer(printer), prefs(prefs) {}

void SetupGuide::readPreferences() {
    shown = prefs.getBool(PrefKeys::showSetupChecklist).value_or(true);
    firstSaleDone = prefs.getBool(PrefKeys::hasFirstTransaction).value_or(false);
    steps.setDone(SetupChecklistModel::FirstSale, firstSaleDone);
    emit changed();
}

QCoro::Task<> SetupGuide::load(int productCount) {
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
    firstSaleDone = prefs.getBool(PrefKeys::hasFirstTransaction).value_or(false);
    cashSessionOpen = open;
    steps.setDone(SetupChecklistModel::OpenCashSession, cashSessionOpen);
    steps.setDone(SetupChecklistModel::AddProducts, productCount > 0);
    steps.setDone(SetupChecklistModel::SetUpPrinter, printer.isConfigured());
    steps.setDone(SetupChecklistModel::FirstSale, firstSaleDone);
    if (steps.isComplete() && shown && !fromMenu) {
        shown = false;
        prefs.setBool(PrefKeys::showSetupChecklist, false);
    }
    emit changed();
}

void SetupGuide::showFromMenu() {
    shown = true;
    fromMenu = true;
    prefs.setBool(PrefKeys::showSetupChecklist, true);
    emit changed();
}

void SetupGuide::close() {
    shown = false;
    fromMenu = false;
    prefs.setBool(PrefKeys::showSetupChecklist, false);
    emit changed();
}

void SetupGuide::setCashSessionOpen(bool open) {
    if (open == cashSessionOpen)
        return;
    cashSessionOpen = open;
    emit changed();
}
