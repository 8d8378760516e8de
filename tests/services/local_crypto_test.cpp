/*
 * Exercises the encryption of locally stored text, whose encrypted form is the prefix enc:v1: and
 * then base64 of a 12-byte nonce, the ciphertext and a 16-byte tag. The fixture tests run one
 * LocalCrypto over an in-memory storage through round trips, malformed bodies and altered bytes.
 * The key tests put several LocalCrypto objects on one storage: a later object can learn the key
 * from that storage alone, so it stands for the program after a restart. The known-answer tests
 * place a fixed key in the storage before first use and compare with texts made elsewhere.
 */
#include "support/fake_ports.h"
#include "support/offline_test_support.h"
#include "services/local_crypto.h"

#include <gtest/gtest.h>

namespace {
// Start of the error for a body that is well formed but fails its tag check. The tests compare
// with startsWith, so the message may go on after these words.
constexpr auto authFailure = "Data terenkripsi gagal diautentikasi";

// Drops the 7 characters of the prefix without checking them, so the argument has to be a complete
// encrypted text.
QByteArray bodyOf(const QString &encrypted) {
    return QByteArray::fromBase64(encrypted.mid(7).toLatin1());
}

// Inverse of bodyOf: wraps any bytes as a text with a correct prefix and padded standard base64,
// so a test can choose exactly what the body holds.
QString withBody(const QByteArray &body) {
    return QStringLiteral("enc:v1:") + QString::fromLatin1(body.toBase64());
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty storage and no
// key. The storage is declared first because crypto is constructed from it.
class LocalCryptoTest : public ::testing::Test {
protected:
    MemorySecureStorage storage;
    LocalCrypto crypto{storage};

    QString encrypted(const QString &plain) {
        const auto result = run(crypto.encrypt(plain));
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
        return result.value();
    }
};
} // namespace

TEST_F(LocalCryptoTest, EmptyTextGivesTheSmallestBodyAndComesBack) {
    const QString text = encrypted(QString());
    ASSERT_TRUE(text.startsWith(QLatin1String("enc:v1:")));
    // 12 bytes of nonce, no ciphertext and 16 bytes of tag make 28, the smallest body there can
    // be.
    EXPECT_EQ(bodyOf(text).size(), 28);
    const auto back = run(crypto.decrypt(text));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value(), QString());
}

TEST_F(LocalCryptoTest, TextsRoundTripAndEachEncryptionDiffers) {
    for (const QString &plain :
         {QStringLiteral("{\"name\":\"Kopi Susu\",\"selling_price\":15000.0}"),
          QStringLiteral("Nasi goreng spesial – pedas 🌶️"), QString(5000, QLatin1Char('x'))}) {
        const QString first = encrypted(plain);
        const QString second = encrypted(plain);
        EXPECT_NE(first, second);
        // The ciphertext is as long as the UTF-8 form, not the QString: the 5000 x characters give
        // 5028 bytes, while the dash in the second text counts as three bytes though it is one
        // QChar.
        EXPECT_EQ(bodyOf(first).size(), 28 + plain.toUtf8().size());
        EXPECT_EQ(run(crypto.decrypt(first)).value(), plain);
        EXPECT_EQ(run(crypto.decrypt(second)).value(), plain);
    }
}

TEST_F(LocalCryptoTest, TextsWithoutThePrefixComeBackUnchangedWithoutTouchingTheKey) {
    storage.failReads = true; // a plain text must not need the key
    // The near misses show that the prefix must match exactly, in lower case and at the very
    // start. Another version number, capitals or a leading space make the text count as plain, and
    // it is handed back as it came.
    for (const QString &plain :
         {QString(), QStringLiteral("{\"id\":1,\"name\":\"Teh\"}"), QStringLiteral("enc:v2:AAAA"),
          QStringLiteral("ENC:V1:AAAA"), QStringLiteral(" enc:v1:AAAA")}) {
        const auto result = run(crypto.decrypt(plain));
        ASSERT_TRUE(result.ok()) << plain.toStdString();
        EXPECT_EQ(result.value(), plain);
    }
}

