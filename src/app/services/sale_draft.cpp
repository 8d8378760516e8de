#include "services/sale_draft.h"

#include "core/logging.h"
#include "core/util/json_readers.h"
#include "models/customer_record.h"
#include "platform/connectivity.h"
#include "core/ui.h"
#include "services/cart_service.h"
#include "services/local_db_service.h"
#include "services/till_settings.h"

#include <QCoro/QCoroSignal>
#include <QLoggingCategory>
#include <QUuid>
#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(saleLog, "kasir.sale")

// A write to the device's own database ends within moments; a close never waits longer than this.
constexpr std::chrono::milliseconds queueWriteWait{10000};
} // namespace

SaleDraft::SaleDraft(const Deps &deps, QObject *parent) : QObject(parent), deps(deps) {
    // A reference names one content; the moment the content is another (a line, the discount, the customer,
    // an emptied cart), a later checkout of the same lines is the next customer's sale, not a retry.
    connect(&deps.cart, &CartService::changed, this, &SaleDraft::forgetReferenceOfChangedSale);
    connect(this, &SaleDraft::buyerChanged, this, &SaleDraft::forgetReferenceOfChangedSale);
}

SaleDraft::~SaleDraft() = default;

std::optional<qint64> SaleDraft::customerId() const {
    return hasCustomer() ? CustomerRecord::serverId(buyer) : std::nullopt;
}

QString SaleDraft::customerName() const {
    return hasCustomer() ? JsonRead::textOr(buyer, "name", QString()) : QString();
}

void SaleDraft::setCustomer(Json record) {
    endRedemption();
    buyer = std::move(record);
    emit buyerChanged();
}

double SaleDraft::baseDiscount() const { return std::max(0.0, deps.cart.discount() - pointsRupiah); }

void SaleDraft::redeem(qint64 redeemed, double pointValue) {
    const double base = baseDiscount();
    points = std::max<qint64>(0, redeemed);
    pointsRupiah = double(points) * pointValue;
    deps.cart.setDiscount(base + pointsRupiah);
    emit buyerChanged();
}

void SaleDraft::endRedemption() {
    if (points == 0 && pointsRupiah == 0)
        return;
    const double base = baseDiscount();
    points = 0;
    pointsRupiah = 0;
    deps.cart.setDiscount(base);
    emit buyerChanged();
}

void SaleDraft::forgetBuyer() { setCustomer(Json()); }

void SaleDraft::hold(const QString &label) {
    if (deps.cart.isEmpty())
        return;
    // The points stay part of the held discount only together with the customer and the count that pay
    // for them; restoring then gives back the very sale that was put aside.
    deps.cart.holdCart(label, HeldCart::Buyer{buyer, points, pointsRupiah});
    dropBuyer();
}

void SaleDraft::dropBuyer() {
    points = 0;
    pointsRupiah = 0;
    buyer = Json();
    emit buyerChanged();
}

bool SaleDraft::restore(int row) {
    HeldCart::Buyer held;
    if (!deps.cart.restoreHeldCart(row, &held))
        return false;
    buyer = std::move(held.customer);
    points = held.redeemedPoints;
    pointsRupiah = held.pointsDiscount;
    emit buyerChanged();
    return true;
}

ApiService::Sale SaleDraft::currentSale(const QString &method, double amountPaid) const {
    ApiService::Sale sale;
    for (const CartItem &line : deps.cart.items())
        sale.lines.append({line.productId, line.quantity, line.productUnitId, line.conversionRate});
    sale.customerId = customerId();
    sale.paymentMethod = method;
    sale.redeemPoints = points;
    sale.amountPaid = amountPaid;
    sale.discountAmount = points > 0 ? baseDiscount() : deps.cart.discount();
    sale.subtotal = deps.cart.subtotalAmount();
    sale.taxAmount = deps.cart.taxAmount();
    sale.totalAmount = deps.cart.totalAmount();
    return sale;
}

QString SaleDraft::fingerprint(const ApiService::Sale &sale) {
    // The sale without what the cashier may type differently on a retry: the cash handed over.
    ApiService::Sale what = sale;
    what.amountPaid = 0;
    what.clientReferenceId.clear();
    return QString::fromStdString(ApiService::checkoutBody(what).dump());
}

QString SaleDraft::referenceFor(const ApiService::Sale &sale) {
    const QString content = fingerprint(sale);
    if (reference.isEmpty() || content != referenceOf) {
        reference = QUuid::createUuid().toString(QUuid::WithoutBraces);
        referenceOf = content;
        referenceMethod = sale.paymentMethod;
    }
    return reference;
}

void SaleDraft::forgetReferenceOfChangedSale() {
    if (!reference.isEmpty() && fingerprint(currentSale(referenceMethod, 0)) != referenceOf)
        forgetReference();
}

void SaleDraft::forgetReference() {
    reference.clear();
    referenceOf.clear();
    referenceMethod.clear();
}

SaleReceipt SaleDraft::receipt(const QString &invoice, const QString &method, double cashReceived,
                               double change) const {
    SaleReceipt receipt;
    receipt.invoiceNo = invoice;
    for (const CartItem &line : deps.cart.items())
        receipt.lines.append(ReceiptLine::fromCartItem(line));
    receipt.subtotal = deps.cart.subtotalAmount();
    receipt.discount = deps.cart.discount();
    receipt.tax = deps.cart.taxAmount();
    receipt.total = deps.cart.totalAmount();
    receipt.method = method;
    // As the reprint reads it: a chosen customer is on the receipt with the name as given, an empty one
    // included (the "Pelanggan" row and the points note still belong to that sale).
    if (hasCustomer()) {
        receipt.customer = JsonRead::text(buyer, "name");
        receipt.customerPhone = JsonRead::text(buyer, "phone");
    }
    receipt.cashReceived = cashReceived;
    receipt.changeGiven = change;
    return receipt;
}

