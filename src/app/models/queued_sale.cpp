#include "models/queued_sale.h"

std::string QueuedSale::payloadText(const Json &body, const std::optional<SaleReceipt> &receipt) {
    // Texts that are not valid UTF-8 are stored with a replacement character rather than failing the sale.
    const auto text = [](const Json &json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); };
    if (!receipt || !body.is_object())
        return text(body);
    Json payload = body;
    payload["receipt"] = receipt->toJson();
    return text(payload);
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