TEST_F(LocalCryptoTest, MalformedBodiesFail) {
    (void)encrypted(QStringLiteral("key")); // make sure a key exists, so only the format can fail
    struct Case {
        const char *name;
        QString text;
        const char *message; // start of the expected error
    };
    // Two checks come before the tag: strict base64 and a length of at least 28. The bytes 0xfb
    // turn into - and _ in the URL alphabet. 29 bytes encode to 40 characters, and chopping 2
    // leaves 38, which is no multiple of four. Index 11 is the 7 prefix characters plus one group
    // of four, so the inserted padding sits between groups. The last three bodies, of 28, 29 and
    // 30 bytes, encode with two, one and no padding characters and get as far as the tag check.
    const Case cases[] = {
        {"27-byte body", withBody(QByteArray(27, '\x5a')), "Data terenkripsi tidak valid."},
        {"empty body", QStringLiteral("enc:v1:"), "Data terenkripsi tidak valid."},
        {"not base64", QStringLiteral("enc:v1:@@@@####"), "Data terenkripsi bukan base64 yang valid."},
        {"url-safe alphabet",
         QStringLiteral("enc:v1:") +
             QString::fromLatin1(QByteArray(30, '\xfb').toBase64(QByteArray::Base64UrlEncoding)),
         "Data terenkripsi bukan base64 yang valid."},
        {"padding left off", withBody(QByteArray(29, 'p')).chopped(2),
         "Data terenkripsi bukan base64 yang valid."},
        {"padding in the middle", withBody(QByteArray(28, 'p')).insert(11, QStringLiteral("==")),
         "Data terenkripsi bukan base64 yang valid."},
        {"white space", withBody(QByteArray(30, 'p')) + QStringLiteral("\n"),
         "Data terenkripsi bukan base64 yang valid."},
        {"28 bytes, wrong tag", withBody(QByteArray(28, '\0')), authFailure},
        {"29 bytes with padding, wrong tag", withBody(QByteArray(29, '\0')), authFailure},
        {"30 bytes with padding, wrong tag", withBody(QByteArray(30, '\0')), authFailure},
    };
    for (const Case &c : cases) {
        const auto result = run(crypto.decrypt(c.text));
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_TRUE(result.error().startsWith(QLatin1String(c.message)))
            << c.name << ": " << result.error().toStdString();
    }
}

TEST_F(LocalCryptoTest, BytesThatAreNotUtf8FailAfterDecryption) {
    const auto key = run(crypto.key());
    ASSERT_TRUE(key.ok());
    // In turn: bytes that occur nowhere in UTF-8, a two-byte sequence cut off after its first
    // byte, an encoded surrogate, and an overlong form of the slash.
    for (const QByteArray &bytes : {QByteArray("\xff\xfe"), QByteArray("abc\xc3"), QByteArray("\xed\xa0\x80"),
                                    QByteArray("\xc0\xaf")}) {
        // Encrypting the raw bytes under the object's own key gives a valid tag, so decryption
        // itself succeeds and the UTF-8 check is what has to refuse them.
        const auto text = LocalCrypto::encryptWith(key.value(), bytes);
        ASSERT_TRUE(text.ok());
        const auto result = run(crypto.decrypt(QString::fromLatin1(text.value())));
        EXPECT_FALSE(result.ok()) << bytes.toHex().toStdString();
        EXPECT_EQ(result.error(), QStringLiteral("Data terdekripsi bukan teks UTF-8 yang valid."));
    }
}

