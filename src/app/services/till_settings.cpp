/*
 * Maps each value the till remembers to one key of the preference store and back. Getters keep no
 * copy; they read the store and put a default in place of an absent value. Setters with a signal
 * go through changeThrough, which compares the getter's answer before and after the write, so
 * signals follow what callers can see and not what was written. Where a setter also calls sync()
 * on the store, it does so inside the write step, before the signal goes out.
 */
#include "services/till_settings.h"

// Past 400 lines with its header on purpose: one getter, setter and signal for each stored value, and every
// key and stored form in one place; split, the keys would be scattered over the till again.

#include "core/util/json_readers.h"
#include "services/preference_keys.h"
#include "services/preferences.h"

namespace {
// Reading compares only with this form, so "lan", an unknown text and an absent value all mean the
// LAN printer.
const QString systemConnection = QStringLiteral("system");
const QString lanConnection = QStringLiteral("lan");

QString key(const char *name) { return QString::fromLatin1(name); }
} // namespace

TillSettings::TillSettings(Preferences &store, QObject *parent) : QObject(parent), store(store) {}

template <typename Read, typename Write>
void TillSettings::changeThrough(Read read, Write write, void (TillSettings::*signal)()) {
    // Both reads go through the getter, so defaults count as answers: storing port 9100 when no
    // port is stored changes the store, but the getter said 9100 before and after, and no signal
    // goes out.
    const auto before = read();
    write();
    if (read() != before)
        emit(this->*signal)();
}

// --- the store server ---

QString TillSettings::defaultBaseUrl() { return QStringLiteral(KASIR_DEFAULT_SERVER_URL); }

QString TillSettings::baseUrl() const {
    return store.getString(key(PrefKeys::baseUrl)).value_or(defaultBaseUrl());
}

// Tells a stored address from the default, which baseUrl() cannot do when the two are equal.
bool TillSettings::hasBaseUrl() const { return store.contains(key(PrefKeys::baseUrl)); }

void TillSettings::setBaseUrl(const QString &address) {
    // The signal follows baseUrl(), not hasBaseUrl(): storing the default address for the first
    // time makes hasBaseUrl() true without a signal.
    changeThrough([this] { return baseUrl(); },
                  [&] {
                      store.setString(key(PrefKeys::baseUrl), address);
                      store.sync();
                  },
                  &TillSettings::baseUrlChanged);
}

