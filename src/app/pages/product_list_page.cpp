#include "pages/product_list_page.h"

#include "pages/cart_page.h"

#include "core/theme/app_spacing.h"
#include "core/util/json_readers.h"
#include "platform/screen_shortcuts.h"
#include "flows/cash_session_flow.h"
#include "services/cart_service.h"
#include "services/sale_draft.h"
#include "platform/app_lifecycle.h"
#include "platform/keyboard_input.h"
#include "platform/connectivity.h"
#include "platform/os_services.h"
#include "core/ui.h"
#include "services/api/api_service.h"
#include "services/cash_session_cache.h"
#include "services/preference_keys.h"
#include "services/preferences.h"
#include "services/sync_service.h"
#include "services/receipt_printer.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
using Json = nlohmann::ordered_json;
}

CatalogLayout CatalogLayout::forWindow(qreal windowWidth) {
    CatalogLayout layout;
    layout.wide = windowWidth >= 900;
    if (layout.wide) {
        layout.catalogueWidth = windowWidth - sidePanelWidth;
        const qreal w = layout.catalogueWidth;
        layout.columns = w >= 1240 ? 5 : w >= 860 ? 4 : w >= 620 ? 3 : 2;
        layout.aspectRatio = layout.columns >= 4 ? 0.9 : 0.85;
    } else {
        layout.catalogueWidth = windowWidth;
        layout.columns = AppSpacing::productGridColumns(windowWidth);
        layout.aspectRatio = windowWidth > 600 ? 0.85 : 0.68;
    }
    return layout;
}

CatalogLayout CatalogLayout::skeletonFor(qreal windowWidth) {
    CatalogLayout layout;
    layout.wide = windowWidth >= 900;
    layout.catalogueWidth = layout.wide ? windowWidth - sidePanelWidth : windowWidth;
    layout.columns = AppSpacing::productGridColumns(windowWidth);
    layout.aspectRatio = windowWidth > 600 ? 0.85 : 0.68;
    return layout;
}

ProductListPageState::ProductListPageState(QObject *parent) : ViewState(parent) {
    quitApplication = [] { QCoreApplication::quit(); };
}

ProductListPageState::ProductListPageState(const Deps &deps, QObject *parent) : ProductListPageState(parent) {
    build(deps);
}

ProductListPageState::~ProductListPageState() = default;


void ProductListPageState::build(const Deps &given) {
    deps = std::make_unique<Deps>(given);
    catalogPart = std::make_unique<ProductCatalog>(deps->api, deps->db, deps->cart, deps->draft, deps->prefs,
                                                   deps->ui);
    connect(catalogPart.get(), &ProductCatalog::focusSearchRequested, this, &ProductListPageState::focusSearchRequested);
    sessionFlow = std::make_unique<CashSessionFlow>(
        CashSessionFlow::Deps{deps->api, deps->cashSession, deps->sync, deps->connectivity, deps->ui});
    shortcuts = std::make_unique<ScreenShortcuts>(deps->keyboard, deps->ui, Screen::Products);
    shortcuts->onF1 = [this] { emit focusSearchRequested(); };
    shortcuts->onF5 = [this] { catalogPart->reload(); };
    // A hand scanner's code goes where a code typed into the search field goes, wherever the focus is.
    shortcuts->onScannedCode = [this](const QString &code) { (void)catalogPart->handleBarcodeSubmit(code); };
    connect(&deps->cart, &CartService::changed, this, &ProductListPageState::cartChanged);
    connect(&heartbeatTimer, &QTimer::timeout, this, [this] { (void)sendHeartbeat(); });
    emit wired();
}

int ProductListPageState::cartItemCount() const {
    return deps ? deps->cart.totalItems() : 0;
}

void ProductListPageState::start() {
    if (started || !deps)
        return;
    started = true;
    (void)initPage();
    checkConnectivity();
    connect(&deps->connectivity, &Connectivity::changed, this, [this](const QList<Connectivity::Kind> &kinds) {
        // The monitor repeats equal states; setOnline ignores them.
        catalogPart->setOnline(Connectivity::isConnected(kinds));
    });
    connect(&deps->lifecycle, &AppLifecycle::resumed, this, [this] {
        (void)checkSessionOnResume();
        (void)catalogPart->loadProducts();
    });
    heartbeatTimer.setInterval(heartbeatInterval);
    heartbeatTimer.start();
    emit focusSearchRequested();
}

