#pragma once

#include "core/view_state.h"
#include "core/screens.h"
#include "models/setup_checklist_model.h"
#include "pages/product_catalog.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>

class ApiService;
class AppLifecycle;
class CartService;
class SaleDraft;
class CashSessionFlow;
class CashSessionCache;
class Connectivity;
class KeyboardInput;
class LocalDbService;
class ScreenShortcuts;
class Preferences;
class SyncService;
class Ui;
class UrlLauncher;
class ReceiptPrinter;

/// Sizes of the catalogue screen for a window width: wide windows keep the cart panel beside the catalogue,
/// narrow ones get a bottom navigation bar.
struct CatalogLayout {
    Q_GADGET
    QML_VALUE_TYPE(catalogLayout)
    Q_PROPERTY(bool wide MEMBER wide)
    Q_PROPERTY(qreal catalogueWidth MEMBER catalogueWidth)
    Q_PROPERTY(int columns MEMBER columns)
    Q_PROPERTY(qreal aspectRatio MEMBER aspectRatio)
public:
    bool wide = false;
    qreal catalogueWidth = 0;
    int columns = 2;
    qreal aspectRatio = 0.68;

    static constexpr qreal sidePanelWidth = 360;
    [[nodiscard]] static CatalogLayout forWindow(qreal windowWidth);
    /// The loading skeleton always uses the narrow grid, also on a wide window.
    [[nodiscard]] static CatalogLayout skeletonFor(qreal windowWidth);
};

/// The cashier's home screen: the catalogue (ProductCatalog), the setup checklist, and the watch over the
/// session and the connection while it is open: a heartbeat every minute, a session check on returning to the
/// foreground, a single sign-out when the session has expired.
class ProductListPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProductCatalog *catalog READ catalog NOTIFY wired)
    Q_PROPERTY(SetupChecklistModel *checklist READ checklist CONSTANT)
    Q_PROPERTY(bool checklistShown READ isChecklistShown NOTIFY changed)
    Q_PROPERTY(bool cashSessionOpen READ isCashSessionOpen NOTIFY changed)
    Q_PROPERTY(QString cashierName READ cashierName NOTIFY changed)
    Q_PROPERTY(QString cashierTitle READ cashierTitle NOTIFY changed)
    Q_PROPERTY(int cartItemCount READ cartItemCount NOTIFY cartChanged)
public:
    struct Deps {
        ApiService &api;
        LocalDbService &db;
        CartService &cart;
        SaleDraft &draft;
        Preferences &prefs;
        Connectivity &connectivity;
        Ui &ui;
        ReceiptPrinter &printer;
        CashSessionCache &cashSession;
        SyncService &sync;
        UrlLauncher &launcher;
        AppLifecycle &lifecycle;
        KeyboardInput &keyboard;
        QUrl dashboardUrl;
    };

    /// For QML, which sets `services`.
    explicit ProductListPageState(QObject *parent = nullptr);
    explicit ProductListPageState(const Deps &deps, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);
    ~ProductListPageState() override;

    [[nodiscard]] ProductCatalog *catalog() const { return catalogPart.get(); }
    [[nodiscard]] SetupChecklistModel *checklist() { return &steps; }
    [[nodiscard]] bool isChecklistShown() const { return checklistShown; }
    [[nodiscard]] bool isCashSessionOpen() const { return cashSessionOpen; }
    [[nodiscard]] QString cashierName() const { return name; }
    /// The app bar's first line: the cashier's name, or "Kasir".
    [[nodiscard]] QString cashierTitle() const { return name.isEmpty() ? QStringLiteral("Kasir") : name; }
    [[nodiscard]] int cartItemCount() const;
    [[nodiscard]] bool isExpiryHandled() const { return expiryHandled; }
    [[nodiscard]] bool isHeartbeatRunning() const { return heartbeatTimer.isActive(); }

    Q_INVOKABLE static CatalogLayout layoutFor(qreal windowWidth) { return CatalogLayout::forWindow(windowWidth); }
    Q_INVOKABLE static CatalogLayout skeletonLayoutFor(qreal windowWidth) {
        return CatalogLayout::skeletonFor(windowWidth);
    }

    /// The screen has opened: settings and products load, the heartbeat starts, connectivity is followed.
    Q_INVOKABLE void start();
    /// Settings, products, setup state and profile, in this order.
    QCoro::Task<> initPage();
    void checkConnectivity();
    QCoro::Task<> sendHeartbeat();
    QCoro::Task<> handleSessionExpired();
    QCoro::Task<> checkSessionOnResume();
    QCoro::Task<> handleLogout();
    Q_INVOKABLE void logout() { (void)handleLogout(); }
    QCoro::Task<> loadSetupState();
    Q_INVOKABLE void showSetupGuide();
    Q_INVOKABLE void closeChecklist();
    /// A checklist row was tapped.
    Q_INVOKABLE void runChecklistStep(int step);
    /// The product grid or list scrolled to `offset`.
    Q_INVOKABLE void handleProductScroll(qreal offset);
    /// The back action: asks before closing the application.
    Q_INVOKABLE void requestExit();
    /// A menu entry by its value ("setup_guide", "refresh", "view", "best_sellers", "reports", "history",
    /// "settings", "logout").
    Q_INVOKABLE void menuAction(const QString &value);
    Q_INVOKABLE void openDashboard(bool asError = false);
    Q_INVOKABLE void openCashSessionDialog();
    Q_INVOKABLE void openScanner();
    Q_INVOKABLE void openCart(bool cartOnly = false);
    /// The side panel's buttons: clearing at once, and minus (a line of 1 goes) and plus on a line. A sale
    /// in flight refuses them.
    Q_INVOKABLE void clearCart();
    Q_INVOKABLE void decreaseLine(int row);
    Q_INVOKABLE void increaseLine(int row);

    /// The heartbeat's period (60 s).
    std::chrono::milliseconds heartbeatInterval{60000};
    /// Ends the application; the default quits the Qt event loop.
    std::function<void()> quitApplication;

signals:
    void wired();
    void changed();
    void cartChanged();
    /// The search field should take the keyboard focus.
    void focusSearchRequested();

private:
    QCoro::Task<> syncQueuedSales();
    QCoro::Task<> cashSessionStep();
    QCoro::Task<> confirmExit();
    QCoro::Task<> runScanner();
    QCoro::Task<> runCashSessionDialog();
    QCoro::Task<> runCart(bool cartOnly);
    QCoro::Task<> printerStep();
    QCoro::Task<> openAndReload(Screen screen);

    std::unique_ptr<Deps> deps;
    std::unique_ptr<ProductCatalog> catalogPart;
    std::unique_ptr<ScreenShortcuts> shortcuts;
    std::unique_ptr<CashSessionFlow> sessionFlow;
    SetupChecklistModel steps;
    QTimer heartbeatTimer;
    bool started = false;
    bool checklistShown = true;
    bool checklistFromMenu = false;
    bool cashSessionOpen = false;
    bool printerSet = false;
    bool firstSaleDone = false;
    QString name;
    bool heartbeatBusy = false;
    bool expiryHandled = false;
    qreal lastScrollOffset = 0;
};
