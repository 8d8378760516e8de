/*
 * Checks a typed opening balance, asks the server to open the session and reports its answer,
 * writing the balance to the cache when the caller wants that.
 */
#include "services/cash_session_opener.h"

#include "core/util/json_readers.h"
#include "core/util/rupiah.h"
#include "services/api/api_service.h"
#include "services/cash_session_cache.h"

std::optional<double> CashSessionOpener::readAmount(const QString &typed) {
    const auto amount = Rupiah::parseTyped(typed);
    if (!amount || *amount <= 0)
        return std::nullopt;
    return amount;
}

QCoro::Task<CashSessionOpener::Opened> CashSessionOpener::open(double amount, Remember remember) {
    // The api and the cache belong to the composition root, which outlives every caller.
    const nlohmann::ordered_json result = co_await api.openCashSession(amount);
    // The cache is written only past this check, so a refused request never marks a session as
    // open.
    if (!JsonRead::isTrue(result, "success"))
        co_return Opened{false, JsonRead::textOr(result, "message", QString())};
    if (remember == Remember::InCache)
        cache.markOpen(amount);
    co_return Opened{true, QString()};
}
