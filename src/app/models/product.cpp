#include "models/product.h"

#include "core/util/json_readers.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace {

bool isAscii(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::optional<QByteArrayView> Product::pointed(Text which) const {
    const Where &at = where[size_t(which)];
    if (at.size == Where::none || at.size == Where::owned)
        return std::nullopt;
    return QByteArrayView(recordText.constData() + at.offset, qsizetype(at.size));
}

std::optional<QString> Product::text(Text which) const {
    if (const auto bytes = pointed(which))
        return QString::fromUtf8(*bytes);
    const Where &at = where[size_t(which)];
    if (at.size == Where::owned)
        return ownTexts.at(qsizetype(at.offset));
    return std::nullopt;
}

void Product::setText(Text which, const std::optional<QString> &value) {
    Where &at = where[size_t(which)];
    if (!value) {
        at = Where{};
        return;
    }
    at.offset = quint32(ownTexts.size());
    at.size = Where::owned;
    ownTexts.append(*value);
}

void Product::pointAt(Text which, std::optional<std::string_view> value) {
    if (!value) {
        where[size_t(which)] = Where{};
        return;
    }
    if (value->empty()) {
        where[size_t(which)] = Where{0, 0};
        return;
    }
    // Any place holding the same bytes will do. A text written with escapes is not found as it reads,
    // and is kept on its own.
    const void *hit = memmem(recordText.constData(), size_t(recordText.size()), value->data(), value->size());
    if (hit && value->size() < Where::owned) {
        where[size_t(which)] = Where{quint32(static_cast<const char *>(hit) - recordText.constData()), quint32(value->size())};
        return;
    }
    setText(which, QString::fromUtf8(value->data(), qsizetype(value->size())));
}

bool operator==(const Product &a, const Product &b) {
    if (a.id != b.id || a.price != b.price || a.stock != b.stock || a.pinned != b.pinned ||
        a.pinnedAtMs != b.pinnedAtMs || a.recordText != b.recordText)
        return false;
    for (int i = 0; i < Product::textCount; ++i) {
        if (a.text(Product::Text(i)) != b.text(Product::Text(i)))
            return false;
    }
    return true;
}

QString Product::searchText() const {
    std::string text;
    appendSearchText(text);
    return QString::fromStdString(text);
}

void Product::appendSearchText(std::string &out) const {
    const auto append = [&](Text which) {
        if (const auto bytes = pointed(which)) {
            // Copied first and lowered in place: one tight pass that also tells whether it was all ASCII.
            const size_t from = out.size();
            out.append(bytes->data(), size_t(bytes->size()));
            bool ascii = true;
            for (size_t i = from; i < out.size(); ++i) {
                const auto c = static_cast<unsigned char>(out[i]);
                ascii &= c < 0x80;
                out[i] = char(unsigned(c - 'A') < 26u ? c + ('a' - 'A') : c);
            }
            if (ascii)
                return;
            out.resize(from);
        }
        if (const auto text = this->text(which)) {
            // Lower-casing maps each character on its own, so each text lowered apart joins into the same
            // text as the whole lowered at once.
            out += text->toLower().toStdString();
        }
    };
    append(Text::Name);
    out += '\n';
    append(Text::Sku);
    out += '\n';
    append(Text::Barcode);
}

ProductCode::ProductCode(const QString &code)
    : code(code), lowered(code.toLower()), utf8(code.toUtf8()), loweredUtf8(lowered.toUtf8()),
      loweredAscii(isAscii(loweredUtf8)) {}

bool Product::matches(const ProductCode &code) const {
    // Equal UTF-8 bytes are equal texts.
    if (const auto barcode = pointed(Text::Barcode)) {
        if (*barcode == QByteArrayView(code.utf8))
            return true;
    } else if (this->barcode() == code.code) {
        return true;
    }
    // For ASCII on both sides, lower-casing is the ASCII one; anything else takes Qt's full rules.
    if (const auto sku = pointed(Text::Sku); sku && code.loweredAscii && isAscii(*sku)) {
        return sku->size() == code.loweredUtf8.size() &&
               qstrnicmp(sku->data(), code.loweredUtf8.constData(), size_t(sku->size())) == 0;
    }
    return this->sku().toLower() == code.lowered;
}

Product::Json Product::record() const {
    return Json::parse(recordText.constData(), recordText.constData() + recordText.size(), nullptr, false);
}