TEST_F(LocalCryptoTest, AFlippedBitAnywhereInTheBodyFailsAuthentication) {
    const QString plain = QStringLiteral("{\"client_reference_id\":\"a1\",\"total_amount\":25000.0}");
    const QByteArray body = bodyOf(encrypted(plain));
    const int n = int(body.size());
    struct Position {
        const char *part;
        int byte;
        int bit;
    };
    // The JSON is 51 ASCII characters, so n is 79: the nonce takes bytes 0 to 11, the ciphertext
    // 12 to 62 and the tag 63 to 78. Hence n - 17 is the last ciphertext byte and n - 16 the first
    // tag byte.
    const Position positions[] = {{"nonce first", 0, 0},          {"nonce last", 11, 7},
                                  {"ciphertext first", 12, 3},    {"ciphertext middle", n / 2, 5},
                                  {"ciphertext last", n - 17, 0}, {"tag first", n - 16, 1},
                                  {"tag last", n - 1, 7}};
    for (const Position &p : positions) {
        QByteArray flipped = body;
        flipped[p.byte] = char(flipped[p.byte] ^ (1 << p.bit));
        const auto result = run(crypto.decrypt(withBody(flipped)));
        EXPECT_FALSE(result.ok()) << p.part;
        EXPECT_TRUE(result.error().startsWith(QLatin1String(authFailure))) << p.part;
    }
    // The same body without a flip still decrypts, which shows that the failures above came from
    // the flipped bit and not from taking the text apart and putting it together again.
    EXPECT_EQ(run(crypto.decrypt(withBody(body))).value(), plain);
}

TEST_F(LocalCryptoTest, TheStoredKeySurvivesARestart) {
    const QString plain = QStringLiteral("antrean penjualan");
    const QString text = encrypted(plain);
    const QString stored = storage.values.value(QStringLiteral("local_db_key"));
    // The key is kept as base64 text, and 32 decoded bytes are the length of an AES-256 key.
    EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), 32);

    LocalCrypto afterRestart(storage);
    const auto back = run(afterRestart.decrypt(text));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value(), plain);
    // Reading the key must not write a new one, or texts encrypted earlier would be lost.
    EXPECT_EQ(storage.values.value(QStringLiteral("local_db_key")), stored);
}

TEST(LocalCryptoKey, TwoFirstUsesAtTheSameMomentCreateOneKey) {
    SlowSecureStorage storage;
    LocalCrypto crypto(storage);
    // Both start before either has read the storage.
    auto first = crypto.encrypt(QStringLiteral("pertama"));
    // A QCoro task runs as soon as it is called, up to its first suspension, so this call begins
    // while the first is still waiting for the storage.
    auto second = crypto.encrypt(QStringLiteral("kedua"));
    // Tasks can be moved but not copied. Waiting runs the event loop, which lets the second task
    // advance as well while the first is awaited.
    const auto a = QCoro::waitFor(std::move(first));
    const auto b = QCoro::waitFor(std::move(second));
    ASSERT_TRUE(a.ok() && b.ok());

    // Whatever key is stored must read both texts: a second key would have lost one of them.
    LocalCrypto afterRestart(storage);
    EXPECT_EQ(run(afterRestart.decrypt(a.value())).value(), QStringLiteral("pertama"));
    EXPECT_EQ(run(afterRestart.decrypt(b.value())).value(), QStringLiteral("kedua"));
}

TEST(LocalCryptoKey, ALostKeyMakesOldTextsUnreadable) {
    MemorySecureStorage storage;
    QString text;
    {
        // This object ends with the block, so nothing but the storage could carry its key over to
        // the one below.
        LocalCrypto crypto(storage);
        text = run(crypto.encrypt(QStringLiteral("rahasia"))).value();
    }
    storage.values.clear(); // the secure storage was wiped
    LocalCrypto crypto(storage);
    // With no key in the storage a new one is made, so the loss shows up as a failed tag check and
    // not as a missing key.
    const auto result = run(crypto.decrypt(text));
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error().startsWith(QLatin1String(authFailure)));
}

