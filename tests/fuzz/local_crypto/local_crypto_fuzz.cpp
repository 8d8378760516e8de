// Decryption of stored "enc:v1:" fields from any text a damaged or altered local database could hold, and
// the round trip of any bytes. Nothing may crash; what decrypts must be valid UTF-8 (decryptWith) and
// what was encrypted must come back unchanged, while any change to nonce, ciphertext or tag, a cut body
// or another key must fail instead of yielding other plain text.
#include "services/local_crypto.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>

namespace {

LocalCrypto::Key keyWithBytes(unsigned char first) {
    LocalCrypto::Key key{};
    std::iota(key.begin(), key.end(), first);
    return key;
}

// The well-formed UTF-8 byte sequences as the Unicode standard tabulates them, written independently
// of the checker under test.
bool wellFormedUtf8(QByteArrayView bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = std::size_t(bytes.size());
    std::size_t i = 0;
    const auto within = [&](std::size_t offset, unsigned low, unsigned high) {
        return i + offset < n && p[i + offset] >= low && p[i + offset] <= high;
    };
    while (i < n) {
        const unsigned c = p[i];
        std::size_t length = 0;
        bool ok = false;
        if (c <= 0x7F) {
            length = 1, ok = true;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2, ok = within(1, 0x80, 0xBF);
        } else if (c == 0xE0) {
            length = 3, ok = within(1, 0xA0, 0xBF) && within(2, 0x80, 0xBF);
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            length = 3, ok = within(1, 0x80, 0xBF) && within(2, 0x80, 0xBF);
        } else if (c == 0xED) {
            length = 3, ok = within(1, 0x80, 0x9F) && within(2, 0x80, 0xBF);
        } else if (c == 0xF0) {
            length = 4, ok = within(1, 0x90, 0xBF) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF);
        } else if (c >= 0xF1 && c <= 0xF3) {
            length = 4, ok = within(1, 0x80, 0xBF) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF);
        } else if (c == 0xF4) {
            length = 4, ok = within(1, 0x80, 0x8F) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF);
        }
        if (!ok)
            return false;
        i += length;
    }
    return true;
}

std::uint32_t fnv1a(QByteArrayView bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::string hexOf(QByteArrayView bytes) {
    return QByteArray(bytes.data(), bytes.size()).left(64).toHex().toStdString();
}

// Decrypting `text` as it is: both forms agree, and the checked form holds only valid UTF-8.
void checkDecryption(const LocalCrypto::Key &key, const QByteArray &text) {
    const auto plain = LocalCrypto::decryptWith(key, text);
    const auto raw = LocalCrypto::decryptJsonWith(key, text);
    FUZZ_CHECK(!LocalCrypto::isEncrypted(QByteArrayView(text)) ? !raw : true, hexOf(text));
    if (plain) {
        FUZZ_CHECK(raw && raw.value() == plain.value(), hexOf(text));
        FUZZ_CHECK(wellFormedUtf8(plain.value()), hexOf(plain.value()));
    }
    if (raw)
        FUZZ_CHECK(plain.ok() == wellFormedUtf8(raw.value()), hexOf(raw.value()));
}

void checkRoundTrip(const LocalCrypto::Key &key, const QByteArray &bytes) {
    const auto encrypted = LocalCrypto::encryptWith(key, bytes);
    FUZZ_CHECK(encrypted.ok(), hexOf(bytes));
    const QByteArray text = encrypted.value();
    FUZZ_CHECK(LocalCrypto::isEncrypted(QByteArrayView(text)), text.left(80).toStdString());
    FUZZ_CHECK(LocalCrypto::isEncrypted(QStringView(QString::fromLatin1(text))), text.left(80).toStdString());

    const auto raw = LocalCrypto::decryptJsonWith(key, text);
    FUZZ_CHECK(raw && raw.value() == bytes, hexOf(bytes));
    const auto plain = LocalCrypto::decryptWith(key, text);
    FUZZ_CHECK(plain.ok() == wellFormedUtf8(bytes), hexOf(bytes));
    if (plain)
        FUZZ_CHECK(plain.value() == bytes, hexOf(bytes));

    FUZZ_CHECK(!LocalCrypto::decryptJsonWith(keyWithBytes(1), text), "decrypted under another key");

    // One bit of the body changed (nonce, ciphertext or tag), the body cut short: both must fail.
    const qsizetype prefixSize = LocalCrypto::prefix.size();
    const QByteArray body = QByteArray::fromBase64(text.mid(prefixSize));
    FUZZ_CHECK(body.size() == LocalCrypto::nonceSize + bytes.size() + LocalCrypto::tagSize, hexOf(bytes));
    const std::uint32_t hash = fnv1a(bytes);
    QByteArray flipped = body;
    const qsizetype position = qsizetype(hash % std::uint32_t(body.size()));
    flipped[position] = char(flipped[position] ^ (1 << (hash >> 29)));
    const QByteArray flippedText = LocalCrypto::prefix.toByteArray() + flipped.toBase64();
    FUZZ_CHECK(!LocalCrypto::decryptJsonWith(key, flippedText), "bit " + std::to_string(position) + " changed");
    const QByteArray cut = LocalCrypto::prefix.toByteArray() + body.left(body.size() - 1 - hash % 8).toBase64();
    FUZZ_CHECK(!LocalCrypto::decryptJsonWith(key, cut), "body cut short");

    // One character of the text replaced by another base64 character: a failure, or (when only unused
    // padding bits changed) the same plain bytes, never different ones.
    const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    QByteArray edited = text;
    const qsizetype at = prefixSize + qsizetype(hash % std::uint32_t(text.size() - prefixSize));
    const char replacement = alphabet.at(qsizetype((hash >> 8) % std::uint32_t(alphabet.size())));
    if (replacement != edited.at(at)) {
        edited[at] = replacement;
        const auto editedPlain = LocalCrypto::decryptJsonWith(key, edited);
        FUZZ_CHECK(!editedPlain || editedPlain.value() == bytes, "character " + std::to_string(at) + " edited");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const LocalCrypto::Key key = keyWithBytes(0);
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    FUZZ_CHECK(LocalCrypto::isValidUtf8(input) == wellFormedUtf8(input), hexOf(input));

    checkDecryption(key, input);
    if (!LocalCrypto::isEncrypted(QByteArrayView(input)))
        checkDecryption(key, LocalCrypto::prefix.toByteArray() + input);
    // The text as a stored field would hold it, read back through the text interface.
    FUZZ_CHECK(LocalCrypto::isEncrypted(QStringView(QString::fromLatin1(input))) ==
                   LocalCrypto::isEncrypted(QByteArrayView(input)),
               hexOf(input));

    checkRoundTrip(key, input);
    return 0;
}
