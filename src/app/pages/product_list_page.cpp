/*
 * Connects the catalogue screen to its parts: the products, the session watch, the setup guide,
 * the cash session flow and the keyboard shortcuts. build creates them from the given services;
 * start then loads the data and begins to follow the network state, and does nothing until build
 * has run. Several actions open another screen, wait for it to close and then reload what it may
 * have changed, the products or the setup checklist. Void methods such as openCart only start the
 * coroutine that does this and return at once.
 */
#include "pages/product_list_page.h"

#include "pages/cart_page.h"

#include "core/util/json_readers.h"
#include "platform/screen_shortcuts.h"
#include "flows/cash_session_flow.h"
#include "services/cart_service.h"
#include "services/sale_draft.h"
#include "pages/session_watch.h"
#include "pages/setup_guide.h"
#include "platform/keyboard_input.h"
#include "platform/connectivity.h"
#include "platform/os_services.h"
#include "core/ui.h"
#include "services/api/api_service.h"
#include "services/cash_session_cache.h"
#include "services/till_settings.h"
#include "services/sync_service.h"
#include "services/receipt_printer.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
using Json = nlohmann::ordered_json;
}

ProductListPageState::ProductListPageState(QObject *parent) : ViewState(parent) {
    // Kept as a replaceable function, so confirmExit can be run without ending the process.
    quitApplication = [] { QCoreApplication::quit(); };
}

ProductListPageState::ProductListPageState(const Deps &deps, QObject *parent) : ProductListPageState(parent) {
    build(deps);
}

ProductListPageState::~ProductListPageState() = default;


void ProductListPageState::build(const Deps &given) {
    // The parts below are built from this copy, so it comes first, and the caller's struct need
    // not outlive the call.
    deps = std::make_unique<Deps>(given);
    catalogPart = std::make_unique<ProductCatalog>(deps->api, deps->db, deps->cart, deps->draft, deps->settings,
                                                   deps->ui);
    connect(catalogPart.get(), &ProductCatalog::focusSearchRequested, this, &ProductListPageState::focusSearchRequested);
    watch = std::make_unique<SessionWatch>(deps->api, deps->ui, deps->lifecycle);
    guide = std::make_unique<SetupGuide>(deps->api, deps->cashSession, deps->printer, deps->settings);
    connect(guide.get(), &SetupGuide::changed, this, &ProductListPageState::changed);
    // The watch is the context object of this connection, so the lambda is no longer called once
    // the watch is destroyed. The connection below does the same with the catalogue.
    connect(catalogPart.get(), &ProductCatalog::sessionEnded, watch.get(), [this] { (void)watch->handleSessionEnded(); });
    // Back from elsewhere: the stock may have moved meanwhile.
    connect(watch.get(), &SessionWatch::returned, catalogPart.get(), [this] { (void)catalogPart->loadProducts(); });
    sessionFlow = std::make_unique<CashSessionFlow>(
        CashSessionFlow::Deps{deps->api, deps->cashSession, deps->sync, deps->connectivity, deps->ui});
    shortcuts = std::make_unique<ScreenShortcuts>(deps->keyboard, deps->ui, Screen::Products);
    shortcuts->onF1 = [this] { emit focusSearchRequested(); };
    shortcuts->onF5 = [this] { catalogPart->reload(); };
    // A hand scanner's code goes where a code typed into the search field goes, wherever the focus is.
    shortcuts->onScannedCode = [this](const QString &code) { (void)catalogPart->handleBarcodeSubmit(code); };
    connect(&deps->cart, &CartService::changed, this, &ProductListPageState::cartChanged);
    // Sent last, when all the parts exist. Until then the getters below answer with null, false or
    // 0 instead of reaching into a part that is not there.
    emit wired();
}

SetupChecklistModel *ProductListPageState::checklist() const {
    return guide ? guide->checklist() : nullptr;
}

bool ProductListPageState::isChecklistShown() const {
    return guide && guide->isShown();
}

bool ProductListPageState::isCashSessionOpen() const {
    return guide && guide->isCashSessionOpen();
}

int ProductListPageState::cartItemCount() const {
    return deps ? deps->cart.totalItems() : 0;
}

void ProductListPageState::start() {
    // A second run would connect to the network monitor again and handle each change twice. A call
    // before build leaves `started` false, so a later call still works.
    if (started || !deps)
        return;
    started = true;
    (void)initPage();
    // Takes the state as it is now; the connection below brings only what is reported afterwards.
    checkConnectivity();
    connect(&deps->connectivity, &Connectivity::changed, this, [this](const QList<Connectivity::Kind> &kinds) {
        // The monitor repeats equal states; setOnline ignores them.
        catalogPart->setOnline(Connectivity::isConnected(kinds));
    });
    watch->start(heartbeatInterval);
    emit focusSearchRequested();
}