std::optional<qint64> TillSettings::storeId() const {
    const auto stored = store.getString(key(PrefKeys::storeId));
    if (!stored)
        return std::nullopt;
    // Text that does not parse, and numbers of 0 or less, read the same as no id at all. A stored
    // "42" gives 42, while "0" and "-3" give none, so callers need not check the range again.
    const auto id = JsonRead::parseInteger(*stored);
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

void TillSettings::setStoreId(std::optional<qint64> id) {
    changeThrough([this] { return storeId(); },
                  [&] {
                      // None, 0 and negative ids all take the removing branch. When no id was
                      // stored either, the getter answers none both times and listeners hear
                      // nothing.
                      if (id && *id > 0)
                          store.setString(key(PrefKeys::storeId), QString::number(*id));
                      else
                          store.remove(key(PrefKeys::storeId));
                  },
                  &TillSettings::storeIdChanged);
}

std::optional<QString> TillSettings::storeDetails() const { return store.getString(key(PrefKeys::storeDetails)); }

void TillSettings::setStoreDetails(const QString &json) {
    changeThrough([this] { return storeDetails(); },
                  [&] {
                      store.setString(key(PrefKeys::storeDetails), json);
                      store.sync();
                  },
                  &TillSettings::storeDetailsChanged);
}

void TillSettings::forgetStore() {
    // The id goes first: a slot called directly by storeIdChanged still finds the old details in
    // the store. Each of the two signals fires only if its own value was there.
    setStoreId(std::nullopt);
    changeThrough([this] { return storeDetails(); }, [&] { store.remove(key(PrefKeys::storeDetails)); },
                  &TillSettings::storeDetailsChanged);
}

bool TillSettings::termsAccepted() const { return store.getBool(key(PrefKeys::termsAccepted)).value_or(false); }

void TillSettings::setTermsAccepted(bool accepted) {
    changeThrough([this] { return termsAccepted(); },
                  [&] {
                      store.setBool(key(PrefKeys::termsAccepted), accepted);
                      store.sync();
                  },
                  &TillSettings::termsAcceptedChanged);
}

QString TillSettings::deviceName() const { return store.getString(key(PrefKeys::deviceName)).value_or(QString()); }

void TillSettings::setDeviceName(const QString &name) {
    changeThrough([this] { return deviceName(); },
                  [&] {
                      store.setString(key(PrefKeys::deviceName), name);
                      store.sync();
                  },
                  &TillSettings::deviceNameChanged);
}

std::optional<QString> TillSettings::legacyAuthToken() const {
    return store.getString(key(PrefKeys::legacyAuthToken));
}

// Works on the store directly, as this value has no signal to send. The sync() follows the removal
// so that the plain-text token does not wait for a later write to leave the disk.
void TillSettings::forgetLegacyAuthToken() {
    store.remove(key(PrefKeys::legacyAuthToken));
    store.sync();
}

// --- the screens ---

QString TillSettings::themeMode() const { return store.getString(key(PrefKeys::themeMode)).value_or(QString()); }

void TillSettings::setThemeMode(const QString &name) {
    changeThrough([this] { return themeMode(); }, [&] { store.setString(key(PrefKeys::themeMode), name); },
                  &TillSettings::themeModeChanged);
}

QString TillSettings::cashierName() const { return store.getString(key(PrefKeys::cashierName)).value_or(QString()); }

void TillSettings::setCashierName(const QString &name) {
    changeThrough([this] { return cashierName(); }, [&] { store.setString(key(PrefKeys::cashierName), name); },
                  &TillSettings::cashierNameChanged);
}

// Absent means shown, so the checklist appears on a new till until it is turned off.
bool TillSettings::setupChecklistShown() const {
    return store.getBool(key(PrefKeys::showSetupChecklist)).value_or(true);
}

void TillSettings::setSetupChecklistShown(bool shown) {
    changeThrough([this] { return setupChecklistShown(); },
                  [&] { store.setBool(key(PrefKeys::showSetupChecklist), shown); },
                  &TillSettings::setupChecklistShownChanged);
}

bool TillSettings::firstSaleDone() const { return store.getBool(key(PrefKeys::hasFirstTransaction)).value_or(false); }

// Calling it again after the first sale writes true once more and emits nothing, so callers need
// not test firstSaleDone() first.
void TillSettings::markFirstSaleDone() {
    changeThrough([this] { return firstSaleDone(); },
                  [&] { store.setBool(key(PrefKeys::hasFirstTransaction), true); },
                  &TillSettings::firstSaleDoneChanged);
}

bool TillSettings::productListView() const { return store.getBool(key(PrefKeys::productViewMode)).value_or(false); }

void TillSettings::setProductListView(bool list) {
    changeThrough([this] { return productListView(); }, [&] { store.setBool(key(PrefKeys::productViewMode), list); },
                  &TillSettings::productListViewChanged);
}

bool TillSettings::bestSellersShown() const { return store.getBool(key(PrefKeys::showBestSellers)).value_or(true); }

void TillSettings::setBestSellersShown(bool shown) {
    changeThrough([this] { return bestSellersShown(); }, [&] { store.setBool(key(PrefKeys::showBestSellers), shown); },
                  &TillSettings::bestSellersShownChanged);
}

// --- the printer ---

TillSettings::PrinterConnection TillSettings::printerConnection() const {
    // An empty optional never equals a string, so a missing value falls to Lan without a check of
    // its own.
    return store.getString(key(PrefKeys::printerConnection)) == systemConnection ? PrinterConnection::System
                                                                                 : PrinterConnection::Lan;
}

void TillSettings::setPrinterConnection(PrinterConnection connection) {
    // Choosing Lan on a till with nothing stored writes "lan" but sends no signal, because the
    // getter already answered Lan.
    changeThrough([this] { return printerConnection(); },
                  [&] {
                      store.setString(key(PrefKeys::printerConnection),
                                      connection == PrinterConnection::System ? systemConnection : lanConnection);
                  },
                  &TillSettings::printerConnectionChanged);
}

// WindowsPrinterService reads and writes the host, port and setup-skipped values under these same
// keys, directly in its own Preferences reference. Its writes do not pass through changeThrough,
// so they send none of the signals here.
std::optional<QString> TillSettings::printerHost() const { return store.getString(key(PrefKeys::printerHost)); }

void TillSettings::setPrinterHost(const QString &host) {
    changeThrough([this] { return printerHost(); }, [&] { store.setString(key(PrefKeys::printerHost), host); },
                  &TillSettings::printerHostChanged);
}

// The number is returned as stored, with no range check; WindowsPrinterService::open() is where a
// port outside 1 to 65535 is refused.
int TillSettings::printerPort() const {
    return store.getInt(key(PrefKeys::printerPort)).value_or(defaultPrinterPort);
}

void TillSettings::setPrinterPort(int port) {
    changeThrough([this] { return printerPort(); }, [&] { store.setInt(key(PrefKeys::printerPort), port); },
                  &TillSettings::printerPortChanged);
}

std::optional<QString> TillSettings::printerQueue() const { return store.getString(key(PrefKeys::printerQueue)); }

void TillSettings::setPrinterQueue(const QString &queue) {
    changeThrough([this] { return printerQueue(); }, [&] { store.setString(key(PrefKeys::printerQueue), queue); },
                  &TillSettings::printerQueueChanged);
}

PaperWidth TillSettings::paperWidth() const {
    // Only the number 80 selects the wide paper. An absent value compares unequal to 80, and any
    // other number, such as 72, also reads as 58 mm.
    return store.getInt(key(PrefKeys::paperWidth)) == 80 ? PaperWidth::Mm80 : PaperWidth::Mm58;
}

void TillSettings::setPaperWidth(PaperWidth paper) {
    changeThrough([this] { return paperWidth(); },
                  [&] { store.setInt(key(PrefKeys::paperWidth), static_cast<int>(paper)); },
                  &TillSettings::paperWidthChanged);
}

bool TillSettings::printerSetupSkipped() const {
    return store.getBool(key(PrefKeys::printerSetupSkipped)).value_or(false);
}

void TillSettings::setPrinterSetupSkipped(bool skipped) {
    changeThrough([this] { return printerSetupSkipped(); },
                  [&] { store.setBool(key(PrefKeys::printerSetupSkipped), skipped); },
                  &TillSettings::printerSetupSkippedChanged);
}

// Absent means on: receipts print by themselves until this is switched off.
bool TillSettings::autoPrint() const { return store.getBool(key(PrefKeys::autoPrintEnabled)).value_or(true); }

void TillSettings::setAutoPrint(bool on) {
    changeThrough([this] { return autoPrint(); }, [&] { store.setBool(key(PrefKeys::autoPrintEnabled), on); },
                  &TillSettings::autoPrintChanged);
}

// --- sounds ---

bool TillSettings::soundEnabled() const { return store.getBool(key(PrefKeys::isSoundEnabled)).value_or(true); }

void TillSettings::setSoundEnabled(bool on) {
    changeThrough([this] { return soundEnabled(); }, [&] { store.setBool(key(PrefKeys::isSoundEnabled), on); },
                  &TillSettings::soundEnabledChanged);
}

// --- the cash session ---

bool TillSettings::cashSessionOpen() const { return store.getBool(key(PrefKeys::cashSessionOpen)).value_or(false); }

std::optional<double> TillSettings::cashSessionOpeningBalance() const {
    return store.getDouble(key(PrefKeys::cashSessionOpening));
}

void TillSettings::rememberCashSessionOpen(std::optional<double> openingBalance) {
    // The flag is written and signalled before the balance, so a slot called directly by
    // cashSessionOpenChanged still reads the earlier balance. Code that needs the new one has to
    // listen to cashSessionOpeningBalanceChanged.
    changeThrough([this] { return cashSessionOpen(); }, [&] { store.setBool(key(PrefKeys::cashSessionOpen), true); },
                  &TillSettings::cashSessionOpenChanged);
    // Without a balance the stored one is left alone. It is forgetCashSession() between two
    // sessions that keeps the balance of the first from being read as that of the second.
    if (openingBalance)
        changeThrough([this] { return cashSessionOpeningBalance(); },
                      [&] { store.setDouble(key(PrefKeys::cashSessionOpening), *openingBalance); },
                      &TillSettings::cashSessionOpeningBalanceChanged);
}

void TillSettings::forgetCashSession() {
    // Removing the flag is enough to close the session, since an absent flag reads as false. The
    // balance is removed rather than set to 0, because 0 would read as a known opening balance.
    changeThrough([this] { return cashSessionOpen(); }, [&] { store.remove(key(PrefKeys::cashSessionOpen)); },
                  &TillSettings::cashSessionOpenChanged);
    changeThrough([this] { return cashSessionOpeningBalance(); },
                  [&] { store.remove(key(PrefKeys::cashSessionOpening)); },
                  &TillSettings::cashSessionOpeningBalanceChanged);
}
