/*
 * Checks that OpenSSL's random generator and AES-256-GCM work, with a different exit code for each
 * failing step. A text is sealed under a random key and IV, opened again and compared, then opened
 * once more after one bit was changed, which has to fail. The same key, IV and tag serve all three
 * calls.
 */
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/crypto.h>

#include <cstdio>
#include <string>
#include <vector>

// AES-256-GCM both ways; a changed byte must make the tag check fail.
static bool seal(const unsigned char* key, const unsigned char* iv, const std::string& in,
                 std::vector<unsigned char>& out, unsigned char tag[16]) {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  int n = 0, m = 0;
  // GCM adds no padding, so the output is exactly as long as the input; the tag is kept apart.
  out.resize(in.size());
  // The chain stops at the first failure, yet the context is still freed below. The tag can be
  // read only after the final call.
  bool ok = EVP_EncryptInit_ex(c, EVP_aes_256_gcm(), nullptr, key, iv) == 1 &&
            EVP_EncryptUpdate(c, out.data(), &n, reinterpret_cast<const unsigned char*>(in.data()),
                              static_cast<int>(in.size())) == 1 &&
            EVP_EncryptFinal_ex(c, out.data() + n, &m) == 1 &&
            EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, 16, tag) == 1;
  EVP_CIPHER_CTX_free(c);
  return ok;
}

static bool unseal(const unsigned char* key, const unsigned char* iv, const std::vector<unsigned char>& in,
                 unsigned char tag[16], std::string& out) {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  int n = 0, m = 0;
  out.assign(in.size(), '\0');
  // The expected tag must be set before the final call, which compares it. The update has already
  // filled `out` by then, so its content counts only when this returns true.
  bool ok = EVP_DecryptInit_ex(c, EVP_aes_256_gcm(), nullptr, key, iv) == 1 &&
            EVP_DecryptUpdate(c, reinterpret_cast<unsigned char*>(out.data()), &n, in.data(),
                              static_cast<int>(in.size())) == 1 &&
            EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, 16, tag) == 1 &&
            EVP_DecryptFinal_ex(c, reinterpret_cast<unsigned char*>(out.data()) + n, &m) == 1;
  EVP_CIPHER_CTX_free(c);
  return ok;
}

int main() {
  unsigned char key[32], iv[12], tag[16];
  if (RAND_bytes(key, sizeof key) != 1 || RAND_bytes(iv, sizeof iv) != 1) return 1;
  const std::string text = "{\"total\": 125000, \"items\": 3}";
  std::vector<unsigned char> sealed;
  std::string back;
  if (!seal(key, iv, text, sealed, tag)) return 2;
  if (!unseal(key, iv, sealed, tag, back) || back != text) return 3;
  // Flips the lowest bit of the first byte, leaving length and tag as they were.
  sealed[0] ^= 1;
  if (unseal(key, iv, sealed, tag, back)) return 4;
  std::printf("%s: AES-256-GCM round trip ok, tampering detected\n", OpenSSL_version(OPENSSL_VERSION));
  return 0;
}
