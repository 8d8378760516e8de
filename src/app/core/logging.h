#pragma once

#include <QLoggingCategory>

// The diagnostic log's areas, all in one place so a name is never spelled twice and each area can be
// switched on alone (QT_LOGGING_RULES="kasir.sync.debug=true"). Lines never carry a token, a password or
// a decrypted record.

/// Start-up and the composition root ("kasir.app").
Q_DECLARE_LOGGING_CATEGORY(lcApp)
/// Requests to the store server ("kasir.api").
Q_DECLARE_LOGGING_CATEGORY(lcApi)
/// The local database and its encryption key ("kasir.db").
Q_DECLARE_LOGGING_CATEGORY(lcDb)
/// Sending the queued offline sales ("kasir.sync").
Q_DECLARE_LOGGING_CATEGORY(lcSync)
/// The cart ("kasir.cart").
Q_DECLARE_LOGGING_CATEGORY(lcCart)
/// The catalogue: loading, the product cache, pins ("kasir.catalog").
Q_DECLARE_LOGGING_CATEGORY(lcCatalog)
/// The LAN receipt printer ("kasir.print").
Q_DECLARE_LOGGING_CATEGORY(lcPrint)
/// The Ui port: dialogs, snack messages and navigation ("kasir.ui").
Q_DECLARE_LOGGING_CATEGORY(lcUi)
/// The beep and the sale sound ("kasir.sound").
Q_DECLARE_LOGGING_CATEGORY(lcSound)
/// Steps on the paths a cashier waits on, stamped with the monotonic clock ("kasir.timing"); off unless
/// "kasir.timing.debug=true", which the end-to-end benchmarks switch on to show where the time goes.
Q_DECLARE_LOGGING_CATEGORY(lcTiming)

/// Logs "<step> at <nanoseconds>" on the monotonic clock every process on the machine shares (so a
/// printer or a benchmark in another process can line its own stamps up with it); costs one check when off.
void timingMark(const char *step);
