#include "pages/receipt_page.h"

#include "core/util/rupiah.h"
#include "main/app_services.h"
#include "platform/ui.h"

void ReceiptPageState::wire(AppServices &services) { ui = &services.ui(); }

void ReceiptPageState::setReceipt(const QVariantMap &receipt) {
    values = receipt;
    emit changed();
}

QString ReceiptPageState::invoiceText() const { return values.value(QStringLiteral("invoiceNo")).toString(); }

QString ReceiptPageState::totalText() const { return Rupiah::formatValue(values.value(QStringLiteral("total"))); }

QString ReceiptPageState::cashText() const {
    return Rupiah::formatValue(values.value(QStringLiteral("cashReceived")));
}

QString ReceiptPageState::changeText() const {
    return Rupiah::formatValue(values.value(QStringLiteral("changeGiven")));
}

QString ReceiptPageState::itemsText() const {
    const QVariantList lines = values.value(QStringLiteral("lines")).toList();
    int items = 0;
    for (const QVariant &line : lines)
        items += line.toMap().value(QStringLiteral("quantity")).toInt();
    return QStringLiteral("%1 produk, %2 item").arg(lines.size()).arg(items);
}

void ReceiptPageState::done() {
    if (ui)
        ui->popToFirst();
}
