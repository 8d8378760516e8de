/*
 * Connects the cart screen to the services and flows that do its work. build wires the
 * dependencies, the checkout and customer flows and the keyboard shortcuts; start then follows the
 * connection and reads the stored settings. The page and both flows share one cart and one sale
 * draft, and while that draft is in flight the page's own edits are refused. Methods that wait for
 * a dialog or the server check two things afterwards: that the page still exists and, before they
 * change the cart, that no sale has started meanwhile.
 */
#include "pages/cart_page.h"

#include "core/util/json_readers.h"
#include "platform/screen_shortcuts.h"
#include "dialogs/discount_tax_controller.h"
#include "dialogs/held_carts_controller.h"
#include "flows/checkout_flow.h"
#include "flows/customer_flow.h"
#include "platform/connectivity.h"
#include "platform/keyboard_input.h"
#include "platform/os_services.h"
#include "core/ui.h"
#include "platform/on_screen_keyboard.h"
#include "services/api/api_service.h"
#include "services/cart_service.h"
#include "services/sale_draft.h"
#include "services/scan_to_cart.h"
#include "services/sound_service.h"

#include <QInputMethod>
#include <QPointer>

namespace {
using Json = nlohmann::ordered_json;
} // namespace

CartPageState::CartPageState(QObject *parent) : ViewState(parent) {}

CartPageState::CartPageState(const Deps &deps, QObject *parent) : ViewState(parent) { build(deps); }

CartPageState::~CartPageState() {
    // The customer and the points belong to this visit of the cart screen. A sale still in flight keeps
    // them: it finishes with them, or, when it fails, the cart is still theirs.
    if (deps && !deps->draft.isInFlight())
        deps->draft.forgetBuyer();
}


void CartPageState::build(const Deps &given) {
    // Comes first, as the flows and shortcuts below are built from this copy. It holds references,
    // so the services must outlive the page.
    deps = std::make_unique<Deps>(given);
    amounts.setCart(&deps->cart);
    flow = std::make_unique<CheckoutFlow>(CheckoutFlow::Deps{deps->api, deps->cart, deps->draft, deps->cashSession,
                                                             deps->connectivity, deps->sound, deps->haptics,
                                                             deps->ui});
    // The page's own changed signal stands in for those of the flows, as isProcessing, hasCustomer
    // and customerText read straight through to them.
    connect(flow.get(), &CheckoutFlow::processingChanged, this, &CartPageState::changed);
    customerFlow = std::make_unique<CustomerFlow>(deps->api, deps->cart, deps->draft, deps->ui);
    connect(customerFlow.get(), &CustomerFlow::changed, this, &CartPageState::changed);
    shortcuts = std::make_unique<ScreenShortcuts>(deps->keyboard, deps->ui, Screen::Cart);
    // F2 and Enter share one action, and both go through startCheckout like a call from the view.
    shortcuts->onF2 = [this] { startCheckout(); };
    shortcuts->onEnter = [this] { startCheckout(); };
    shortcuts->onF3 = [this] { showDiscountTaxDialog(); };
    // Escape is refused in flight like the back arrow, by close() itself.
    shortcuts->onEscape = [this] { close(); };
    // A hand scanner's code goes to the scan bar's look-up, in both modes and wherever the focus is.
    shortcuts->onScannedCode = [this](const QString &code) { submitScan(code); };
    emit wired();
}

// Null until build has run, so a view bound to it has to cope with a missing cart.
CartService *CartPageState::cart() const { return deps ? &deps->cart : nullptr; }

bool CartPageState::isProcessing() const { return flow && flow->isProcessing(); }

namespace {
const QString cartOnlyKey = QStringLiteral("cartOnly");
} // namespace

// Written and read under the same key by this function and setArguments, so callers need not know
// its name.
QVariantMap CartPageState::arguments(bool cartOnly) { return {{cartOnlyKey, cartOnly}}; }

void CartPageState::setArguments(const QVariantMap &arguments) {
    // Arguments without the key give an invalid QVariant, which reads as false and selects the
    // ordinary mode.
    setCartOnlyMode(arguments.value(cartOnlyKey).toBool());
}

