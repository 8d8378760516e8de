#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

/// What a category's "color" text paints, read as the catalogue always has: the first "#" becomes "0xff" and
/// the text is read as a whole number (hexadecimal after "0x"), whose low 32 bits are the ARGB colour. None
/// when the text cannot be read, so the caller paints its primary colour.
[[nodiscard]] std::optional<quint32> categoryArgb(const QString &colorText);

/// The Material icon name of a category's "icon" text: the five known names stand for themselves, anything
/// else (or none) is the box icon "inventory_2".
[[nodiscard]] QString categoryIconName(const std::optional<QString> &iconText);

/// The stock badge of a card: "Habis" below 1, "Stok <n>" otherwise; its level chooses the colours.
enum class StockLevel { Out, Low, Plenty };
[[nodiscard]] StockLevel stockLevel(qint64 stock);
[[nodiscard]] QString stockBadgeText(qint64 stock);
