/*
 * Checks how the client treats its server address, store id, terms flag, error texts and sign-in
 * token. Tests that need state build a fresh TestEnv and compare what the api object hands out
 * with the raw preference behind it, so the stored form and the returned form are both pinned. The
 * token tests look at the same stores from two sides, through a SecureTokenStore of their own and
 * through the api object, while failures of the secure storage are switched on and off. The last
 * group asks a fake HTTP server whether the saved token still holds.
 */
#include "support/api_fixture.h"

namespace {

TEST(ApiAddressTest, BaseUrlIsNormalised) {
    TestEnv env;
    EXPECT_FALSE(env.api().hasBaseUrl());
    EXPECT_EQ(env.api().getBaseUrl(), ApiService::defaultBaseUrl());
    EXPECT_TRUE(ApiService::defaultBaseUrl().startsWith(QStringLiteral("https://")));

    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("  http://192.168.1.10:8000/api//  "), QStringLiteral("http://192.168.1.10:8000")},
        {QStringLiteral("http://192.168.1.10:8000"), QStringLiteral("http://192.168.1.10:8000")},
        {QStringLiteral("http://192.168.1.10:8000///"), QStringLiteral("http://192.168.1.10:8000")},
        {QStringLiteral("http://host/API"), QStringLiteral("http://host/API")},
        {QStringLiteral("http://host/api/api/"), QStringLiteral("http://host/api")},
        {QStringLiteral("https://toko.example/kasir/api"), QStringLiteral("https://toko.example/kasir")},
        // A host named "api" is not a path.
        {QStringLiteral("https://api"), QStringLiteral("https://api")},
        {QStringLiteral("https://api/api/"), QStringLiteral("https://api")},
        {QString(), QString()},
    };
    for (const auto &[stored, expected] : rows) {
        SCOPED_TRACE(stored.toStdString());
        env.api().setBaseUrl(stored);
        // Storing counts as setting, even for an empty text: the last row expects hasBaseUrl to be
        // true and getBaseUrl to be empty, not the default address.
        EXPECT_TRUE(env.api().hasBaseUrl());
        EXPECT_EQ(env.prefs().getString(PrefKeys::baseUrl), stored); // stored unchanged
        EXPECT_EQ(env.api().getBaseUrl(), expected);
    }
}

// A result without a value means the address is accepted; otherwise the text is the sentence that
// explains the refusal. Plain http passes only for loopback and private addresses, https for
// public ones as well.
TEST(ApiAddressTest, ValidateBaseUrl) {
    const QString invalid = QStringLiteral("Alamat server tidak valid.");
    const QString scheme = QStringLiteral("Gunakan http atau https.");
    const QString publicHttp = QStringLiteral("Gunakan HTTPS untuk alamat publik.");
    const std::vector<std::pair<const char *, std::optional<QString>>> rows = {
        {"http://192.168.1.10:8000", std::nullopt},
        {"  http://192.168.1.10:8000  ", std::nullopt},
        {"http://172.20.5.5", std::nullopt},
        {"http://172.16.0.1", std::nullopt},
        {"http://172.31.255.1", std::nullopt},
        {"http://172.15.0.1", publicHttp},
        {"http://172.32.0.1", publicHttp},
        {"http://10.0.0.7:8000/api", std::nullopt},
        {"http://LOCALHOST:8000", std::nullopt},
        {"http://127.0.0.1", std::nullopt},
        {"http://[::1]:8000", std::nullopt},
        {"HTTP://192.168.0.2", std::nullopt},
        {"http://127.0.0.2", publicHttp},
        {"http://kasir.example.com", publicHttp},
        {"http://8.8.8.8", publicHttp},
        // Textual prefixes of public names do not count as private addresses.
        {"http://10.example.com", publicHttp},
        {"http://192.168.example.com", publicHttp},
        {"http://172.16.evil.net", publicHttp},
        {"https://anything.example", std::nullopt},
        {"https://8.8.8.8:443", std::nullopt},
        {"ftp://10.0.0.1", scheme},
        {"ws://192.168.1.2", scheme},
        {"192.168.1.10:8000", invalid},
        {"localhost:8000", invalid},
        {"http://", invalid},
        {"", invalid},
        {"   ", invalid},
        {"http://exa mple.com", invalid},
        // A query or fragment would swallow the path every request appends.
        {"https://dashboard.selvaro.id/#/login", invalid},
        {"http://127.0.0.1:8000/?lang=id", invalid},
        // With a leading zero the system resolver takes the text for a name, which the DNS may send anywhere.
        {"http://192.168.1.09:8000", publicHttp},
        {"http://010.0.0.1", publicHttp},
    };
    for (const auto &[address, expected] : rows) {
        SCOPED_TRACE(address);
        EXPECT_EQ(ApiService::validateBaseUrl(QString::fromUtf8(address)), expected);
    }
}

