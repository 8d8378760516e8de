#pragma once

// The bare work under the local store: AES-256-GCM over texts with OpenSSL alone (a nonce drawn per text,
// nothing else around it), and the standard Base64 of the stored form decoded by OpenSSL. Benchmarks set
// the store's figures against these.

#include <array>
#include <cstdlib>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string>
#include <string_view>
#include <vector>

namespace bench {
inline void encryptAll(const std::vector<std::string> &texts, const std::array<unsigned char, 32> &key,
                std::vector<std::string> &out) {
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    out.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string &text = texts[i];
        std::string &body = out[i];
        body.resize(12 + text.size() + 16);
        auto *p = reinterpret_cast<unsigned char *>(body.data());
        RAND_bytes(p, 12);
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        int n = 0, f = 0;
        EVP_EncryptInit_ex2(ctx, cipher, key.data(), p, nullptr);
        EVP_EncryptUpdate(ctx, p + 12, &n, reinterpret_cast<const unsigned char *>(text.data()),
                          int(text.size()));
        EVP_EncryptFinal_ex(ctx, p + 12 + n, &f);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, p + 12 + text.size());
        EVP_CIPHER_CTX_free(ctx);
    }
    EVP_CIPHER_free(cipher);
}

inline void decryptAll(const std::vector<std::string> &bodies, const std::array<unsigned char, 32> &key,
                std::vector<std::string> &out) {
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    out.resize(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i) {
        const auto *in = reinterpret_cast<const unsigned char *>(bodies[i].data());
        const int size = int(bodies[i].size()) - 28;
        out[i].resize(size_t(size));
        auto *p = reinterpret_cast<unsigned char *>(out[i].data());
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        int n = 0, f = 0;
        EVP_DecryptInit_ex2(ctx, cipher, key.data(), in, nullptr);
        EVP_DecryptUpdate(ctx, p, &n, in + 12, size);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<unsigned char *>(in + 12 + size));
        if (EVP_DecryptFinal_ex(ctx, p + n, &f) != 1)
            std::abort();
        EVP_CIPHER_CTX_free(ctx);
    }
    EVP_CIPHER_free(cipher);
}

/// The nonce, ciphertext and tag of a stored "enc:v1:<Base64>" text; empty when it is not one.
inline std::string storedBody(std::string_view stored) {
    constexpr std::string_view prefix = "enc:v1:";
    if (stored.substr(0, prefix.size()) != prefix)
        return {};
    const std::string_view base64 = stored.substr(prefix.size());
    std::string body(base64.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(body.data()),
                                  reinterpret_cast<const unsigned char *>(base64.data()), int(base64.size()));
    if (n < 0)
        return {};
    size_t padding = 0;
    for (size_t i = base64.size(); i > 0 && base64[i - 1] == '='; --i)
        ++padding;
    body.resize(size_t(n) - padding);
    return body;
}
} // namespace bench
