#pragma once

#include "models/held_carts_model.h"
#include "core/ui.h"

#include <QCoro/QCoroTask>

class CartService;

/// The live side of the held-carts list: the carts put aside, one row each. Choosing a row closes the
/// list with its row number (the cart screen brings it back); its bin throws it away after a question,
/// and the list stays open.
class HeldCartsController : public DialogController, public AnswersWith<int> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cart screen")
    Q_PROPERTY(HeldCartsModel *held READ held CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
public:
    HeldCartsController(CartService &cart, Ui &ui, QObject *parent = nullptr);

    [[nodiscard]] HeldCartsModel *held() const;
    [[nodiscard]] static QString emptyText() { return QStringLiteral("Belum ada keranjang yang disimpan."); }

    /// The row was chosen: the list closes with its number.
    Q_INVOKABLE void choose(int row);
    /// The row's bin.
    Q_INVOKABLE void remove(int row) { (void)removeHeld(row); }
    QCoro::Task<> removeHeld(int row);

private:
    CartService &cart;
    Ui &ui;
};