TEST(LocalCryptoKey, AnUnreadableStorageNeverLeadsToANewKey) {
    MemorySecureStorage storage;
    storage.values.insert(QStringLiteral("local_db_key"),
                          QString::fromLatin1(QByteArray(32, 'k').toBase64()));
    storage.failReads = true;
    LocalCrypto crypto(storage);
    // The second attempt on the same object shows that one failed read is not taken to mean that
    // no key exists.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto result = run(crypto.encrypt(QStringLiteral("x")));
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error().contains(QLatin1String("tidak dapat dibaca")))
            << result.error().toStdString();
    }
    EXPECT_EQ(storage.values.value(QStringLiteral("local_db_key")),
              QString::fromLatin1(QByteArray(32, 'k').toBase64()));

    // Once the storage answers again, the stored key is the one used.
    storage.failReads = false;
    const QString text = run(crypto.encrypt(QStringLiteral("x"))).value();
    LocalCrypto other(storage);
    EXPECT_EQ(run(other.decrypt(text)).value(), QStringLiteral("x"));
}

TEST(LocalCryptoKey, AKeyThatCannotBeStoredIsNotUsed) {
    MemorySecureStorage storage;
    storage.failWrites = true;
    LocalCrypto crypto(storage);
    // The storage is empty, so a new key is needed, and it cannot be kept. Encrypting with it
    // anyway would give a text that nothing could read after a restart.
    const auto refused = run(crypto.encrypt(QStringLiteral("x")));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(QLatin1String("tidak dapat disimpan")))
        << refused.error().toStdString();

    storage.failWrites = false;
    const QString text = run(crypto.encrypt(QStringLiteral("y"))).value();
    // This object knows just what the storage holds, so a successful read proves that the key used
    // for y was stored.
    LocalCrypto afterRestart(storage);
    EXPECT_EQ(run(afterRestart.decrypt(text)).value(), QStringLiteral("y"));
}

TEST(LocalCryptoKey, ABrokenStoredKeyFailsEncryptionAndDecryptionAndIsKept) {
    struct Case {
        const char *name;
        QString stored;
    };
    // The second value is proper base64 but decodes to 16 bytes instead of 32, so the length is
    // checked as well as the encoding.
    const Case cases[] = {{"not base64", QStringLiteral("%%%not-base64%%%")},
                          {"16 bytes", QString::fromLatin1(QByteArray(16, 'k').toBase64())}};
    for (const Case &c : cases) {
        MemorySecureStorage storage;
        storage.values.insert(QStringLiteral("local_db_key"), c.stored);
        LocalCrypto crypto(storage);
        EXPECT_FALSE(run(crypto.encrypt(QStringLiteral("x"))).ok()) << c.name;
        // 40 bytes are enough to pass the length check of the body.
        EXPECT_FALSE(run(crypto.decrypt(withBody(QByteArray(40, 'a')))).ok()) << c.name;
        // A broken value is left in place: overwriting it with a new key would end any chance of
        // reading the old texts.
        EXPECT_EQ(storage.values.value(QStringLiteral("local_db_key")), c.stored) << c.name;
    }
}

