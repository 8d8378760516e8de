#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace demo {

/// Draws a product picture (a tile in the category colour with the product's initials and name) and
/// writes it as a full-size PNG and a thumbnail PNG. Text needs the toolkit's font machinery, which is
/// only safe on the GUI application's thread.
[[nodiscard]] bool writeProductPictures(const std::filesystem::path &full, const std::filesystem::path &thumb,
                                        const std::string &name, const std::string &colorHex);

/// A PNG picture of a QR code holding text, with a quiet zone; none when the text cannot be encoded.
[[nodiscard]] std::optional<std::string> qrPng(const std::string &text);

/// The success chime (two short rising notes), encoded as MP3.
[[nodiscard]] std::string successChimeMp3();

/// The text a QRIS code carries for a payment (EMV merchant-presented form with its CRC).
[[nodiscard]] std::string qrisPayload(const std::string &merchantName, const std::string &city,
                                      const std::string &invoice, double amount);

} // namespace demo
