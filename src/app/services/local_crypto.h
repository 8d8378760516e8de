#pragma once

#include "core/util/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

class SecureStorage;

/// Encrypts the record fields of the local database: AES-256-GCM under a per-installation key that lives
/// in the secure storage under "local_db_key". An encrypted field is "enc:v1:" followed by the standard
/// base64 of nonce (12 bytes) || ciphertext || tag (16 bytes). The key is loaded, or created, on first use
/// and then held in memory; two first uses at the same moment share one load, so only one key is ever
/// created. Every failure reaches the caller as an error text; nothing is caught and hidden here.
class LocalCrypto : public QObject {
    Q_OBJECT
public:
    using Key = std::array<unsigned char, 32>;
    static constexpr int nonceSize = 12;
    static constexpr int tagSize = 16;
    static constexpr QByteArrayView prefix{"enc:v1:"};
    static constexpr auto keyName = "local_db_key";

    explicit LocalCrypto(SecureStorage &storage, QObject *parent = nullptr);

    [[nodiscard]] static bool isEncrypted(QStringView text);
    [[nodiscard]] static bool isEncrypted(QByteArrayView text);

    /// "enc:v1:..." for the UTF-8 bytes of `plain`, with a fresh nonce every time.
    [[nodiscard]] QCoro::Task<Result<QString>> encrypt(QString plain);
    /// The plain text of an encrypted text; a text without the prefix comes back unchanged.
    [[nodiscard]] QCoro::Task<Result<QString>> decrypt(QString text);

    /// The key: held in memory, else read from the secure storage, else created there.
    [[nodiscard]] QCoro::Task<Result<Key>> key();

    // The same operations on bytes for a key already obtained; they never wait, so bulk work can
    // encrypt or decrypt many fields without a suspension per field.
    [[nodiscard]] static Result<QByteArray> encryptWith(const Key &key, QByteArrayView utf8);
    /// `text` must carry the prefix; yields the plain UTF-8 bytes, checked to be valid UTF-8. The text's
    /// buffer is reused for the result when the caller hands it over.
    [[nodiscard]] static Result<QByteArray> decryptWith(const Key &key, QByteArray text);
    /// decryptWith without the UTF-8 check, for callers that hand the bytes straight to a JSON reader,
    /// which refuses ill-formed UTF-8 itself (bulk reads save a pass over every row).
    [[nodiscard]] static Result<QByteArray> decryptJsonWith(const Key &key, QByteArray text);

    [[nodiscard]] static bool isValidUtf8(QByteArrayView bytes);

signals:
    void keyLoadFinished();

private:
    QCoro::Task<Result<Key>> loadOrCreateKey();

    SecureStorage &storage;
    std::optional<Key> heldKey;
    bool loading = false;
};