QCoro::Task<SaleDraft::Recorded> SaleDraft::recordCash(double amountPaid) {
    ApiService::Sale sale = currentSale(QStringLiteral("cash"), amountPaid);
    sale.clientReferenceId = referenceFor(sale);
    const double total = sale.totalAmount;
    // Taken now: nothing can change the cart while the sale is in flight, and the receipt shows the sale
    // exactly as it was sent.
    SaleReceipt shown = receipt(SaleReceipt::queuedInvoiceText(), QStringLiteral("CASH"), amountPaid, amountPaid - total);
    shown.queued = true;

    if (!Connectivity::isConnected(deps.connectivity.current())) {
        const std::optional<qint64> store = deps.api.getStoreId();
        if (!store)
            co_return Recorded{Recorded::Outcome::NoStore, {}, QStringLiteral("Sesi toko tidak valid. Silakan login ulang."),
                               ErrorCode::LocalStorage};
        FlightMark mark = markInFlight(Flight::CashQueued, sale);
        // The queue keeps the receipt as the customer got it, so the history can print it again before the
        // sale is sent; the server never sees it.
        const Status saved = co_await deps.db.savePendingSale(
            sale.clientReferenceId, ApiService::queuedSaleBody(sale, sale.clientReferenceId), shown, *store);
        mark.release();
        // Nothing may say the sale was kept when the device could not keep it.
        if (!saved)
            co_return Recorded{Recorded::Outcome::Failed, {},
                               QStringLiteral("Transaksi gagal disimpan di perangkat: ") + saved.error(), saved.code()};
        finish();
        co_return Recorded{Recorded::Outcome::Queued, shown, {}};
    }

    FlightMark mark = markInFlight(Flight::CashOnline, sale);
    timingMark("sale: checkout request");
    const Json result = co_await deps.api.checkout(sale.lines, sale.customerId, sale.paymentMethod, sale.redeemPoints,
                                                   sale.amountPaid, sale.discountAmount, sale.subtotal,
                                                   sale.taxAmount, sale.totalAmount, sale.clientReferenceId);
    mark.release();
    timingMark("sale: checkout answer read");
    if (!JsonRead::isTrue(result, "success"))
        co_return Recorded{Recorded::Outcome::Failed, {},
                           JsonRead::textOr(result, "message", QStringLiteral("Checkout gagal")),
                           ApiService::errorCode(result)};
    const Json data = JsonRead::valueOr(result, "data", Json::object());
    const double paid = JsonRead::real(data, "amount_paid").value_or(amountPaid);
    double change = JsonRead::real(data, "change").value_or(paid - total);
    if (change < 0 || change > paid)
        change = paid - total;
    shown.queued = false;
    shown.invoiceNo = JsonRead::textOr(data, "invoice_number", QString());
    shown.cashReceived = paid;
    shown.changeGiven = change;
    finish();
    co_return Recorded{Recorded::Outcome::Recorded, shown, {}};
}

void SaleDraft::finish() {
    deps.cart.clear();
    forgetReference();
    deps.settings.markFirstSaleDone();
    dropBuyer();
}

SaleDraft::FlightMark &SaleDraft::FlightMark::operator=(FlightMark &&other) noexcept {
    if (this != &other) {
        release();
        draft = std::exchange(other.draft, nullptr);
    }
    return *this;
}

void SaleDraft::FlightMark::release() {
    if (auto *owner = std::exchange(draft, nullptr))
        owner->land();
}

SaleDraft::FlightMark SaleDraft::markInFlight(Flight kind, ApiService::Sale sale) {
    if (isInFlight() || kind == Flight::None)
        return FlightMark();
    flight = kind;
    flying = std::move(sale);
    emit inFlightChanged();
    return FlightMark(this);
}

void SaleDraft::land() {
    flight = Flight::None;
    flying = ApiService::Sale();
    emit inFlightChanged();
}

bool SaleDraft::refuseWhileInFlight(Ui &ui) const {
    if (!isInFlight())
        return false;
    ui.showSnack(inFlightText(), SnackKind::Error);
    return true;
}

QCoro::Task<> SaleDraft::keepForLater() {
    if (flight == Flight::CashQueued) {
        co_await qCoro(this, &SaleDraft::inFlightChanged, queueWriteWait);
        co_return;
    }
    if (flight != Flight::CashOnline)
        co_return;
    const ApiService::Sale sale = flying;
    const std::optional<qint64> store = deps.api.getStoreId();
    if (!store) {
        qCWarning(saleLog) << "A sale in flight could not be kept: no store";
        co_return;
    }
    SaleReceipt kept = receipt(SaleReceipt::queuedInvoiceText(), QStringLiteral("CASH"), sale.amountPaid,
                               sale.amountPaid - sale.totalAmount);
    kept.queued = true;
    const Status saved = co_await deps.db.savePendingSale(
        sale.clientReferenceId, ApiService::queuedSaleBody(sale, sale.clientReferenceId), kept, *store);
    if (!saved)
        qCWarning(saleLog) << "A sale in flight could not be kept:" << saved.error();
}
