/*
 * Reads the discount and tax texts, checks them against the cart and writes them back. The
 * starting texts are taken from the cart once, at construction, while the subtotal limit is read
 * from it at the time of apply. Each field keeps its own problem text, and an empty pair of
 * problems is what lets the values through.
 */
#include "dialogs/discount_tax_controller.h"

#include "core/util/json_readers.h"
#include "core/util/rupiah.h"
#include "services/cart_service.h"

#include <cmath>

namespace {
// Format 'f' with no decimals keeps large amounts out of exponent notation; 11.5 becomes "11", and
// a value that is not finite becomes "0".
QString wholeNumber(double value) {
    return QString::number(std::isfinite(value) ? std::trunc(value) : 0, 'f', 0);
}
} // namespace

DiscountTaxController::DiscountTaxController(CartService &cart, QObject *parent)
    : DialogController(parent), AnswersWith(this), cart(cart), discountStart(wholeNumber(cart.discount())),
      taxStart(wholeNumber(cart.taxPercentage())) {}

std::optional<double> DiscountTaxController::readDiscount(const QString &text) {
    if (text.trimmed().isEmpty())
        return 0.0;
    return Rupiah::parseTyped(text);
}

std::optional<double> DiscountTaxController::readTax(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    return JsonRead::parseReal(QString(trimmed).replace(u',', u'.'));
}

bool DiscountTaxController::apply(const QString &discountText, const QString &taxText) {
    const auto discount = readDiscount(discountText);
    const auto tax = readTax(taxText);
    // Both messages are cleared first, so one left from an earlier attempt cannot block values
    // that are now accepted.
    discountProblem.clear();
    taxProblem.clear();
    if (!discount)
        discountProblem = QStringLiteral("Diskon harus berupa angka.");
    else if (*discount < 0)
        discountProblem = QStringLiteral("Diskon tidak boleh negatif.");
    else if (*discount > cart.subtotalAmount())
        discountProblem = QStringLiteral("Diskon tidak boleh melebihi subtotal (%1).").arg(Rupiah::format(cart.subtotalAmount()));
    if (!tax)
        taxProblem = QStringLiteral("Pajak harus berupa angka.");
    else if (*tax < 0)
        taxProblem = QStringLiteral("Pajak tidak boleh negatif.");
    else if (*tax > 100)
        taxProblem = QStringLiteral("Pajak tidak boleh lebih dari 100%.");
    emit changed();
    // Neither value is written unless both passed, so the cart is not left with a new discount and
    // the old tax. Passing also means both optionals hold a value, which the dereferences below
    // depend on.
    if (!discountProblem.isEmpty() || !taxProblem.isEmpty())
        return false;
    cart.setDiscount(*discount);
    cart.setTaxPercentage(*tax);
    answerWith(true);
    return true;
}
