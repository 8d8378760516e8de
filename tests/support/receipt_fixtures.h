#pragma once

#include "services/receipt_printer.h"

// The cash sale that both the printed and the PDF receipt tests describe: address, phone, customer,
// discount, tax, cash received and change.
inline ReceiptData fullReceipt() {
    ReceiptData r;
    r.shopName = QStringLiteral("Toko Maju");
    r.shopAddress = QStringLiteral("Jl. Merdeka 1");
    r.shopPhone = QStringLiteral("0812-3456");
    r.invoiceNo = QStringLiteral("INV-001");
    r.method = QStringLiteral("cash");
    r.customer = QStringLiteral("Budi");
    r.lines = {{QStringLiteral("Kopi"), 2, 15000, 30000, QStringLiteral("pcs")},
               {QStringLiteral("Gula"), 1, 12500.75, 12500.75, QStringLiteral("kg")}};
    r.subtotal = 42500.75;
    r.discount = 2500;
    r.tax = 4400.08;
    r.total = 44400.83;
    r.cashReceived = 50000;
    r.changeGiven = 5599.17;
    return r;
}