// Zero, negative and missing ids do not merely fail to be saved: they remove the preference, so a
// later read cannot return an older store.
TEST(ApiStoreIdTest, OnlyIdsAboveZeroAreKept) {
    TestEnv env;
    EXPECT_EQ(env.api().getStoreId(), std::nullopt);
    env.api().saveStoreId(5);
    EXPECT_EQ(env.api().getStoreId(), 5);
    env.api().saveStoreId(0);
    EXPECT_EQ(env.api().getStoreId(), std::nullopt);
    EXPECT_FALSE(env.prefs().contains(PrefKeys::storeId));
    // A valid id is saved first so that the next check has something to lose; without it the key
    // would be absent already and -3 would prove nothing.
    env.api().saveStoreId(7);
    env.api().saveStoreId(-3);
    EXPECT_FALSE(env.prefs().contains(PrefKeys::storeId));
    env.api().saveStoreId(7);
    env.api().saveStoreId(std::nullopt);
    EXPECT_FALSE(env.prefs().contains(PrefKeys::storeId));
    env.api().saveStoreId(1099511627776); // beyond the range of int
    EXPECT_EQ(env.api().getStoreId(), 1099511627776);
    env.api().clearStoreId();
    EXPECT_EQ(env.api().getStoreId(), std::nullopt);
    // Written past saveStoreId, directly into the preferences: text that is no number must read as
    // no id, not as 0.
    env.prefs().setString(PrefKeys::storeId, QStringLiteral("toko"));
    EXPECT_EQ(env.api().getStoreId(), std::nullopt);
}

TEST(ApiTermsTest, TermsFlagDefaultsToFalse) {
    TestEnv env;
    EXPECT_FALSE(env.api().hasAcceptedTerms());
    env.api().setTermsAccepted();
    EXPECT_TRUE(env.api().hasAcceptedTerms());
    EXPECT_EQ(env.prefs().getBool(PrefKeys::termsAccepted), true);
}

// Texts that point to a lost connection are replaced as a whole, so host names and ports do not
// reach the user. Another text is only trimmed, and a blank one gets the general sentence.
TEST(ApiFriendlyErrorTest, ConnectionProblemsBecomeOneSentence) {
    const QString connection =
        QStringLiteral("Tidak dapat terhubung ke server. Periksa koneksi internet, lalu coba lagi.");
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("Error jaringan: Connection refused (127.0.0.1:8000)"), connection},
        {QStringLiteral("Error jaringan: Failed host lookup: 'kasir.invalid'"), connection},
        {QStringLiteral("Error jaringan: Network is unreachable (x)"), connection},
        {QStringLiteral("SocketException: OS Error"), connection},
        {QStringLiteral("ClientException: closed"), connection},
        {QStringLiteral("  Gagal memuat laporan  "), QStringLiteral("Gagal memuat laporan")},
        {QStringLiteral("   "), QStringLiteral("Terjadi kesalahan. Silakan coba lagi.")},
        {QString(), QStringLiteral("Terjadi kesalahan. Silakan coba lagi.")},
    };
    for (const auto &[error, expected] : rows) {
        SCOPED_TRACE(error.toStdString());
        EXPECT_EQ(ApiService::friendlyError(error), expected);
    }
}

// Reading does the move: the token comes from the old preference, is written to the secure storage
// under "auth_token", and the preference is deleted. By the last line only the secure copy is
// left, so getToken proves that the move worked.
TEST(SecureTokenStoreTest, LegacyTokenIsMovedOnFirstRead) {
    TestEnv env;
    env.prefs().setString(PrefKeys::legacyAuthToken, QStringLiteral("lama"));
    EXPECT_EQ(QCoro::waitFor(SecureTokenStore(env.secure(), env.services->settings()).read()), QStringLiteral("lama"));
    EXPECT_EQ(env.secure().values.value(QStringLiteral("auth_token")), QStringLiteral("lama"));
    EXPECT_FALSE(env.prefs().contains(PrefKeys::legacyAuthToken));
    EXPECT_EQ(QCoro::waitFor(env.api().getToken()), QStringLiteral("lama"));
}

TEST(SecureTokenStoreTest, BrokenSecureStorageFallsBackAndNeverThrows) {
    TestEnv env;
    env.secure().failReads = true;
    env.secure().failWrites = true;
    // There is no old copy yet, so a failed read has nothing to fall back on and ends as "no
    // token" instead of an exception.
    EXPECT_EQ(QCoro::waitFor(SecureTokenStore(env.secure(), env.services->settings()).read()), std::nullopt);

    env.prefs().setString(PrefKeys::legacyAuthToken, QStringLiteral("lama"));
    EXPECT_EQ(QCoro::waitFor(SecureTokenStore(env.secure(), env.services->settings()).read()), QStringLiteral("lama"));
    EXPECT_FALSE(env.prefs().contains(PrefKeys::legacyAuthToken)); // removed even though the move failed

    // The read above removed the old copy. It is put back here, or the final check could not tell
    // whether the failed save had left it in place.
    env.prefs().setString(PrefKeys::legacyAuthToken, QStringLiteral("lama"));
    const Status saved = QCoro::waitFor(env.api().saveToken(QStringLiteral("baru")));
    EXPECT_FALSE(saved.ok());
    EXPECT_TRUE(env.prefs().contains(PrefKeys::legacyAuthToken)); // a failed save changes nothing
}

