#pragma once

#include "core/ui.h"

#include <QString>
#include <optional>

class CartService;

/// The live side of the discount and tax dialog: the fields start from the cart's discount and tax rate
/// (each cut to a whole number), and "Terapkan" writes both to the cart, or keeps the dialog open with the
/// reason a value was refused. An empty field counts as 0.
class DiscountTaxController : public DialogController, public AnswersWith<bool> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cart screen")
    Q_PROPERTY(QString initialDiscount READ initialDiscount CONSTANT)
    Q_PROPERTY(QString initialTax READ initialTax CONSTANT)
    Q_PROPERTY(QString discountError READ discountError NOTIFY changed)
    Q_PROPERTY(QString taxError READ taxError NOTIFY changed)
public:
    explicit DiscountTaxController(CartService &cart, QObject *parent = nullptr);

    [[nodiscard]] QString initialDiscount() const { return discountStart; }
    [[nodiscard]] QString initialTax() const { return taxStart; }
    [[nodiscard]] QString discountError() const { return discountProblem; }
    [[nodiscard]] QString taxError() const { return taxProblem; }

    /// Checks both texts; when both are sound, sets them on the cart and answers true.
    Q_INVOKABLE bool apply(const QString &discountText, const QString &taxText);

    /// A discount in Rupiah: digits, optionally grouped by "." as the Rupiah format writes them
    /// ("10.000" is ten thousand), or a plain number; none when it is neither.
    [[nodiscard]] static std::optional<double> readDiscount(const QString &text);
    /// A tax rate in percent, "," or "." as the decimal mark ("11,5"); none when it is not a number.
    [[nodiscard]] static std::optional<double> readTax(const QString &text);

signals:
    void changed();

private:
    CartService &cart;
    QString discountStart;
    QString taxStart;
    QString discountProblem;
    QString taxProblem;
};
