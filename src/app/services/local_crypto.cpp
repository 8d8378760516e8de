/*
 * Encrypts and decrypts text with AES-256-GCM under one key kept in the secure storage. The stored
 * form is a prefix followed by base64 of nonce, ciphertext and tag, in that order; encryptWith and
 * decryptJsonWith must agree on it. The coroutines fetch the key through key(), which loads or
 * creates it once and then serves it from memory. The static functions take the key as an
 * argument, so a caller can await it once and process many fields without waiting again.
 */
#include "services/local_crypto.h"

#include "core/logging.h"
#include "platform/secure_storage.h"

#include <QCoro/QCoroSignal>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
// Lets the context be freed on every return path of the functions below.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Fetched once: an implicit fetch on every call costs as much as encrypting a short field.
const EVP_CIPHER *aesGcm() {
    // The static is initialised once, even with several threads, and kept for the life of the
    // process. If the fetch fails the pointer stays null, which the callers test before use.
    static EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return cipher;
}

ResultError invalidData() {
    return StorageError{QStringLiteral("Data terenkripsi tidak valid.")};
}

// Standard base64 with its padding, decoded from `buffer[from...]` into the front of the same buffer (the
// output never overtakes the input). Anything else (another alphabet, missing padding, white space) is
// refused. Qt's decoder works bit by bit and costs several times the decryption itself.
bool decodeBase64InPlace(QByteArray &buffer, qsizetype from) {
    // Maps a byte to its 6-bit value, or to -1 when it is not in the alphabet. '=' is -1 as well,
    // so padding passes only at the places that test for it explicitly.
    static const std::array<signed char, 256> table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    // Negative when the buffer is shorter than the prefix to skip. A length of 0 is accepted and
    // gives an empty result.
    const qsizetype n = buffer.size() - from;
    if (n < 0 || n % 4 != 0)
        return false;
    // data() detaches a shared array, so the input pointer is derived from this one and both point
    // into the same private copy. After a refusal the buffer may be partly overwritten and must be
    // discarded.
    auto *out = reinterpret_cast<unsigned char *>(buffer.data());
    const unsigned char *in = out + from;
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; i += 4) {
        const int a = table[in[i]];
        const int b = table[in[i + 1]];
        if (a < 0 || b < 0)
            return false;
        const bool last = i + 4 == n;
        // Two padding signs leave one byte. "TQ==" has T=19 and Q=16, so (19<<2)|(16>>4) = 76|1 =
        // 77, the letter M.
        if (last && in[i + 2] == '=' && in[i + 3] == '=') {
            out[o++] = static_cast<unsigned char>((a << 2) | (b >> 4));
            break;
        }
        const int c = table[in[i + 2]];
        if (c < 0)
            return false;
        // One padding sign leaves two bytes. In "TWE=" the values are 19, 22 and 4: the first byte
        // is 77 (M), the second ((22&15)<<4)|(4>>2) = 96|1 = 97 (a).
        if (last && in[i + 3] == '=') {
            out[o++] = static_cast<unsigned char>((a << 2) | (b >> 4));
            out[o++] = static_cast<unsigned char>(((b & 0x0F) << 4) | (c >> 2));
            break;
        }
        const int d = table[in[i + 3]];
        if (d < 0)
            return false;
        // All four input values are already in a to d, so writing over the input is harmless here.
        out[o++] = static_cast<unsigned char>((a << 2) | (b >> 4));
        out[o++] = static_cast<unsigned char>(((b & 0x0F) << 4) | (c >> 2));
        out[o++] = static_cast<unsigned char>(((c & 0x03) << 6) | d);
    }
    buffer.resize(o);
    return true;
}
} // namespace

// Nothing is read from the storage yet; the key is loaded by the first call to key().
LocalCrypto::LocalCrypto(SecureStorage &storage, QObject *parent) : QObject(parent), storage(storage) {}

bool LocalCrypto::isEncrypted(QStringView text) {
    return text.startsWith(QLatin1StringView("enc:v1:"));
}

bool LocalCrypto::isEncrypted(QByteArrayView text) {
    return text.startsWith(prefix);
}

// The input is not checked for the prefix, so text that is already encrypted would be encrypted a
// second time.
QCoro::Task<Result<QString>> LocalCrypto::encrypt(QString plain) {
    const auto k = co_await key();
    if (!k)
        co_return k.failure();
    const auto encrypted = encryptWith(k.value(), plain.toUtf8());
    if (!encrypted)
        co_return encrypted.failure();
    co_return QString::fromLatin1(encrypted.value());
}