void CartPageState::setCartOnlyMode(bool on) {
    if (cartOnly == on)
        return;
    cartOnly = on;
    emit cartOnlyModeChanged();
}

void CartPageState::start() {
    // Runs once per page: a second call would connect the connectivity signal again and load the
    // point value twice. A call before build leaves started unset, so a later one still works.
    if (started || !deps)
        return;
    started = true;
    // The signal reports only changes, so the present state has to be read here as well.
    setOnline(Connectivity::isConnected(deps->connectivity.current()));
    connect(&deps->connectivity, &Connectivity::changed, this,
            [this](const QList<Connectivity::Kind> &kinds) { setOnline(Connectivity::isConnected(kinds)); });
    // A local copy that the view reads; toggleSound keeps it in step with the service.
    sound = deps->sound.isSoundEnabled();
    emit changed();
    (void)customerFlow->loadPointValue();
    if (cartOnly)
        emit scanFieldReset();
}

void CartPageState::setOnline(bool value) {
    // A change between two kinds of connection leaves the value true and emits nothing.
    if (online == value)
        return;
    online = value;
    emit changed();
}

// True means the caller must stop. The ui goes along so that the refusal can be shown, which is
// why callers test it after the conditions that end silently.
bool CartPageState::refusedInFlight() const { return deps && deps->draft.refuseWhileInFlight(deps->ui); }

QCoro::Task<> CartPageState::lookUpCode(QString text) {
    const QString code = text.trimmed();
    // An empty code or a second scan during a lookup ends silently; only a real new code gets as
    // far as the in-flight refusal.
    if (!deps || code.isEmpty() || scanLookup || refusedInFlight())
        co_return;
    // Held until the answer is back. It also keeps runCameraScanner from opening the scanner over
    // a running lookup.
    scanLookup = true;
    emit changed();
    QPointer<CartPageState> self(this);
    ScanToCart path(deps->api, deps->cart, deps->draft);
    const ScanToCart::Result added = co_await path.addByCode(code, ScanToCart::Reading::Lenient);
    if (!self)
        co_return;
    // Released and the field reset before the outcome is examined, so each result leaves the scan
    // bar ready for the next code.
    scanLookup = false;
    emit changed();
    emit scanFieldReset();
    switch (added.outcome) {
    case ScanToCart::Outcome::Added:
        deps->ui.showSnack(added.name + QStringLiteral(" ditambahkan ke keranjang."));
        co_return;
    // The cart can become locked by a sale while the server is answering; the product is then not
    // added and the message says why.
    case ScanToCart::Outcome::Busy:
        deps->ui.showSnack(SaleDraft::inFlightText(), SnackKind::Error);
        co_return;
    case ScanToCart::Outcome::NotFound:
    // The server's own message is preferred, with the fixed text used only when it sent none.
    case ScanToCart::Outcome::SessionExpired:
        deps->ui.showSnack(added.message.isEmpty() ? QStringLiteral("Produk tidak ditemukan") : added.message,
                           SnackKind::Error);
        co_return;
    case ScanToCart::Outcome::NotAProduct:
    case ScanToCart::Outcome::Incomplete:
        deps->ui.showSnack(QStringLiteral("Data produk tidak lengkap."), SnackKind::Error);
        co_return;
    case ScanToCart::Outcome::OutOfStock:
        deps->ui.showSnack(QStringLiteral("Stok \"%1\" habis.").arg(added.name), SnackKind::Error);
        co_return;
    case ScanToCart::Outcome::NotEnoughStock:
        deps->ui.showSnack(QStringLiteral("Stok \"%1\" tidak mencukupi").arg(added.name), SnackKind::Error);
        co_return;
    }
}

QCoro::Task<> CartPageState::runCameraScanner() {
    // Refused during a sale because the scanner adds to this same cart.
    if (!deps || scanLookup || refusedInFlight())
        co_return;
    deps->onScreenKeyboard.hide();
    QPointer<CartPageState> self(this);
    // Resumes when the scanner screen is left, by which time this page may be gone as well.
    co_await deps->ui.push(Screen::BarcodeScanner);
    // Only the cart-only mode asks for its scan field back, as start does.
    if (self && cartOnly)
        emit self->scanFieldReset();
}

