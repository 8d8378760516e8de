#pragma once

#include "core/view_state.h"
#include "widgets/cart_totals.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <nlohmann/json.hpp>

class OnScreenKeyboard;
class ApiService;
class CartService;
class CashSessionCache;
class CheckoutFlow;
class CustomerFlow;
class Connectivity;
class LocalDbService;
class Haptics;
class KeyboardInput;
class ScreenShortcuts;
class SaleDraft;
class SoundService;
class Ui;

/// The cart screen: the cart's lines with their unit, quantity and removal, the totals, discount and tax,
/// holding a cart and bringing one back, and, in cart-only mode, a scan bar for product codes. A hand
/// scanner's code reaches the same look-up wherever the focus is. F2 and Enter start checkout, F3 opens the
/// discount and tax dialog, Escape closes the screen. While a sale is in flight nothing here changes the
/// cart, the customer or the points, and the screen stays.
/// Past 400 lines because the cart screen has many entry points (keys, the scan bar, line buttons, hold and
/// restore); each only forwards to the cart, the draft or a flow.
class CartPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CartService *cart READ cart NOTIFY wired)
    Q_PROPERTY(CartTotals *totals READ totals CONSTANT)
    Q_PROPERTY(bool cartOnlyMode READ isCartOnlyMode WRITE setCartOnlyMode NOTIFY cartOnlyModeChanged)
    Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY cartOnlyModeChanged)
    Q_PROPERTY(bool processing READ isProcessing NOTIFY changed)
    Q_PROPERTY(bool soundEnabled READ isSoundEnabled NOTIFY changed)
    Q_PROPERTY(bool online READ isOnline NOTIFY changed)
    Q_PROPERTY(bool scanLookup READ isScanLookup NOTIFY changed)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
    Q_PROPERTY(QString customerText READ customerText NOTIFY changed)
public:
    struct Deps {
        ApiService &api;
        CartService &cart;
        SoundService &sound;
        Connectivity &connectivity;
        Haptics &haptics;
        Ui &ui;
        KeyboardInput &keyboard;
        LocalDbService &db;
        CashSessionCache &cashSession;
        SaleDraft &draft;
        OnScreenKeyboard &onScreenKeyboard;
    };

    /// For QML, which sets `services`.
    explicit CartPageState(QObject *parent = nullptr);
    explicit CartPageState(const Deps &deps, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);
    ~CartPageState() override;

    [[nodiscard]] CartService *cart() const;
    [[nodiscard]] CartTotals *totals() { return &amounts; }
    /// The screen's arguments: the cart alone (opened from the side panel's "Keranjang", without the
    /// catalogue beside it) or the whole sale screen.
    [[nodiscard]] static QVariantMap arguments(bool cartOnly);
    [[nodiscard]] QVariantMap arguments() const { return arguments(cartOnly); }
    void setArguments(const QVariantMap &arguments);
    [[nodiscard]] bool isCartOnlyMode() const { return cartOnly; }
    void setCartOnlyMode(bool on);
    [[nodiscard]] bool isProcessing() const;
    [[nodiscard]] bool isSoundEnabled() const { return sound; }
    [[nodiscard]] bool isOnline() const { return online; }
    [[nodiscard]] bool isScanLookup() const { return scanLookup; }
    [[nodiscard]] CheckoutFlow &checkout() const { return *flow; }
    [[nodiscard]] CustomerFlow &customers() const { return *customerFlow; }
    [[nodiscard]] bool hasCustomer() const;
    /// The banner's line: "Budi • 120 poin".
    [[nodiscard]] QString customerText() const;

    /// The screen has been drawn: connectivity and the sound setting are read, and in cart-only mode the
    /// scan field takes the focus.
    Q_INVOKABLE void start();

    /// A code typed into the scan field, or sent by a hand scanner.
    Q_INVOKABLE void submitScan(const QString &text) { (void)lookUpCode(text); }
    QCoro::Task<> lookUpCode(QString text);
    Q_INVOKABLE void openCameraScanner() { (void)runCameraScanner(); }
    QCoro::Task<> runCameraScanner();

    Q_INVOKABLE void toggleSound();
    Q_INVOKABLE void requestClear() { (void)confirmClear(); }
    QCoro::Task<> confirmClear();

    /// The plus and minus of a line, its unit drop-down, and its removal (swipe or bin).
    Q_INVOKABLE void increase(int row);
    Q_INVOKABLE void decrease(int row);
    Q_INVOKABLE void chooseUnit(int row, int unitIndex);
    Q_INVOKABLE void removeLine(int row);

    Q_INVOKABLE void showDiscountTaxDialog() { (void)runDiscountTaxDialog(); }
    QCoro::Task<> runDiscountTaxDialog();
    Q_INVOKABLE void showHoldDialog() { (void)runHoldDialog(); }
    QCoro::Task<> runHoldDialog();
    Q_INVOKABLE void showHeldCarts() { (void)runHeldCarts(); }
    QCoro::Task<> runHeldCarts();

    /// "Checkout", F2 and Enter: refused for an empty cart, else the payment method sheet.
    Q_INVOKABLE void startCheckout();
    /// The app bar's customer button.
    Q_INVOKABLE void openCustomers();
    /// The banner's "Tukar Poin" and close buttons.
    Q_INVOKABLE void redeemPoints();
    Q_INVOKABLE void removeCustomer();
    /// Escape and the back button. The screen's customer and points are forgotten as it closes.
    Q_INVOKABLE void close();

signals:
    void wired();
    void changed();
    void cartOnlyModeChanged();
    /// The scan field should be emptied and take the focus again.
    void scanFieldReset();

private:
    void setOnline(bool value);
    /// A sale in flight changes nothing: true, with the cashier told, when the action is refused.
    [[nodiscard]] bool refusedInFlight() const;

    std::unique_ptr<Deps> deps;
    std::unique_ptr<ScreenShortcuts> shortcuts;
    std::unique_ptr<CheckoutFlow> flow;
    std::unique_ptr<CustomerFlow> customerFlow;
    CartTotals amounts;
    bool started = false;
    bool cartOnly = false;
    bool sound = true;
    bool online = true;
    bool scanLookup = false;
};