QCoro::Task<Result<QString>> LocalCrypto::decrypt(QString text) {
    // Text without the prefix is returned unchanged and without needing the key, so values stored
    // before encryption stay readable.
    if (!isEncrypted(QStringView(text)))
        co_return text;
    const auto k = co_await key();
    if (!k)
        co_return k.failure();
    // The encrypted form is ASCII; anything else cannot be valid base64 and fails there.
    const auto plain = decryptWith(k.value(), text.toUtf8());
    if (!plain)
        co_return plain.failure();
    co_return QString::fromUtf8(plain.value());
}

// Waiters test the flag in a loop, not once, because another waiter may have started a new load by
// the time they resume. A failed load is not remembered: heldKey stays empty and the next caller
// tries again.
QCoro::Task<Result<LocalCrypto::Key>> LocalCrypto::key() {
    // A second caller while the first is still loading waits for it: loading twice could create two
    // keys, and whatever was encrypted under the one overwritten would be lost.
    while (loading)
        co_await qCoro(this, &LocalCrypto::keyLoadFinished);
    if (heldKey)
        co_return *heldKey;
    loading = true;
    auto loaded = co_await loadOrCreateKey();
    // Cleared, and the key stored, before the signal goes out: a waiter resumed by it must find
    // the finished state, or it would wait again for a signal that has already passed.
    loading = false;
    if (loaded)
        heldKey = loaded.value();
    // Sent after a failure too, otherwise the waiters would never resume.
    emit keyLoadFinished();
    co_return loaded;
}

QCoro::Task<Result<LocalCrypto::Key>> LocalCrypto::loadOrCreateKey() {
    const QString name = QString::fromLatin1(keyName);
    const SecretRead stored = co_await storage.read(name);
    if (!stored) {
        // Never create a new key when the storage cannot be read: it may hold the real one.
        co_return StorageError{
            QStringLiteral("Kunci enkripsi database lokal tidak dapat dibaca dari penyimpanan aman: %1")
                .arg(stored.error())};
    }
    // Only a successful read that finds nothing, or an empty string, leads to a new key. A damaged
    // entry is reported and left in place, because overwriting it would rule out any recovery of
    // the data under it.
    if (stored.value() && !stored.value()->isEmpty()) {
        // Characters outside Latin-1 become '?', which is not base64, so they fail the strict
        // decoding instead of being skipped.
        const auto decoded = QByteArray::fromBase64Encoding(
            stored.value()->toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            co_return StorageError{
                QStringLiteral("Kunci enkripsi database lokal rusak: bukan base64 yang valid.")};
        // The copy below writes into a fixed-size array, so a longer value would run past its end
        // and a shorter one would leave zero bytes in the key.
        if (decoded.decoded.size() != int(Key{}.size())) {
            co_return StorageError{
                QStringLiteral("Kunci enkripsi database lokal rusak: panjangnya %1 byte, seharusnya 32.")
                    .arg(decoded.decoded.size())};
        }
        Key k{};
        std::copy(decoded.decoded.begin(), decoded.decoded.end(), k.begin());
        co_return k;
    }
    Key k{};
    if (RAND_priv_bytes(k.data(), int(k.size())) != 1)
        co_return StorageError{
            QStringLiteral("Kunci enkripsi database lokal tidak dapat dibuat: sumber acak gagal.")};
    // The storage takes text, so the key is written as base64: 32 bytes become (32+2)/3*4 = 44
    // characters. This is the form the strict decoding above expects.
    const QString text = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(k.data()), qsizetype(k.size())).toBase64());
    const Status written = co_await storage.write(name, text);
    if (!written) {
        // A key that is not stored would be gone after a restart, and with it every field it encrypted.
        co_return StorageError{
            QStringLiteral("Kunci enkripsi database lokal tidak dapat disimpan di penyimpanan aman: %1")
                .arg(written.error())};
    }
    qCInfo(lcDb) << "created a new local database key";
    co_return k;
}