QCoro::Task<> ProductListPageState::initPage() {
    QPointer<ProductListPageState> self(this);
    checklistShown = deps->prefs.getBool(PrefKeys::showSetupChecklist).value_or(true);
    firstSaleDone = deps->prefs.getBool(PrefKeys::hasFirstTransaction).value_or(false);
    name = deps->prefs.getString(PrefKeys::cashierName).value_or(QString());
    steps.setDone(SetupChecklistModel::FirstSale, firstSaleDone);
    catalogPart->readViewPreferences();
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
            deps->prefs.setString(PrefKeys::cashierName, fresh);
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

QCoro::Task<> ProductListPageState::sendHeartbeat() {
    if (heartbeatBusy || expiryHandled)
        co_return;
    QPointer<ProductListPageState> self(this);
    heartbeatBusy = true;
    const auto alive = co_await deps->api.heartbeat();
    if (!self)
        co_return;
    heartbeatBusy = false;
    if (alive.has_value() && !*alive)
        co_await handleSessionExpired();
}

QCoro::Task<> ProductListPageState::handleSessionExpired() {
    if (expiryHandled)
        co_return;
    QPointer<ProductListPageState> self(this);
    expiryHandled = true;
    heartbeatTimer.stop();
    co_await deps->api.logout();
    if (!self)
        co_return;
    // The cashier did not sign out: say why the sign-in card is back.
    deps->ui.showSnack(QStringLiteral("Sesi login berakhir. Silakan login ulang."), SnackKind::Error);
    deps->ui.clearAndOpen(Screen::Login);
}

QCoro::Task<> ProductListPageState::checkSessionOnResume() {
    if (expiryHandled)
        co_return;
    QPointer<ProductListPageState> self(this);
    const auto alive = co_await deps->api.checkSession();
    if (!self)
        co_return;
    if (alive.has_value() && !*alive)
        co_await handleSessionExpired();
}

QCoro::Task<> ProductListPageState::handleLogout() {
    QPointer<ProductListPageState> self(this);
    co_await deps->api.logout();
    if (!self)
        co_return;
    deps->ui.replace(Screen::Login);
}

QCoro::Task<> ProductListPageState::loadSetupState() {
    QPointer<ProductListPageState> self(this);
    const Json summary = co_await deps->api.getCashSessionSummary();
    if (!self)
        co_return;
    bool open = false;
    const Json *data = JsonRead::member(summary, "data");
    if (JsonRead::isTrue(summary, "success") && data && data->is_object()) {
        open = !JsonRead::isPresent(*data, "closed_at");
        if (open)
            deps->cashSession.markOpen();
        else
            deps->cashSession.clear();
    } else {
        open = deps->cashSession.isOpen();
    }
    cashSessionOpen = open;
    printerSet = deps->printer.isConfigured();
    steps.setDone(SetupChecklistModel::OpenCashSession, cashSessionOpen);
    steps.setDone(SetupChecklistModel::AddProducts, catalogPart->productCount() > 0);
    steps.setDone(SetupChecklistModel::SetUpPrinter, printerSet);
    steps.setDone(SetupChecklistModel::FirstSale, firstSaleDone);
    if (steps.isComplete() && checklistShown && !checklistFromMenu) {
        checklistShown = false;
        deps->prefs.setBool(PrefKeys::showSetupChecklist, false);
    }
    emit changed();
}

void ProductListPageState::showSetupGuide() {
    checklistShown = true;
    checklistFromMenu = true;
    deps->prefs.setBool(PrefKeys::showSetupChecklist, true);
    emit changed();
    (void)loadSetupState();
}

void ProductListPageState::closeChecklist() {
    checklistShown = false;
    checklistFromMenu = false;
    deps->prefs.setBool(PrefKeys::showSetupChecklist, false);
    emit changed();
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
    if (self && leave && quitApplication)
        quitApplication();
}

void ProductListPageState::menuAction(const QString &value) {
    if (value == QLatin1String("setup_guide"))
        showSetupGuide();
    else if (value == QLatin1String("refresh"))
        catalogPart->reload();
    else if (value == QLatin1String("view"))
        catalogPart->toggleViewMode();
    else if (value == QLatin1String("best_sellers"))
        catalogPart->toggleBestSellers();
    else if (value == QLatin1String("reports"))
        (void)deps->ui.push(Screen::SalesReport);
    else if (value == QLatin1String("history"))
        (void)openAndReload(Screen::SalesHistory);
    else if (value == QLatin1String("settings"))
        (void)openAndReload(Screen::Settings);
    else if (value == QLatin1String("logout"))
        logout();
}

void ProductListPageState::openDashboard(bool asError) {
    QUrl url = deps->dashboardUrl;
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
    if (self && open && *open != cashSessionOpen) {
        cashSessionOpen = *open;
        emit changed();
    }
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
    emit cartChanged();
    emit focusSearchRequested();
    // A checkout may have opened the cash session and made the first sale: the till button and the
    // checklist must not go on offering what is already done.
    firstSaleDone = deps->prefs.getBool(PrefKeys::hasFirstTransaction).value_or(false);
    co_await loadSetupState();
}

QCoro::Task<> ProductListPageState::openAndReload(Screen screen) {
    QPointer<ProductListPageState> self(this);
    co_await deps->ui.push(screen);
    // Reprints, a new printer or another theme: the catalogue shows the shop as it is now.
    if (self)
        co_await catalogPart->loadProducts();
}
