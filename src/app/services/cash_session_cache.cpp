#include "services/cash_session_cache.h"

#include "services/preference_keys.h"
#include "services/preferences.h"

bool CashSessionCache::isOpen() const {
    return prefs.getBool(PrefKeys::cashSessionOpen).value_or(false);
}

void CashSessionCache::markOpen() {
    prefs.setBool(PrefKeys::cashSessionOpen, true);
}

void CashSessionCache::markOpen(double openingBalance) {
    markOpen();
    prefs.setDouble(PrefKeys::cashSessionOpening, openingBalance);
}

void CashSessionCache::clear() {
    prefs.remove(PrefKeys::cashSessionOpen);
    prefs.remove(PrefKeys::cashSessionOpening);
}
