/*
 * Defines the logging categories and a monotonic time stamp; kasir.timing starts at info level, so
 * timingMark's debug lines stay off until a logging rule enables them.
 */
#include "core/logging.h"

#include <chrono>

Q_LOGGING_CATEGORY(lcApp, "kasir.app")
Q_LOGGING_CATEGORY(lcApi, "kasir.api")
Q_LOGGING_CATEGORY(lcDb, "kasir.db")
Q_LOGGING_CATEGORY(lcSync, "kasir.sync")
Q_LOGGING_CATEGORY(lcCart, "kasir.cart")
Q_LOGGING_CATEGORY(lcCatalog, "kasir.catalog")
Q_LOGGING_CATEGORY(lcPrint, "kasir.print")
Q_LOGGING_CATEGORY(lcUi, "kasir.ui")
Q_LOGGING_CATEGORY(lcSound, "kasir.sound")
Q_LOGGING_CATEGORY(lcTiming, "kasir.timing", QtInfoMsg)

void timingMark(const char *step) {
    // Leaves before the clock is read when the line would be dropped.
    if (!lcTiming().isDebugEnabled())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    qCDebug(lcTiming, "%s at %lld ns", step,
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}
