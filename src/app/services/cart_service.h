#pragma once

#include "models/cart_item.h"
#include "models/cart_lines_model.h"
#include "models/held_cart.h"
#include "models/held_carts_model.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

/// What `CartService::addToCart` needs to know about a product; the fields after `stock` are optional and
/// default to a product without units.
struct CartAddition {
    qint64 productId = 0;
    QString name;
    double price = 0;
    int stock = 0;
    std::optional<qint64> productUnitId;
    double conversionRate = 1;
    QString unitName = QStringLiteral("pcs");
    nlohmann::ordered_json availableUnits = nlohmann::ordered_json::array();
    double basePrice = 0;

    /// The one way a server product record becomes a cart line: its id, name ("Tanpa Nama" when absent),
    /// selling price (also the base price), stock truncated to whole units, and the default unit (the
    /// first with "is_base" true, else the first). None when the record has no usable "id".
    /// A stock of 0 or less is returned as read: refusing it, with a message, is the caller's business.
    [[nodiscard]] static std::optional<CartAddition> fromProduct(const nlohmann::ordered_json &product);
};

/// The sale being rung up: its lines, discount and tax percentage, and the amounts derived from them.
/// One instance serves the whole application (reach it through the composition root); tests make their
/// own. Every change emits `changed` synchronously, as described per operation. Amounts are never
/// rounded here. Lines are handed out as copies, so a copy taken for a receipt stays as it was.
/// Views list the lines and the held carts through `lines` and `held`, models that report each change
/// as row changes; `changed` is for the amounts.
/// Its length is the cart's own rules, one per operation (stock, units, merging, the line's price); the
/// amounts are CartTotals' and the sale is SaleDraft's.
class CartService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cart belongs to the application")
    Q_PROPERTY(CartLinesModel *lines READ linesModel CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY changed)
    Q_PROPERTY(int totalItems READ totalItems NOTIFY changed)
    Q_PROPERTY(double subtotalAmount READ subtotalAmount NOTIFY changed)
    Q_PROPERTY(double taxAmount READ taxAmount NOTIFY changed)
    Q_PROPERTY(double totalAmount READ totalAmount NOTIFY changed)
    Q_PROPERTY(double discount READ discount NOTIFY changed)
    Q_PROPERTY(double taxPercentage READ taxPercentage NOTIFY changed)
    Q_PROPERTY(HeldCartsModel *held READ heldModel CONSTANT)
    Q_PROPERTY(int heldCount READ heldCount NOTIFY changed)

public:
    explicit CartService(QObject *parent = nullptr);

    [[nodiscard]] QList<CartItem> items() const { return lines; }
    [[nodiscard]] CartLinesModel *linesModel() const { return lineRows; }
    [[nodiscard]] HeldCartsModel *heldModel() const { return heldRows; }
    [[nodiscard]] int lineCount() const { return static_cast<int>(lines.size()); }
    [[nodiscard]] bool isEmpty() const { return lines.isEmpty(); }
    /// The sum of the line quantities, in chosen units.
    [[nodiscard]] int totalItems() const;
    [[nodiscard]] double subtotalAmount() const;
    /// (subtotal − discount) × percentage ÷ 100 when that base is positive, else 0.
    [[nodiscard]] double taxAmount() const;
    /// subtotal − discount + tax, and 0 instead of a negative total.
    [[nodiscard]] double totalAmount() const;
    [[nodiscard]] double discount() const { return discountAmount; }
    [[nodiscard]] double taxPercentage() const { return taxRate; }

    /// Merges into the line of the same product and unit (quantity + 1, unless the stock given here
    /// cannot cover it: then the line stays and "Stok tidak mencukupi" goes to the diagnostic log), or
    /// appends a new line of quantity 1 when the stock is positive. Always notifies. True when the unit
    /// went into the cart, so that nobody is told "ditambahkan" for a unit the stock could not cover.
    bool addToCart(const CartAddition &addition);
    /// The first line of the product, in any unit, loses one; a line of 1 goes. Notifies when found.
    Q_INVOKABLE void decreaseQuantity(qint64 productId);
    /// The line at `row` loses one; a line of 1 goes. Screens address lines by row: a product sold in two
    /// units has two lines, and the product id alone would always reach the first. Notifies when found.
    Q_INVOKABLE void decreaseLine(int row);
    /// One more unit on the line at `row`, under the same stock rule as addToCart; true when added.
    Q_INVOKABLE bool increaseLine(int row);
    [[nodiscard]] std::optional<CartItem> lineAt(int row) const;
    /// Removes every line of the product, whatever its unit. Always notifies.
    Q_INVOKABLE void removeItem(qint64 productId);
    /// Removes the line at `row` only. Notifies when found.
    Q_INVOKABLE void removeLine(int row);
    /// Switches the first line of the product to another unit, priced at base price × rate; a quantity
    /// the stock cannot cover in the new unit falls back to 1. Notifies when found.
    void updateUnit(qint64 productId, qint64 unitId, const QString &unitName, double conversionRate,
                    double basePrice);
    /// As updateUnit, for the line at `row`.
    void updateLineUnit(int row, qint64 unitId, const QString &unitName, double conversionRate, double basePrice);
    /// Empties the lines and resets discount and tax percentage; the held carts stay. Always notifies.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void setDiscount(double amount);
    Q_INVOKABLE void setTaxPercentage(double percentage);

    /// Puts a non-empty cart aside under `label` ("Pesanan HH:MM" when empty) and empties it.
    /// Does nothing, and notifies nobody, when the cart is empty.
    Q_INVOKABLE void holdCart(const QString &label) { holdCart(label, {}); }
    /// As holdCart, with who was buying; restoring hands them back.
    void holdCart(const QString &label, HeldCart::Buyer buyer);
    [[nodiscard]] QList<HeldCart> heldCarts() const { return held; }
    /// Brings the held cart at `index` back (lines, discount, tax percentage) and drops its record.
    /// Refused (false, nothing changes) when the index is unknown or the cart has lines: those are held
    /// first, so nothing is overwritten. Notifies on success.
    [[nodiscard]] Q_INVOKABLE bool restoreHeldCart(int index) { return restoreHeldCart(index, nullptr); }
    /// As restoreHeldCart; `buyer`, when given, receives who was buying when the cart was held.
    [[nodiscard]] bool restoreHeldCart(int index, HeldCart::Buyer *buyer);
    /// Throws the held cart at `index` away; false for an unknown index. Notifies on success.
    Q_INVOKABLE bool deleteHeldCart(int index);
    [[nodiscard]] int heldCount() const { return static_cast<int>(held.size()); }
    /// Where a held cart stands now, known by when it was held and its label (its row moves when another
    /// is held or deleted); -1 when it is gone.
    [[nodiscard]] int heldRowOf(const HeldCart &wanted) const;

    /// The clock that dates held carts; tests set a fixed one.
    void setClock(std::function<QDateTime()> now) { clock = std::move(now); }

signals:
    void changed();

private:
    [[nodiscard]] qsizetype firstLineOf(qint64 productId) const;
    /// Empties the line list as one removal of all rows.
    void clearLines();

    QList<CartItem> lines;
    QList<HeldCart> held;
    // Views over the two lists, declared after them so the lists exist first; children of the cart.
    CartLinesModel *lineRows = new CartLinesModel(lines, this);
    HeldCartsModel *heldRows = new HeldCartsModel(held, this);
    double discountAmount = 0;
    double taxRate = 0;
    std::function<QDateTime()> clock = [] {
        return QDateTime::currentDateTime();
    };
};