// The stored settings and cashier name are shown first, so the screen has them before the server
// answers. The products come next because the setup guide is given their count, and loadProducts
// needs the best-seller preference read just before it. The user is asked for last, and an empty
// or failed answer keeps the stored name.
QCoro::Task<> ProductListPageState::initPage() {
    QPointer<ProductListPageState> self(this);
    guide->readSettings();
    name = deps->settings.cashierName();
    catalogPart->readViewSettings();
    emit changed();

    co_await catalogPart->loadProducts();
    if (!self)
        co_return;
    if (catalogPart->lastLoadWasOnline())
        (void)syncQueuedSales();
    co_await loadSetupState();
    if (!self)
        co_return;

    const Json user = co_await deps->api.getCurrentUser();
    if (!self)
        co_return;
    const Json *data = JsonRead::member(user, "data");
    if (JsonRead::isTrue(user, "success") && data && data->is_object()) {
        const QString fresh = JsonRead::textOr(*data, "name", QString());
        if (!fresh.isEmpty()) {
            name = fresh;
            deps->settings.setCashierName(fresh);
            emit changed();
        }
    }
}

QCoro::Task<> ProductListPageState::syncQueuedSales() {
    // A sale queued offline goes out as soon as the catalogue sees the server, not at the next change of
    // the network. The sync service joins overlapping runs, so a sale is still sent once.
    const auto pending = co_await deps->sync.pendingCount();
    if (pending && pending.value() > 0)
        (void)co_await deps->sync.syncPendingSales();
}

void ProductListPageState::checkConnectivity() {
    catalogPart->setOnline(deps->connectivity.isConnected());
}

QCoro::Task<> ProductListPageState::handleLogout() {
    QPointer<ProductListPageState> self(this);
    // The answer is not looked at: the login screen follows even when the server did not confirm
    // the logout.
    co_await deps->api.logout();
    if (!self)
        co_return;
    deps->ui.replace(Screen::Login);
}

QCoro::Task<> ProductListPageState::loadSetupState() {
    // The product count is taken at the moment of the call, so a load of the products has to
    // finish first for the guide to see it.
    co_await guide->load(catalogPart->productCount());
}

void ProductListPageState::showSetupGuide() {
    guide->showFromMenu();
    (void)loadSetupState();
}

void ProductListPageState::closeChecklist() {
    guide->close();
}

void ProductListPageState::runChecklistStep(int step) {
    switch (step) {
    case SetupChecklistModel::OpenCashSession:
        (void)cashSessionStep();
        break;
    case SetupChecklistModel::AddProducts:
        openDashboard(true);
        break;
    case SetupChecklistModel::SetUpPrinter:
        (void)printerStep();
        break;
    default:
        break;
    }
}

QCoro::Task<> ProductListPageState::cashSessionStep() {
    QPointer<ProductListPageState> self(this);
    // The checklist is loaded again however the dialog ended, also when it gave no answer.
    co_await runCashSessionDialog();
    if (self)
        co_await loadSetupState();
}

QCoro::Task<> ProductListPageState::printerStep() {
    QPointer<ProductListPageState> self(this);
    co_await deps->ui.push(Screen::PrinterSetup);
    if (self)
        co_await loadSetupState();
}

// Hides the pinned strip on scrolling down and brings it back on scrolling up, judged by the
// distance since the previous call. From 100 to 110 is +10 and hides it, 110 to 108 is -2 and
// changes nothing, 108 to 100 is -8 and shows it. At 4 or less it is shown whatever the distance.
// The last offset is stored before that early return, so the next distance is measured from there.
void ProductListPageState::handleProductScroll(qreal offset) {
    const qreal previous = lastScrollOffset;
    lastScrollOffset = offset;
    const bool visible = catalogPart->isPinnedStripVisible();
    if (offset <= 4) {
        if (!visible)
            catalogPart->setPinnedStripVisible(true);
        return;
    }
    const qreal delta = offset - previous;
    if (delta > 6 && visible)
        catalogPart->setPinnedStripVisible(false);
    else if (delta < -6 && !visible)
        catalogPart->setPinnedStripVisible(true);
}

void ProductListPageState::requestExit() {
    (void)confirmExit();
}

