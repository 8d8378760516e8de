/*
 * Turns a cart's amounts into texts and flags for views. Nothing is cached: the getters read the
 * cart at each call, and the cart's own change signal is passed on so that bindings read again.
 * With no cart, or after it is destroyed, the QPointer is null and they fall back to zero or
 * false.
 */
#include "widgets/cart_totals.h"

#include "core/util/rupiah.h"
#include "services/cart_service.h"

#include <cmath>

CartTotals::CartTotals(CartService &cart, QObject *parent) : QObject(parent) { setCart(&cart); }

void CartTotals::setCart(CartService *cart) {
    if (source == cart)
        return;
    // Otherwise the old cart would still trigger updates here, and setting it again would connect
    // it twice.
    if (source)
        disconnect(source, nullptr, this, nullptr);
    source = cart;
    if (source)
        connect(source, &CartService::changed, this, &CartTotals::changed);
    emit cartChanged();
    emit changed();
}

bool CartTotals::hasLines() const { return source && !source->isEmpty(); }
int CartTotals::totalItems() const { return source ? source->totalItems() : 0; }
QString CartTotals::subtotalText() const { return Rupiah::format(source ? source->subtotalAmount() : 0); }
bool CartTotals::hasDiscount() const { return source && source->discount() > 0; }
QString CartTotals::discountText() const { return Rupiah::format(source ? source->discount() : 0); }
bool CartTotals::hasTaxRate() const { return source && source->taxPercentage() > 0; }
bool CartTotals::hasTaxAmount() const { return source && source->taxAmount() > 0; }

QString CartTotals::taxLabel() const {
    const double rate = source ? source->taxPercentage() : 0;
    // A rate of 11.5 gives "Pajak (11%)"; NaN or infinity gives 0.
    const double whole = std::isfinite(rate) ? std::trunc(rate) : 0;
    return QStringLiteral("Pajak (%1%)").arg(QString::number(whole, 'f', 0));
}

QString CartTotals::taxText() const { return Rupiah::format(source ? source->taxAmount() : 0); }
QString CartTotals::totalText() const { return Rupiah::format(source ? source->totalAmount() : 0); }
