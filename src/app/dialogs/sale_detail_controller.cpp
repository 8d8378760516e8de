/*
 * Prepares the sheet's contents once, at construction; the text getters then read that copy, so
 * the caller's sale need not outlive the call.
 */
#include "dialogs/sale_detail_controller.h"

namespace {
QString orDash(const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; }
} // namespace

SaleDetailController::SaleDetailController(const Sale &sale, QObject *parent)
    : DialogController(parent), AnswersWith(this), shown(sale) {
    shown.invoice = orDash(sale.invoice);
    shown.cashier = orDash(sale.cashier);
    shown.date = orDash(sale.date);
    lineModel.setLines(sale.lines);
}
