#pragma once

#include "core/view_state.h"
#include "core/screens.h"
#include "models/setup_checklist_model.h"
#include "pages/catalog_layout.h"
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
class SessionWatch;
class SetupGuide;
class TillSettings;
class SyncService;
class Ui;
class UrlLauncher;
class ReceiptPrinter;

/// The cashier's home screen: the catalogue (ProductCatalog), the setup checklist, the menu, and the watch
/// over the session (SessionWatch) and the connection while it is open.
/// Past 400 lines because the home screen is where most journeys start: each menu entry, checklist step and
/// side-panel button only forwards to the part that does the work.
class ProductListPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProductCatalog *catalog READ catalog NOTIFY wired)
    Q_PROPERTY(SetupChecklistModel *checklist READ checklist NOTIFY wired)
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
        TillSettings &settings;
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
    [[nodiscard]] SetupChecklistModel *checklist() const;
    [[nodiscard]] bool isChecklistShown() const;
    [[nodiscard]] bool isCashSessionOpen() const;
    [[nodiscard]] QString cashierName() const { return name; }
    /// The app bar's first line: the cashier's name, or "Kasir".
    [[nodiscard]] QString cashierTitle() const { return name.isEmpty() ? QStringLiteral("Kasir") : name; }
    [[nodiscard]] int cartItemCount() const;
    [[nodiscard]] SessionWatch &sessionWatch() { return *watch; }

    Q_INVOKABLE static CatalogLayout layoutFor(qreal windowWidth) { return CatalogLayout::forWindow(windowWidth); }
    Q_INVOKABLE static CatalogLayout skeletonLayoutFor(qreal windowWidth) {
        return CatalogLayout::skeletonFor(windowWidth);
    }

    /// The screen has opened: settings and products load, the heartbeat starts, connectivity is followed.
    Q_INVOKABLE void start();
    /// Settings, products, setup state and profile, in this order.
    QCoro::Task<> initPage();
    void checkConnectivity();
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
    /// The entries of the app bar's menu.
    enum class MenuAction { SetupGuide, Refresh, ToggleView, ToggleBestSellers, Reports, History, Settings, Logout };
    Q_ENUM(MenuAction)
    Q_INVOKABLE void menuAction(ProductListPageState::MenuAction action);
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
    std::unique_ptr<SessionWatch> watch;
    std::unique_ptr<SetupGuide> guide;
    bool started = false;
    QString name;
    qreal lastScrollOffset = 0;
};