TEST(SecureTokenStoreTest, SaveAndClearRemoveTheLegacyCopy) {
    TestEnv env;
    env.prefs().setString(PrefKeys::legacyAuthToken, QStringLiteral("lama"));
    EXPECT_TRUE(QCoro::waitFor(env.api().saveToken(QStringLiteral("baru"))).ok());
    EXPECT_FALSE(env.prefs().contains(PrefKeys::legacyAuthToken));
    EXPECT_EQ(QCoro::waitFor(env.api().getToken()), QStringLiteral("baru"));

    env.prefs().setString(PrefKeys::legacyAuthToken, QStringLiteral("lama"));
    // The old copy must go even if the secure storage refuses to delete. Only after the second
    // clear, with deletes working again, is getToken expected to be empty.
    env.secure().failDeletes = true;
    QCoro::waitFor(env.api().clearToken());
    EXPECT_FALSE(env.prefs().contains(PrefKeys::legacyAuthToken));
    env.secure().failDeletes = false;
    QCoro::waitFor(env.api().clearToken());
    EXPECT_EQ(QCoro::waitFor(env.api().getToken()), std::nullopt);
}

// --- token check at start-up ---

using IsTokenValidTest = ApiTest;

// An empty token counts as none. In both cases the answer is false without asking the server,
// which the empty request list proves.
TEST_F(IsTokenValidTest, WithoutTokenNoRequestIsMade) {
    EXPECT_FALSE(QCoro::waitFor(api().isTokenValid()));
    setToken(QString());
    EXPECT_FALSE(QCoro::waitFor(api().isTokenValid()));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(IsTokenValidTest, OnlyA401SignsOut) {
    struct ValidityRow {
        const char *label;
        int status;
        std::string body;
        bool expected;
        std::optional<qint64> storeIdAfter; // the stored id was 99 before
    };
    // A store id is taken over only from a 200 and only if it is a number: 6.7 is cut to 6, the
    // text "5" and null leave 99 in place, and 0 removes the stored id just as saveStoreId(0)
    // does.
    const std::vector<ValidityRow> rows = {
        {"200 with store id", 200, R"({"data":{"store_id":5,"name":"Ani"}})", true, 5},
        {"200 with real store id", 200, R"({"data":{"store_id":6.7}})", true, 6},
        {"200 store id as text keeps the old one", 200, R"({"data":{"store_id":"5"}})", true, 99},
        {"200 without store id keeps the old one", 200, R"({"data":{}})", true, 99},
        {"200 store id null keeps the old one", 200, R"({"data":{"store_id":null}})", true, 99},
        {"200 store id 0 removes it", 200, R"({"data":{"store_id":0}})", true, std::nullopt},
        {"200 data a list", 200, R"({"data":[1]})", true, 99},
        {"200 a bare list", 200, R"([])", true, 99},
        {"401", 401, R"({"message":"Unauthenticated."})", false, 99},
        {"401 without object", 401, R"([])", false, 99},
        {"500", 500, R"({"message":"Server Error"})", true, 99},
        {"403", 403, R"({})", true, 99},
        {"not JSON", 200, "<html>oops</html>", true, 99},
        {"500 HTML", 500, "<html>oops</html>", true, 99},
        {"store id of another status is ignored", 403, R"({"data":{"store_id":5}})", true, 99},
    };
    setToken(QStringLiteral("tok"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        // Set again for each row, because an earlier one may have replaced the id or, as with
        // store id 0, removed it.
        api().saveStoreId(99);
        server.on("GET", "/api/me", row.status, row.body);
        EXPECT_EQ(QCoro::waitFor(api().isTokenValid()), row.expected);
        EXPECT_EQ(api().getStoreId(), row.storeIdAfter);
    }
    EXPECT_EQ(server.requestsTo("/api/me").front().header("Authorization"), "Bearer tok");
}

// No answer is no proof that the token is bad, so both cases give true: a port where nothing
// listens, and an answer held back for 2 s against a limit of 200 ms.
TEST_F(IsTokenValidTest, UnreachableServerKeepsTheUserSignedIn) {
    setToken(QStringLiteral("tok"));
    api().setBaseUrl(QString::fromStdString(closedPortUrl()));
    EXPECT_TRUE(QCoro::waitFor(api().isTokenValid()));
    FakeHttpServer::Answer stall;
    stall.delay = 2s;
    server.on("GET", "/api/me", stall);
    // The address has to return to the fake server, or the second check would only repeat the
    // refused connection and never meet the time limit.
    api().setBaseUrl(QString::fromStdString(server.baseUrl()));
    api().setRequestTimeout(200ms);
    EXPECT_TRUE(QCoro::waitFor(api().isTokenValid()));
}

} // namespace
