/*
 * Works on held carts by row number, which it checks against the cart service before use. A valid
 * choice answers the dialog with the row; a removal answers nothing, asks first and then finds the
 * cart again by its contents.
 */
#include "dialogs/held_carts_controller.h"

#include "services/cart_service.h"

#include <QPointer>

HeldCartsController::HeldCartsController(CartService &cart, Ui &ui, QObject *parent)
    : DialogController(parent), AnswersWith(this), cart(cart), ui(ui) {}

HeldCartsModel *HeldCartsController::held() const { return cart.heldModel(); }

void HeldCartsController::choose(int row) {
    // With 3 carts held, rows 0 to 2 pass; anything else leaves the list open.
    if (row >= 0 && row < cart.heldCount())
        answerWith(row);
}

QCoro::Task<> HeldCartsController::removeHeld(int row) {
    const QList<HeldCart> carts = cart.heldCarts();
    if (row < 0 || row >= carts.size())
        co_return;
    // A copy, because the row may mean another cart after the wait below.
    const HeldCart chosen = carts.at(row);
    QPointer<HeldCartsController> self(this);
    const bool sure = co_await ui.confirm(QStringLiteral("Hapus Keranjang?"),
                                          QStringLiteral("\"%1\" (%2 item) akan dihapus dan tidak dapat dikembalikan.")
                                              .arg(chosen.label)
                                              .arg(chosen.itemCount()),
                                          QStringLiteral("Hapus"), QStringLiteral("Batal"), true);
    // `self` is tested before `cart` and `ui` are used again: the controller may have gone while
    // the question was open.
    if (!self || !sure)
        co_return;
    // The list may have changed while the question was open: delete the cart that was asked about.
    cart.deleteHeldCart(cart.heldRowOf(chosen));
}
