/*
 * Turns raw catalogue values into what a view can draw: a colour number, an icon name, a stock
 * level and a badge text. Colour text that is not a whole number gives no value, while an unknown
 * or missing icon gets a fixed stand-by name.
 */
#include "models/category_style.h"

#include <QStringList>

std::optional<quint32> categoryArgb(const QString &colorText) {
    QString text = colorText;
    // A '#' becomes an opaque alpha prefix: "#FF5722" turns into "0xffFF5722" and ends as
    // 0xFFFF5722.
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
        text.replace(hash, 1, QStringLiteral("0xff"));
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    if (text.isEmpty())
        return std::nullopt;
    // toULongLong() itself accepts leading spaces and a plus sign, so text such as "++5" has to be
    // refused here. Characters outside ASCII are mapped to 'g', which is a digit in neither base.
    for (const QChar c : text) {
        const char ascii = c.unicode() < 128 ? c.toLatin1() : 'g';
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(ascii)) : std::isdigit(static_cast<unsigned char>(ascii))))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    // A whole number the catalogue can hold is a signed 64-bit one.
    if (!ok || magnitude > qulonglong(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0))
        return std::nullopt;
    // Negation in two's complement, after which the low 32 bits are kept: "-1" gives 0xFFFFFFFF.
    const qulonglong value = negative ? (~magnitude + 1) : magnitude;
    return quint32(value & 0xffffffffu);
}

QString categoryIconName(const std::optional<QString> &iconText) {
    static const QStringList known{QStringLiteral("fastfood"), QStringLiteral("local_cafe"),
                                   QStringLiteral("shopping_basket"), QStringLiteral("devices"),
                                   QStringLiteral("home")};
    if (iconText && known.contains(*iconText))
        return *iconText;
    return QStringLiteral("inventory_2");
}

StockLevel stockLevel(qint64 stock) {
    // Zero and negative stock are Out, 1 to 5 Low, and 6 upwards Plenty.
    if (stock < 1)
        return StockLevel::Out;
    return stock <= 5 ? StockLevel::Low : StockLevel::Plenty;
}

QString stockBadgeText(qint64 stock) {
    // Uses the same limit as stockLevel(), so "Habis" goes with Out; low stock still shows its
    // number.
    return stock < 1 ? QStringLiteral("Habis") : QStringLiteral("Stok %1").arg(stock);
}
