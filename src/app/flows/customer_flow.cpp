/*
 * Chooses the customer of the current sale and turns their points into a discount. The choice and
 * the redeemed points live in the `SaleDraft`; this flow runs the dialogs and writes their answers
 * there, and the draft's `buyerChanged` comes back out as `changed`. Changes are refused while a
 * sale is in flight, and tested again after a dialog because one may have started meanwhile.
 */
#include "flows/customer_flow.h"

#include "core/util/json_readers.h"
#include "dialogs/customer_controllers.h"
#include "core/ui.h"
#include "services/api/api_service.h"
#include "services/cart_service.h"
#include "services/sale_draft.h"

#include <QPointer>
#include <cmath>

namespace {
using Json = nlohmann::ordered_json;
}

CustomerFlow::CustomerFlow(ApiService &api, CartService &cart, SaleDraft &draft, Ui &ui, QObject *parent)
    : QObject(parent), api(api), cart(cart), draft(draft), ui(ui) {
    connect(&draft, &SaleDraft::buyerChanged, this, &CustomerFlow::changed);
}

bool CustomerFlow::hasCustomer() const { return draft.hasCustomer(); }

QString CustomerFlow::bannerText() const {
    return hasCustomer() ? CustomerRecord::nameAndPoints(draft.customer()) : QString();
}

bool CustomerFlow::refused() const { return draft.refuseWhileInFlight(ui); }

QCoro::Task<> CustomerFlow::loadPointValue() {
    QPointer<CustomerFlow> self(this);
    const Json info = co_await api.getStoreInfo();
    if (!self)
        co_return;
    const Json *data = JsonRead::member(info, "data");
    if (!JsonRead::isTrue(info, "success") || !data || !data->is_object())
        co_return;
    const std::optional<double> read = JsonRead::real(*data, "point_value");
    // Only a positive value replaces the current one: `showRedeemPointsDialog` divides by it. On a
    // failed or odd answer the earlier value stays.
    if (read && *read > 0)
        value = *read;
}

// A null record stands for no customer, so clearing takes the same guarded path as choosing.
void CustomerFlow::unselect() { choose(Json()); }

void CustomerFlow::choose(Json record) {
    // The guard sits here as well as in the dialogs, since their answers arrive after a wait.
    if (refused())
        return;
    draft.setCustomer(std::move(record));
}

QCoro::Task<> CustomerFlow::showCustomerDialog() {
    if (refused())
        co_return;
    QPointer<CustomerFlow> self(this);
    // Shared and kept until the answer is handled: the answer holds only a row, and the record has
    // to be looked up in this same picker.
    const auto picker = std::make_shared<CustomerPickerController>(api, hasCustomer());
    const auto answer = co_await ui.askLive(DialogKind::CustomerPicker, picker);
    if (!self || !answer)
        co_return;
    switch (answer->action) {
    case CustomerChoice::Action::Choose:
        choose(picker->customerAt(answer->row));
        break;
    case CustomerChoice::Action::Clear:
        unselect();
        break;
    case CustomerChoice::Action::Add:
        co_await showAddCustomerDialog();
        break;
    }
}

QCoro::Task<> CustomerFlow::showAddCustomerDialog() {
    QPointer<CustomerFlow> self(this);
    const auto form = std::make_shared<AddCustomerController>(api);
    const auto answer = co_await ui.askLive(DialogKind::AddCustomer, form);
    // A null record is dropped here; passed to `choose`, it would remove the customer already
    // selected.
    if (!self || !answer || answer->is_null())
        co_return;
    choose(*answer);
}

QCoro::Task<> CustomerFlow::showRedeemPointsDialog() {
    if (refused())
        co_return;
    if (!hasCustomer()) {
        ui.showSnack(QStringLiteral("Pilih pelanggan dulu."), SnackKind::Error);
        co_return;
    }
    const qint64 points = CustomerRecord::points(draft.customer());
    if (points <= 0) {
        ui.showSnack(QStringLiteral("Pelanggan ini belum punya poin."), SnackKind::Error);
        co_return;
    }
    const double base = draft.baseDiscount();
    // The limit is the smaller of the points held and the points that fit in what is left after
    // the base discount, rounded down so the discount cannot exceed it. With 500 points worth 100
    // each, a subtotal of 30,000 and a base discount of 5,000, 25,000 / 100 gives 250. A base
    // discount at or above the subtotal gives zero or less and is turned away below.
    const qint64 maximum = std::min<qint64>(points, qint64(std::floor((cart.subtotalAmount() - base) / value)));
    if (maximum <= 0) {
        ui.showSnack(QStringLiteral("Poin tidak bisa ditukar untuk transaksi ini."), SnackKind::Error);
        co_return;
    }
    QPointer<CustomerFlow> self(this);
    const auto dialog = std::make_shared<RedeemPointsController>(points, maximum, value, draft.redeemedPoints());
    const auto answer = co_await ui.askLive(DialogKind::RedeemPoints, dialog);
    // The order counts: `refused` uses members, so `self` comes first, and a cancelled dialog ends
    // before a refusal can be raised.
    if (!self || !answer || refused())
        co_return;
    draft.redeem(*answer, value);
}
