#pragma once

#include "models/sale_receipt.h"
#include "services/api/api_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <optional>

class CartService;
class Connectivity;
class LocalDbService;
class TillSettings;
class Ui;

/// The sale being rung up, beside the cart's lines: who buys, the points redeemed, the client reference
/// under which it goes to the server, and whether it is being recorded right now. There is one, kept with
/// the cart by the composition root; screens come and go around it, so a sale whose answer arrives after
/// its screen has gone is still finished here, under the same reference, exactly once.
///
/// While a sale is in flight nothing may change or leave it: every place that would change the cart, the
/// customer or the points asks `refuseWhileInFlight` first.
/// It is long because it is the one owner of the sale while it is made: splitting the customer, the points
/// or the flight mark off would let two objects disagree about one sale.
class SaleDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sale being made belongs to the application")
    Q_PROPERTY(bool inFlight READ isInFlight NOTIFY inFlightChanged)
public:
    using Json = nlohmann::ordered_json;

    struct Deps {
        CartService &cart;
        ApiService &api;
        LocalDbService &db;
        Connectivity &connectivity;
        TillSettings &settings;
    };
    explicit SaleDraft(const Deps &deps, QObject *parent = nullptr);
    ~SaleDraft() override;

    // --- who buys, and the points ---

    [[nodiscard]] const Json &customer() const { return buyer; }
    [[nodiscard]] bool hasCustomer() const { return !buyer.is_null(); }
    /// The id the server knows; none without a customer and for one registered offline.
    [[nodiscard]] std::optional<qint64> customerId() const;
    /// The customer's name as the receipt shows it; empty without a customer.
    [[nodiscard]] QString customerName() const;
    /// Makes `record` the customer of the sale (null: none); a redemption for the one before ends first.
    void setCustomer(Json record);

    [[nodiscard]] qint64 redeemedPoints() const { return points; }
    /// The cart discount without the redeemed points' part, never below 0.
    [[nodiscard]] double baseDiscount() const;
    /// `redeemed` points worth `pointValue` each become part of the cart discount, on top of the base one.
    void redeem(qint64 redeemed, double pointValue);
    /// A redemption ends: the cart discount falls back to the base discount.
    void endRedemption();
    /// The cart screen closed: its customer and points are forgotten; the cart's lines stay.
    void forgetBuyer();

    // --- holding ---

    /// Puts the cart aside together with its customer and its redemption, and empties it.
    void hold(const QString &label);
    /// Brings the held cart at `row` back with the customer and the points it was held with. False when
    /// the cart refuses (unknown row, or lines on screen).
    [[nodiscard]] bool restore(int row);

    // --- the sale ---

    /// The sale as it stands now, paid with `amountPaid` in `method` ("cash" or "qris").
    [[nodiscard]] ApiService::Sale currentSale(const QString &method, double amountPaid) const;
    /// The client reference for `sale`: the same for every attempt at the same content, from any screen, until
    /// the sale is finished or the content changes (also when it changes back later).
    [[nodiscard]] QString referenceFor(const ApiService::Sale &sale);
    /// The sale was settled one way or another (a QRIS code was made): a new attempt is a new sale.
    void forgetReference();
    /// The receipt of the cart as it is now.
    [[nodiscard]] SaleReceipt receipt(const QString &invoice, const QString &method, double cashReceived,
                                      double change) const;

    /// What recording a cash sale came to. `receipt` is set for a recorded or queued sale: the sale as it
    /// was sent, taken before the cart was cleared.
    struct Recorded {
        enum class Outcome { Recorded, Queued, Failed, NoStore };
        Outcome outcome = Outcome::Failed;
        SaleReceipt receipt;
        /// Why it failed, for the cashier.
        QString message;
        ErrorCode code = ErrorCode::None;
    };
    /// Records the cart as a cash sale: on the server when the device has a network, else in the local
    /// queue. A recorded or queued sale is finished here (cart emptied, customer and points forgotten,
    /// the first sale noted) whether or not the screen that asked is still there.
    QCoro::Task<Recorded> recordCash(double amountPaid);
    /// The sale went through: the cart is emptied, the customer and the points are forgotten, a next sale
    /// gets a new reference, and the first sale is noted.
    void finish();

    // --- in flight ---

    enum class Flight { None, CashOnline, CashQueued, Qris };
    [[nodiscard]] bool isInFlight() const { return flight != Flight::None; }
    [[nodiscard]] Flight inFlight() const { return flight; }
    /// Marks the sale in flight for as long as it lives (a request to the server or a write to the queue,
    /// each of which ends). One at a time: a second one while the first lives is an empty mark.
    class FlightMark {
    public:
        FlightMark() = default;
        FlightMark(FlightMark &&other) noexcept : draft(std::exchange(other.draft, nullptr)) {}
        FlightMark &operator=(FlightMark &&other) noexcept;
        FlightMark(const FlightMark &) = delete;
        FlightMark &operator=(const FlightMark &) = delete;
        ~FlightMark() { release(); }
        void release();

    private:
        friend class SaleDraft;
        explicit FlightMark(SaleDraft *draft) : draft(draft) {}
        SaleDraft *draft = nullptr;
    };
    [[nodiscard]] FlightMark markInFlight(Flight kind, ApiService::Sale sale = {});
    /// What the cashier is told when an action waits for a sale in flight.
    [[nodiscard]] static QString inFlightText() { return QStringLiteral("Transaksi sedang diproses. Tunggu sebentar."); }
    /// True, after telling the cashier `inFlightText()`, while a sale is in flight: the caller then changes
    /// nothing.
    [[nodiscard]] bool refuseWhileInFlight(Ui &ui) const;
    /// The window is closed anyway while a sale is in flight: what the device may be the only keeper of is
    /// kept. A cash sale waiting for the server goes into the queue under its own reference (the server
    /// takes a repeated reference as the same sale, so it is recorded once whichever copy arrives); a sale
    /// being queued is waited for. Returns when it is safe to end.
    QCoro::Task<> keepForLater();

signals:
    void inFlightChanged();
    /// The customer or the points changed.
    void buyerChanged();

private:
    void land();
    /// No customer and no points any more, without touching the cart (it was emptied or put aside).
    void dropBuyer();
    [[nodiscard]] static QString fingerprint(const ApiService::Sale &sale);
    void forgetReferenceOfChangedSale();

    Deps deps;
    Json buyer;
    qint64 points = 0;
    double pointsRupiah = 0; // the points' part of the cart discount
    QString reference;       // the client reference of the sale being paid
    QString referenceOf;     // what that sale was when the reference was made
    QString referenceMethod; // and how it was to be paid
    Flight flight = Flight::None;
    ApiService::Sale flying; // the sale in flight, for keepForLater
};