QCoro::Task<> ProductListPageState::confirmExit() {
    QPointer<ProductListPageState> self(this);
    const bool leave = co_await deps->ui.confirm(QStringLiteral("Keluar Aplikasi?"),
                                                 QStringLiteral("Apakah Anda yakin ingin menutup aplikasi kasir ini?"),
                                                 QStringLiteral("Keluar"), QStringLiteral("Batal"), true);
    // Calling an empty std::function would throw, so an unset one is skipped.
    if (self && leave && quitApplication)
        quitApplication();
}

void ProductListPageState::menuAction(MenuAction action) {
    switch (action) {
    case MenuAction::SetupGuide:
        showSetupGuide();
        break;
    case MenuAction::Refresh:
        catalogPart->reload();
        break;
    case MenuAction::ToggleView:
        catalogPart->toggleViewMode();
        break;
    case MenuAction::ToggleBestSellers:
        catalogPart->toggleBestSellers();
        break;
    // Opened without waiting and without a reload on return, unlike the history and the settings.
    case MenuAction::Reports:
        (void)deps->ui.push(Screen::SalesReport);
        break;
    case MenuAction::History:
        (void)openAndReload(Screen::SalesHistory);
        break;
    case MenuAction::Settings:
        (void)openAndReload(Screen::Settings);
        break;
    case MenuAction::Logout:
        logout();
        break;
    }
}

void ProductListPageState::openDashboard(bool asError) {
    QUrl url = deps->dashboardUrl;
    // The test for a closing slash avoids a double one: both /admin and /admin/ become
    // /admin/products, and an empty path becomes /products. An address that is not valid is not
    // handed to the launcher and gives the same message as a failed opening.
    url.setPath(url.path().endsWith(u'/') ? url.path() + QStringLiteral("products")
                                          : url.path() + QStringLiteral("/products"));
    if (!deps->dashboardUrl.isValid() || !deps->launcher.open(url))
        catalogPart->showSnack(QStringLiteral("Tidak bisa membuka dashboard."), asError);
}

void ProductListPageState::openCashSessionDialog() {
    (void)runCashSessionDialog();
}

QCoro::Task<> ProductListPageState::runCashSessionDialog() {
    QPointer<ProductListPageState> self(this);
    const std::optional<bool> open = co_await sessionFlow->run();
    // No value means the flow reached no answer, and the guide then keeps the state it had.
    if (self && open)
        guide->setCashSessionOpen(*open);
}

void ProductListPageState::openScanner() {
    (void)runScanner();
}

QCoro::Task<> ProductListPageState::runScanner() {
    QPointer<ProductListPageState> self(this);
    co_await deps->ui.push(Screen::BarcodeScanner);
    // The scanner changed the cart; the stock it saw may have moved too.
    if (self)
        co_await catalogPart->loadProducts();
}

void ProductListPageState::openCart(bool cartOnly) {
    (void)runCart(cartOnly);
}

void ProductListPageState::clearCart() {
    // Clearing, decreasing and increasing all ask the draft first, so the cart is not changed from
    // here while a sale is in flight. The redemption is ended along with the cart, so none is left
    // for the next customer.
    if (!deps || deps->draft.refuseWhileInFlight(deps->ui))
        return;
    deps->draft.endRedemption();
    deps->cart.clear();
}

void ProductListPageState::decreaseLine(int row) {
    if (deps && !deps->draft.refuseWhileInFlight(deps->ui))
        deps->cart.decreaseLine(row);
}

void ProductListPageState::increaseLine(int row) {
    if (deps && !deps->draft.refuseWhileInFlight(deps->ui))
        (void)deps->cart.increaseLine(row);
}

QCoro::Task<> ProductListPageState::runCart(bool cartOnly) {
    QPointer<ProductListPageState> self(this);
    const QVariantMap arguments = CartPageState::arguments(cartOnly);
    co_await deps->ui.push(Screen::Cart, arguments);
    if (!self)
        co_return;
    // Sent on return whether or not the cart differs, so the count shown is read again before the
    // slower checklist load begins.
    emit cartChanged();
    emit focusSearchRequested();
    // A checkout may have opened the cash session and made the first sale: the till button and the
    // checklist must not go on offering what is already done.
    co_await loadSetupState();
}

QCoro::Task<> ProductListPageState::openAndReload(Screen screen) {
    QPointer<ProductListPageState> self(this);
    co_await deps->ui.push(screen);
    // Reprints, a new printer or another theme: the catalogue shows the shop as it is now.
    if (self)
        co_await catalogPart->loadProducts();
}
