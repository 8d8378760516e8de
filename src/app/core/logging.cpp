#include "core/logging.h"

Q_LOGGING_CATEGORY(lcApp, "kasir.app")
Q_LOGGING_CATEGORY(lcApi, "kasir.api")
Q_LOGGING_CATEGORY(lcDb, "kasir.db")
Q_LOGGING_CATEGORY(lcSync, "kasir.sync")
Q_LOGGING_CATEGORY(lcCart, "kasir.cart")
Q_LOGGING_CATEGORY(lcCatalog, "kasir.catalog")
Q_LOGGING_CATEGORY(lcPrint, "kasir.print")
Q_LOGGING_CATEGORY(lcUi, "kasir.ui")
Q_LOGGING_CATEGORY(lcSound, "kasir.sound")