void CartPageState::toggleSound() {
    if (!deps)
        return;
    // Worked out from the local copy, then written to the service and the copy together so the two
    // agree.
    const bool enabled = !sound;
    deps->sound.setSoundEnabled(enabled);
    sound = enabled;
    emit changed();
    deps->ui.showSnack(enabled ? QStringLiteral("Suara diaktifkan") : QStringLiteral("Suara dimatikan"),
                       enabled ? SnackKind::Normal : SnackKind::Error);
}

QCoro::Task<> CartPageState::confirmClear() {
    // An empty cart ends here without a question, since there is nothing to clear.
    if (!deps || deps->cart.isEmpty() || refusedInFlight())
        co_return;
    QPointer<CartPageState> self(this);
    const bool sure = co_await deps->ui.confirm(QStringLiteral("Kosongkan Keranjang?"),
                                                QStringLiteral("Semua item akan dihapus."),
                                                QStringLiteral("Hapus Semua"), QStringLiteral("Batal"), true);
    // Asked a second time because a checkout could have begun while the question was open, and
    // clearing would then empty the cart under it.
    if (!self || !sure || refusedInFlight())
        co_return;
    deps->haptics.heavy();
    // The points' part of the discount goes with the lines; the base discount goes with the clear.
    deps->draft.endRedemption();
    deps->cart.clear();
    emit changed();
}

void CartPageState::increase(int row) {
    // Beyond the stock the cart keeps the quantity, and the plus button is already disabled there.
    if (deps && !refusedInFlight())
        (void)deps->cart.increaseLine(row);
}

void CartPageState::decrease(int row) {
    if (!deps || refusedInFlight())
        return;
    // Also guards against a row that no longer exists: without a line nothing is decreased.
    const auto line = deps->cart.lineAt(row);
    // A line of 1 stays: removing it is a deliberate swipe, not one tap too many.
    if (line && line->quantity > 1)
        deps->cart.decreaseLine(row);
}

void CartPageState::chooseUnit(int row, int unitIndex) {
    if (!deps || refusedInFlight())
        return;
    const auto line = deps->cart.lineAt(row);
    if (!line)
        return;
    const QList<CartItem::Unit> units = line->units();
    // The index comes from the view and may be stale, so it is checked against the units the line
    // has now.
    if (unitIndex < 0 || unitIndex >= units.size())
        return;
    const CartItem::Unit &unit = units.at(unitIndex);
    // A unit without an id cannot be sold as such, and choosing the current unit again would
    // change nothing.
    if (!unit.id || unit.id == line->productUnitId)
        return;
    // The base price is passed unchanged next to the new conversion rate, so switching units back
    // and forth does not compound the price.
    deps->cart.updateLineUnit(row, *unit.id, unit.abbreviation, unit.conversionRate, line->basePrice);
}

void CartPageState::removeLine(int row) {
    if (!deps || refusedInFlight())
        return;
    const auto line = deps->cart.lineAt(row);
    // A row that has gone gives neither vibration nor message, so feedback is given only for a
    // line that was there.
    if (!line)
        return;
    deps->haptics.medium();
    deps->cart.removeLine(row);
    deps->ui.showSnack(line->name + QStringLiteral(" dihapus dari keranjang"), SnackKind::Error);
}

// False before build, when there is no customer flow yet; customerText is empty in the same case.
bool CartPageState::hasCustomer() const { return customerFlow && customerFlow->hasCustomer(); }

QString CartPageState::customerText() const { return customerFlow ? customerFlow->bannerText() : QString(); }

void CartPageState::redeemPoints() {
    if (customerFlow)
        (void)customerFlow->showRedeemPointsDialog();
}

void CartPageState::removeCustomer() {
    if (customerFlow)
        customerFlow->unselect();
}