Result<QByteArray> LocalCrypto::encryptWith(const Key &key, QByteArrayView utf8) {
    // The body holds the nonce, then the ciphertext, which in GCM is as long as the plain text,
    // then the tag.
    const qsizetype bodySize = nonceSize + utf8.size() + tagSize;
    // OpenSSL takes and returns lengths as int. With this limit the base64 form, a third larger,
    // fits too: 1073741823 bytes encode to 1431655764 characters, below the int maximum of
    // 2147483647.
    if (bodySize > std::numeric_limits<int>::max() / 2)
        return StorageError{QStringLiteral("Enkripsi gagal: data terlalu besar.")};
    QByteArray body(bodySize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(body.data());
    // A fresh nonce for every call is essential, since GCM loses its protection when one repeats
    // under the same key. It also means that equal texts encrypt differently, so stored values
    // cannot be compared or searched for equality.
    if (RAND_bytes(out, nonceSize) != 1)
        return StorageError{QStringLiteral("Enkripsi gagal: sumber acak tidak tersedia.")};
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // The chain stops at the first failure, and its order matters: the tag exists only after the
    // final step. It is written directly behind the ciphertext.
    const bool ok =
        ctx && aesGcm() && EVP_EncryptInit_ex2(ctx.get(), aesGcm(), key.data(), out, nullptr) == 1 &&
        EVP_EncryptUpdate(ctx.get(), out + nonceSize, &written,
                          reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), out + nonceSize + written, &finalWritten) == 1 &&
        written + finalWritten == utf8.size() &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, out + nonceSize + utf8.size()) == 1;
    if (!ok)
        return StorageError{QStringLiteral("Enkripsi AES-GCM gagal.")};
    // Standard base64 with padding, written straight behind the prefix.
    const qsizetype encodedSize = (bodySize + 2) / 3 * 4;
    QByteArray text(prefix.size() + encodedSize + 1, Qt::Uninitialized);
    std::memcpy(text.data(), prefix.data(), size_t(prefix.size()));
    const int encoded =
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data() + prefix.size()), out, int(bodySize));
    text.resize(prefix.size() + encoded); // drops the terminating zero EVP_EncodeBlock writes
    return text;
}

// Use this where the result is handed on as text. Authentication proves that the bytes are what
// was encrypted, not that they were UTF-8.
Result<QByteArray> LocalCrypto::decryptWith(const Key &key, QByteArray text) {
    auto plain = decryptJsonWith(key, std::move(text));
    if (plain && !isValidUtf8(plain.value()))
        return StorageError{QStringLiteral("Data terdekripsi bukan teks UTF-8 yang valid.")};
    return plain;
}

Result<QByteArray> LocalCrypto::decryptJsonWith(const Key &key, QByteArray text) {
    if (!isEncrypted(QByteArrayView(text)))
        return invalidData();
    // Decoded and decrypted in the one buffer: bulk reads handle thousands of fields.
    QByteArray body = std::move(text);
    if (!decodeBase64InPlace(body, prefix.size()))
        return StorageError{QStringLiteral("Data terenkripsi bukan base64 yang valid.")};
    // Guarantees that the size computed below is not negative. A body of exactly nonce and tag is
    // allowed and decrypts to an empty text.
    if (body.size() < nonceSize + tagSize)
        return invalidData();
    auto *data = reinterpret_cast<unsigned char *>(body.data());
    const int cipherSize = int(body.size()) - nonceSize - tagSize;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // The plain text replaces the ciphertext at the same address, which OpenSSL permits when input
    // and output coincide exactly. The expected tag has to be set before the final step.
    const bool set =
        ctx && aesGcm() && EVP_DecryptInit_ex2(ctx.get(), aesGcm(), key.data(), data, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, data + nonceSize + cipherSize) == 1 &&
        EVP_DecryptUpdate(ctx.get(), data + nonceSize, &written, data + nonceSize, cipherSize) == 1;
    if (!set)
        return StorageError{QStringLiteral("Dekripsi AES-GCM gagal.")};
    // The tag is checked here, so the bytes already decrypted must not leave the function before
    // this succeeds. A wrong key and altered data give the same failure and cannot be told apart.
    if (EVP_DecryptFinal_ex(ctx.get(), data + nonceSize + written, &finalWritten) != 1)
        return StorageError{
            QStringLiteral("Data terenkripsi gagal diautentikasi: kunci berbeda atau data telah berubah.")};
    // Cutting off the tag and then the nonce leaves just the plain text, without a second buffer.
    body.chop(tagSize);
    body.remove(0, nonceSize);
    return body;
}

bool LocalCrypto::isValidUtf8(QByteArrayView bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        // Record texts are mostly ASCII: skip eight such bytes at a time.
        if (end - p >= 8) {
            std::uint64_t chunk;
            // Copied instead of read through a cast pointer, since p may not be aligned for a
            // 64-bit access. The mask then tests the top bit of all eight bytes, which is clear in
            // ASCII.
            std::memcpy(&chunk, p, sizeof chunk);
            if ((chunk & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // extra is the number of continuation bytes, min the smallest code point that needs this
        // length, and cp the value gathered so far. For C3 A9: extra 1, cp 3, then (3<<6)|0x29 =
        // 0xE9, which is above 0x80 and accepted.
        int extra = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            // Reached by a continuation byte with no lead byte before it and by F8 to FF, which
            // start no valid sequence.
            return false;
        }
        // The sequence needs extra + 1 bytes. E2 82 at the end of the text has 2 left with extra
        // 2, so it is refused before the loop could read past the end.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits. C0 80 yields 0, below its minimum of 0x80; ED
            // A0 80 yields the surrogate 0xD800; F4 90 80 80 yields 0x110000. The test below
            // refuses all three.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values beyond Unicode are not UTF-8.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}
