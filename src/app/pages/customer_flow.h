#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <nlohmann/json.hpp>

class ApiService;
class CartService;
class CheckoutFlow;
class Ui;

/// The customer of the sale on the cart screen and the points redeemed as a discount. While points are
/// redeemed the cart discount is the base discount plus points × point value; the sale carries the
/// customer's server id (none for one registered offline), the points and the base discount.
class CustomerFlow : public QObject {
    Q_OBJECT
public:
    CustomerFlow(ApiService &api, CartService &cart, Ui &ui, CheckoutFlow &checkout, QObject *parent = nullptr);

    [[nodiscard]] bool hasCustomer() const { return !customer.is_null(); }
    /// "Budi • 120 poin"
    [[nodiscard]] QString bannerText() const;
    [[nodiscard]] double pointValue() const { return value; }
    /// The cart discount without the points' part, never below 0.
    [[nodiscard]] double baseDiscount() const;

    /// The store's "point_value" when it is above 0; 100 otherwise.
    QCoro::Task<> loadPointValue();
    QCoro::Task<> showCustomerDialog();
    QCoro::Task<> showAddCustomerDialog();
    QCoro::Task<> showRedeemPointsDialog();
    /// Ends a redemption: the discount falls back to the base discount.
    void clearRedeem();
    /// The banner's close button.
    void unselect();
    /// Makes `record` the customer of the sale (null: none), ending a redemption first.
    void choose(nlohmann::ordered_json record);

signals:
    void changed();

private:
    void select(nlohmann::ordered_json record);

    ApiService &api;
    CartService &cart;
    Ui &ui;
    CheckoutFlow &checkout;
    nlohmann::ordered_json customer;
    double value = 100;
};
