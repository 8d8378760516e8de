/*
 * Keeps the customer of a sale and the points redeemed for it in step across three objects. The
 * record is held by CustomerFlow, the id, name, redeemed points and base discount go to
 * CheckoutFlow, and the resulting discount goes to CartService. The dialogs end in choose(), which
 * closes a running redemption before select() swaps the record. After an awaited call, a QPointer
 * tells whether the flow still exists before its members are touched.
 */
#include "pages/customer_flow.h"

#include "core/util/json_readers.h"
#include "dialogs/customer_controllers.h"
#include "pages/checkout_flow.h"
#include "platform/ui.h"
#include "services/api/api_service.h"
#include "services/cart_service.h"

#include <QPointer>
#include <cmath>

namespace {
using Json = nlohmann::ordered_json;
}

CustomerFlow::CustomerFlow(ApiService &api, CartService &cart, Ui &ui, CheckoutFlow &checkout, QObject *parent)
    : QObject(parent), api(api), cart(cart), ui(ui), checkout(checkout) {
    connect(&checkout, &CheckoutFlow::saleFinished, this, [this] {
        customer = Json();
        emit changed();
    });
}

QString CustomerFlow::bannerText() const { return hasCustomer() ? CustomerRecord::nameAndPoints(customer) : QString(); }

// With a cart discount of 7000 and 20 points redeemed at 100 each, the base is 7000 - 2000 = 5000.
// A cart discount smaller than the points' part gives 0, not a negative base.
double CustomerFlow::baseDiscount() const {
    return std::max(0.0, cart.discount() - double(checkout.redeemedPoints) * value);
}

QCoro::Task<> CustomerFlow::loadPointValue() {
    QPointer<CustomerFlow> self(this);
    const Json info = co_await api.getStoreInfo();
    if (!self)
        co_return;
    const Json *data = JsonRead::member(info, "data");
    if (!JsonRead::isTrue(info, "success") || !data || !data->is_object())
        co_return;
    // Only a number above 0 replaces the current value, so showRedeemPointsDialog() can divide by
    // it.
    const std::optional<double> read = JsonRead::real(*data, "point_value");
    if (read && *read > 0)
        value = *read;
}

void CustomerFlow::clearRedeem() {
    if (checkout.redeemedPoints > 0) {
        // baseDiscount() subtracts the points still recorded in the checkout, so it has to be read
        // before the redemption ends.
        cart.setDiscount(baseDiscount());
        checkout.endRedemption();
        emit changed();
    }
}

// The record is assigned first because hasCustomer() looks at it; a null record therefore clears
// the id and the name too.
void CustomerFlow::select(Json record) {
    customer = std::move(record);
    checkout.customerId = hasCustomer() ? CustomerRecord::serverId(customer) : std::nullopt;
    checkout.customerName = hasCustomer() ? JsonRead::textOr(customer, "name", QString()) : QString();
    emit changed();
}

void CustomerFlow::unselect() { choose(Json()); }

void CustomerFlow::choose(Json record) {
    clearRedeem();
    select(std::move(record));
}

QCoro::Task<> CustomerFlow::showCustomerDialog() {
    QPointer<CustomerFlow> self(this);
    CustomerPickerController picker(api, hasCustomer());
    const auto answer = co_await ui.askLive(DialogKind::CustomerPicker, &picker);
    if (!self || !answer)
        co_return;
    const QVariantMap chosen = answer->toMap();
    const QString action = chosen.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("choose")) {
        choose(picker.customerAt(chosen.value(QStringLiteral("row")).toInt()));
    } else if (action == QLatin1String("clear")) {
        unselect();
    } else if (action == QLatin1String("add")) {
        co_await showAddCustomerDialog();
    }
}

QCoro::Task<> CustomerFlow::showAddCustomerDialog() {
    QPointer<CustomerFlow> self(this);
    AddCustomerController form(api);
    const auto answer = co_await ui.askLive(DialogKind::AddCustomer, &form);
    if (!self || !answer || form.created().is_null())
        co_return;
    choose(form.created());
}

QCoro::Task<> CustomerFlow::showRedeemPointsDialog() {
    if (!hasCustomer()) {
        ui.showSnack(QStringLiteral("Pilih pelanggan dulu."), SnackKind::Error);
        co_return;
    }
    const qint64 points = CustomerRecord::points(customer);
    if (points <= 0) {
        ui.showSnack(QStringLiteral("Pelanggan ini belum punya poin."), SnackKind::Error);
        co_return;
    }
    const double base = baseDiscount();
    // Rounds down so that the points never exceed what is left to pay: subtotal 25000, base 5000
    // and value 150 give 20000 / 150 = 133.3, so 133, or 120 if the customer has only 120 points.
    const qint64 maximum = std::min<qint64>(points, qint64(std::floor((cart.subtotalAmount() - base) / value)));
    if (maximum <= 0) {
        ui.showSnack(QStringLiteral("Poin tidak bisa ditukar untuk transaksi ini."), SnackKind::Error);
        co_return;
    }
    QPointer<CustomerFlow> self(this);
    RedeemPointsController dialog(points, maximum, value, checkout.redeemedPoints);
    const auto answer = co_await ui.askLive(DialogKind::RedeemPoints, &dialog);
    if (!self || !answer)
        co_return;
    const qint64 redeemed = answer->toLongLong();
    // Built on the base, not on the current discount, so a second redemption replaces the first
    // instead of adding to it. An answer of 0 leaves just the base.
    cart.setDiscount(base + double(redeemed) * value);
    checkout.redeemedPoints = redeemed;
    checkout.baseDiscount = base;
    emit changed();
}
