#include "models/queued_sale.h"

std::string QueuedSale::payloadText(const Json &body, const std::optional<SaleReceipt> &receipt) {
    Json payload = body;
    if (receipt)
        payload["receipt"] = receipt->toJson();
    return payload.dump();
}

void QueuedSale::readPayload(std::string_view text) {
    body.reset();
    receipt.reset();
    Json payload = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (payload.is_discarded() || !payload.is_object())
        return;
    // The receipt is this device's copy of what was printed; the server never sees it.
    if (const auto kept = payload.find("receipt"); kept != payload.end()) {
        if (kept->is_object())
            receipt = SaleReceipt::fromJson(*kept);
        payload.erase(kept);
    }
    body = std::move(payload);
}
