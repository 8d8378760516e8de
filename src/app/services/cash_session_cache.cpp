/*
 * Passes each call straight on to the settings, which hold the session state; no copy is kept
 * here.
 */
#include "services/cash_session_cache.h"

#include "services/till_settings.h"

bool CashSessionCache::isOpen() const {
    return settings.cashSessionOpen();
}

void CashSessionCache::markOpen() {
    settings.rememberCashSessionOpen();
}

void CashSessionCache::markOpen(double openingBalance) {
    settings.rememberCashSessionOpen(openingBalance);
}

void CashSessionCache::clear() {
    settings.forgetCashSession();
}
