#pragma once

#include "core/util/result.h"
#include "models/receipt_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

/// The receipt paper's width: 58 mm (384 dots, 32 characters a line) or 80 mm (576 dots, 48 characters).
enum class PaperWidth { Mm58 = 58, Mm80 = 80 };

/// The ESC/POS byte streams the till prints: the sale receipt and the printer's test page, for 58 mm or
/// 80 mm paper. They do not depend on how the bytes reach the printer.
class EscPosReceipt {
public:
    /// The receipt dated `printedAt`. Fails when a text holds a character that Latin-1 cannot encode.
    [[nodiscard]] static Result<QByteArray> receipt(const ReceiptData &receipt,
                                                    const QDateTime &printedAt = QDateTime::currentDateTime(),
                                                    PaperWidth paper = PaperWidth::Mm58);
    /// A short page that shows the printer works, by the receipt's byte rules: a heading, the address,
    /// the date, a line of text, and the drawer pulse so that an attached cash drawer is tested too.
    [[nodiscard]] static Result<QByteArray> testPage(const QString &host, int port,
                                                     const QDateTime &printedAt = QDateTime::currentDateTime());
    /// The test page naming the printer as `printer` ("192.168.1.50:9100", or a system printer's name).
    [[nodiscard]] static Result<QByteArray> testPage(const QString &printer, const QDateTime &printedAt,
                                                     PaperWidth paper);
    /// The receipt's number rule: the value read as a number (0 when it does not read), truncated toward
    /// zero and grouped with ".".
    [[nodiscard]] static QString formatNumber(const QVariant &value);
};