namespace {
// Texts encrypted once by an independent implementation of the format, Python's `cryptography` (Debian
// package python3-cryptography 38.0.4), with the key bytes 0x20..0x3f:
//
//   from cryptography.hazmat.primitives.ciphers.aead import AESGCM
//   key = bytes(range(0x20, 0x40))
//   body = nonce + AESGCM(key).encrypt(nonce, text.encode("utf-8"), None)  # ciphertext || 16-byte tag
//   "enc:v1:" + base64.b64encode(body).decode()
//
// with the nonces 000102030405060708090a0b, a1a2a3a4a5a6a7a8a9aaabac and f0e1d2c3b4a5968778695a4b.
constexpr auto knownKeyBase64 = "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8=";

struct KnownAnswer {
    const char *name;
    const char *plain; // UTF-8
    const char *encrypted;
};

const KnownAnswer knownAnswers[] = {
    {"empty text", "", "enc:v1:AAECAwQFBgcICQoLPZznZe9aCHJeKdGmBxKgTw=="},
    {"queued sale", R"({"client_reference_id":"ref-1","total_amount":25000.0})",
     "enc:v1:oaKjpKWmp6ipqqusUWF97XsBXZI9eMcL8ySbGo+q3A4gyFsolAMf42HdEkM1ARBN06GwLFQbFu6B7QKUVzivPWx/"
     "LYBMZcJMJ2ETkv+uww+MFw=="},
    {"text beyond ASCII", "Kopi Susu \u2013 gula aren \u2615",
     "enc:v1:8OHSw7Sllod4aVpLLioToPrMLWDukcr/lWfhNPNh/moUpGQ9ro1rTF7KCb873tyNVFZ6il3Khw=="},
};

// std::copy does not check the room in its target, so the decoded constant may not be longer than
// Key; its bytes 0x20 to 0x3f are 32.
LocalCrypto::Key knownKey() {
    const QByteArray bytes = QByteArray::fromBase64(knownKeyBase64);
    LocalCrypto::Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}
} // namespace

TEST(LocalCryptoKnownAnswer, TextsFromAnIndependentImplementationDecrypt) {
    MemorySecureStorage storage;
    storage.values.insert(QStringLiteral("local_db_key"), QString::fromLatin1(knownKeyBase64));
    LocalCrypto crypto(storage);
    for (const KnownAnswer &known : knownAnswers) {
        SCOPED_TRACE(known.name);
        const auto plain = run(crypto.decrypt(QString::fromLatin1(known.encrypted)));
        ASSERT_TRUE(plain.ok()) << plain.error().toStdString();
        EXPECT_EQ(plain.value(), QString::fromUtf8(known.plain));

        // decryptWith takes the key directly and returns bytes, so this checks the format without
        // the storage and without the conversion to QString.
        const auto bytes = LocalCrypto::decryptWith(knownKey(), QByteArray(known.encrypted));
        ASSERT_TRUE(bytes.ok()) << bytes.error().toStdString();
        EXPECT_EQ(bytes.value(), QByteArray(known.plain));
    }
}

TEST(LocalCryptoKnownAnswer, OurTextsUnderTheSameKeyHaveTheSameShapeAndComeBack) {
    MemorySecureStorage storage;
    storage.values.insert(QStringLiteral("local_db_key"), QString::fromLatin1(knownKeyBase64));
    LocalCrypto crypto(storage);
    for (const KnownAnswer &known : knownAnswers) {
        SCOPED_TRACE(known.name);
        const auto ours = run(crypto.encrypt(QString::fromUtf8(known.plain)));
        ASSERT_TRUE(ours.ok()) << ours.error().toStdString();
        // Same prefix and the same body length (nonce, ciphertext, tag) as the independent text; only the
        // nonce is drawn afresh, so the bytes differ.
        EXPECT_TRUE(ours.value().startsWith(QLatin1String("enc:v1:")));
        // For the empty text this is 7 prefix characters plus 40 of base64 for 28 bytes, 47 in
        // all.
        EXPECT_EQ(ours.value().size(), qsizetype(qstrlen(known.encrypted)));
        EXPECT_NE(ours.value(), QString::fromLatin1(known.encrypted));
        EXPECT_EQ(run(crypto.decrypt(ours.value())).value(), QString::fromUtf8(known.plain));

        const auto bytes = LocalCrypto::decryptWith(knownKey(), ours.value().toLatin1());
        ASSERT_TRUE(bytes.ok()) << bytes.error().toStdString();
        EXPECT_EQ(bytes.value(), QByteArray(known.plain));
    }
    // The stored key was used, not replaced.
    EXPECT_EQ(storage.values.value(QStringLiteral("local_db_key")), QString::fromLatin1(knownKeyBase64));
}