QCoro::Task<> CartPageState::runDiscountTaxDialog() {
    if (!deps || refusedInFlight())
        co_return;
    // Opening the dialog ends a points redemption, also when the dialog is then cancelled.
    deps->draft.endRedemption();
    // Shared ownership: this coroutine keeps the controller alive until the dialog has closed. The
    // controller works on the cart directly, so no answer is read here.
    const auto controller = std::make_shared<DiscountTaxController>(deps->cart);
    co_await deps->ui.askLive(DialogKind::DiscountTax, controller);
}

QCoro::Task<> CartPageState::runHoldDialog() {
    // isProcessing is tested besides the draft, so a checkout that is still under way also keeps
    // the cart in place.
    if (!deps || deps->cart.isEmpty() || refusedInFlight() || isProcessing())
        co_return;
    QPointer<CartPageState> self(this);
    const auto label = co_await deps->ui.askHoldLabel();
    // No label means the dialog was left without an answer, and the cart stays on screen as it
    // was.
    if (!self || !label || refusedInFlight())
        co_return;
    // The customer and the points go aside with the cart; the next customer starts with neither.
    deps->draft.hold(*label);
    deps->ui.showSnack(QStringLiteral("Keranjang disimpan. Siap melayani pelanggan lain."));
}

QCoro::Task<> CartPageState::runHeldCarts() {
    if (!deps || refusedInFlight() || isProcessing())
        co_return;
    QPointer<CartPageState> self(this);
    const auto controller = std::make_shared<HeldCartsController>(deps->cart, deps->ui);
    const auto answer = co_await deps->ui.askLive(DialogKind::HeldCarts, controller);
    // No answer means no cart was chosen.
    if (!self || !answer || refusedInFlight())
        co_return;
    // Read after the dialog has closed, because it works on the same held carts and the list may
    // have changed while it was open.
    const QList<HeldCart> carts = deps->cart.heldCarts();
    const int row = *answer;
    if (row < 0 || row >= carts.size())
        co_return;
    // A copy, so the choice survives the changes to the held list that follow.
    const HeldCart chosen = carts.at(row);
    // An empty cart needs no swap, and the chosen one is opened without a question.
    if (!deps->cart.isEmpty()) {
        // Nothing is thrown away: the cart on screen is held before the chosen one comes back.
        const bool swap = co_await deps->ui.confirm(
            QStringLiteral("Ganti Keranjang?"),
            QStringLiteral("Keranjang saat ini (%1 item) akan disimpan dulu, lalu \"%2\" dibuka kembali.")
                .arg(deps->cart.totalItems())
                .arg(chosen.label),
            QStringLiteral("Simpan & Buka"), QStringLiteral("Batal"));
        if (!self || !swap || refusedInFlight())
            co_return;
        // Held without a label, as the user was asked only whether to swap.
        deps->draft.hold(QString());
    }
    // Looked up anew because holding the current cart can shift the rows. If the chosen cart was
    // at row 0 and another is put before it, it is now at row 1, and the old number would open the
    // wrong one.
    const int now = deps->cart.heldRowOf(chosen);
    // A negative row means the chosen cart is no longer held; it is tested first so that restore
    // never receives it.
    if (now < 0 || !deps->draft.restore(now)) {
        deps->ui.showSnack(QStringLiteral("Keranjang \"%1\" tidak dapat dibuka.").arg(chosen.label), SnackKind::Error);
        co_return;
    }
    deps->ui.showSnack(QStringLiteral("Keranjang \"%1\" dibuka kembali.").arg(chosen.label));
}

void CartPageState::startCheckout() {
    // The flow runs on its own and reports through processingChanged, so the task is not awaited.
    // Before build there is no flow and the call does nothing.
    if (flow)
        (void)flow->showPaymentMethodSheet();
}

void CartPageState::openCustomers() {
    if (customerFlow)
        (void)customerFlow->showCustomerDialog();
}

void CartPageState::close() {
    // Leaving is refused during a sale, so the page stays open until its outcome is known. The
    // scanner shortcut for Escape ends here too.
    if (!deps || refusedInFlight())
        return;
    deps->ui.pop();
}
