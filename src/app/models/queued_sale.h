#pragma once

#include "models/sale_receipt.h"

#include <QString>
#include <optional>
#include <string_view>

/// One cash sale kept on this device until the server has it, as the queue hands it out.
///
/// Stored, a sale is the body the server takes with the receipt the customer got beside it under
/// "receipt" (payloadText() writes that form). fromPayload() reads every form devices hold: that one, a
/// body without a receipt (sales queued before the receipt was kept), a receipt in the older map form
/// (no queued flag, a "reprint" key, quantities as reals), and a payload that does not decrypt or is not
/// a JSON object, which yields no body and is never sent.
struct QueuedSale {
    enum class State { Pending, Failed };

    qint64 rowId = 0;
    QString reference; // the sale's client reference: the queue acts on the sale through it
    QString createdAt; // local time as stored; empty when the row has none
    State state = State::Pending;
    QString lastError; // why the server refused it, for a failed sale
    qint64 storeId = 0;
    /// The sale exactly as it goes to the server; none when this device cannot read what it stored.
    std::optional<Json> body;
    /// The receipt as the customer got it; none when it was not kept or cannot be read.
    std::optional<SaleReceipt> receipt;

    [[nodiscard]] bool isReadable() const { return body.has_value(); }
    /// The text the queue encrypts and stores: the body with the receipt under "receipt".
    [[nodiscard]] static std::string payloadText(const Json &body, const std::optional<SaleReceipt> &receipt);
    /// Fills body and receipt from a stored payload text; both stay none when it is not a JSON object.
    void readPayload(std::string_view text);
};
