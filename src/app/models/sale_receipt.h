#pragma once

#include "core/util/text_form.h"
#include "models/receipt_data.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// One sale's receipt as the till hands it on: from the checkout to the receipt screen, from the history to
/// the receipt screen again for a reprint, and into the queue beside a sale not yet sent (so the history can
/// print it again before the server has it). The shop's name and address are not part of it: the receipt
/// screen adds them when it prints.
struct SaleReceipt : ReceiptSale {
    Q_GADGET
    QML_VALUE_TYPE(saleReceipt)
    Q_PROPERTY(QString invoiceNo MEMBER invoiceNo)
    Q_PROPERTY(bool queued MEMBER queued)
    Q_PROPERTY(bool reprint MEMBER reprint)
public:
    /// What a sale kept on the device prints as its invoice until the server gives it a number.
    static QString queuedInvoiceText() { return QStringLiteral("INV-OFFLINE"); }

    /// The sale is kept on this device and not yet on the server.
    bool queued = false;
    /// Shown again from the history rather than just sold (not part of the stored form).
    bool reprint = false;
    /// The customer's phone as the customer record gives it, for sending the receipt by WhatsApp; none
    /// without a customer, without a phone, and in receipts stored before it was kept.
    std::optional<QString> customerPhone;

    /// The stored form, the one kept beside a queued sale: invoiceNo, subtotal, discount, tax, total,
    /// lines (name, quantity, unitName, price, lineTotal), method, customer (null when none), customerPhone
    /// (left out when none), cashReceived, changeGiven (left out when unknown) and queued.
    [[nodiscard]] Json toJson() const;
    /// Reads the stored form leniently: amounts may be numbers or texts that read as numbers (anything else
    /// counts as 0), a quantity out of range is held at the nearest whole number that fits. A receipt kept
    /// before the queued flag existed is queued when its invoice is the queued text, as it then always was.
    [[nodiscard]] static SaleReceipt fromJson(const Json &json);

    /// A count of units as a line holds it: cut to a whole number, and held at the nearest int when no int
    /// holds it (a server's slip, a damaged record), never converted with undefined behaviour; 0 when not a
    /// number.
    [[nodiscard]] static int wholeQuantity(double count);

    /// The receipt screen's arguments for this receipt.
    [[nodiscard]] QVariantMap asScreenArguments() const;
    /// The receipt in the receipt screen's arguments; none when they hold none.
    [[nodiscard]] static std::optional<SaleReceipt> fromScreenArguments(const QVariantMap &arguments);

    bool operator==(const SaleReceipt &) const = default;
};

Q_DECLARE_METATYPE(SaleReceipt)
