#pragma once

#include "models/receipt_data.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

/// The receipt sent by WhatsApp: a https://wa.me link that opens WhatsApp (or the browser) with the receipt
/// as its text, addressed to the customer's phone when the sale has a usable one. Nothing is sent by the
/// till itself: the cashier presses send in WhatsApp.
namespace WhatsAppReceipt {

/// The longest receipt text a link carries. WhatsApp takes far longer messages, but the link passes
/// through the browser and the operating system, whose limits on an address are much lower: a receipt
/// longer than this keeps its totals and leaves out the last sold lines, saying how many.
inline constexpr qsizetype maxTextLength = 1500;

/// An Indonesian phone number as WhatsApp addresses it: blanks, dashes, dots and brackets dropped, "+62"
/// and "0062" become "62", a leading "0" (or a bare "8") becomes "62"; empty when what remains is not a
/// number of 10 to 15 digits.
[[nodiscard]] QString phoneNumber(const QString &typed);

/// The receipt as a customer reads it, in plain text, dated `at`; `queued` says the sale still waits to be
/// sent to the server.
[[nodiscard]] QString text(const ReceiptData &receipt, const QDateTime &at, bool queued);

/// https://wa.me/<number>?text=<receipt>, or https://wa.me/?text=<receipt> when `phone` gives no usable
/// number (WhatsApp then asks whom to send it to).
[[nodiscard]] QUrl link(const ReceiptData &receipt, const std::optional<QString> &phone, const QDateTime &at,
                        bool queued);

} // namespace WhatsAppReceipt
