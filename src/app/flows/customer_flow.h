#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <nlohmann/json.hpp>

class ApiService;
class CartService;
class SaleDraft;
class Ui;

/// The cart screen's dialogs for the customer of the sale and the points redeemed as a discount. The
/// customer and the points themselves belong to the `SaleDraft`; while points are redeemed the cart discount
/// is the base discount plus points × point value, and the sale carries the customer's server id (none for
/// one registered offline), the points and the base discount.
class CustomerFlow : public QObject {
    Q_OBJECT
public:
    CustomerFlow(ApiService &api, CartService &cart, SaleDraft &draft, Ui &ui, QObject *parent = nullptr);

    [[nodiscard]] bool hasCustomer() const;
    /// "Budi • 120 poin"
    [[nodiscard]] QString bannerText() const;
    [[nodiscard]] double pointValue() const { return value; }

    /// The store's "point_value" when it is above 0; 100 otherwise.
    QCoro::Task<> loadPointValue();
    QCoro::Task<> showCustomerDialog();
    QCoro::Task<> showAddCustomerDialog();
    QCoro::Task<> showRedeemPointsDialog();
    /// The banner's close button.
    void unselect();
    /// Makes `record` the customer of the sale (null: none), ending a redemption first.
    void choose(nlohmann::ordered_json record);

signals:
    void changed();

private:
    /// A sale in flight keeps its customer and points: true (the cashier told) when refused.
    [[nodiscard]] bool refused() const;

    ApiService &api;
    CartService &cart;
    SaleDraft &draft;
    Ui &ui;
    double value = 100;
};
