/*
 * Checks how ApiService carries requests and answers, whatever the endpoint: compression, headers,
 * time limits, broken connections, address handling, encoding and TLS. The tests point the service
 * at a local server, script how that server behaves and look at the result or at the request that
 * arrived; getSalesSummary serves as the plain GET for many of them. Failures on the way must come
 * back as a result with success false and a message. The last test builds its own environment
 * instead of using the fixture, because it has to destroy the service in the middle of a request.
 */
#include "support/api_fixture.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QUrl>
#include <cstring>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <zlib.h>

namespace {

using TransportTest = ApiTest;

// Compresses the text in one go into a gzip stream.
std::string gzipped(const std::string &text) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // zlib wrapper.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can reach, so a single deflate call with
    // Z_FINISH has room to complete.
    std::string out(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case; cut it to what was written, or zero bytes would
    // follow the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Big answers come compressed; the client asks for gzip and inflates the body itself.
TEST_F(TransportTest, GzipAnswersAreReadWholeAndBrokenOnesAreNotAnswers) {
    // Thousands of nearly equal entries compress very well, which gives a small body that inflates
    // to a large one.
    Json products = Json::array();
    for (int i = 1; i <= 3000; ++i)
        products.push_back({{"id", i}, {"name", "Produk nomor " + std::to_string(i)}, {"selling_price", 1000}});
    const std::string plain = Json{{"data", products}, {"pinned_count", 0}, {"pinned_limit", 3}}.dump();
    const std::string compressed = gzipped(plain);
    ASSERT_LT(compressed.size() * 8, plain.size()); // the body must outgrow the first inflate buffer

    // Scripts the products route anew with the given body and returns what the client makes of it,
    // so whole and broken bodies take the same way.
    const auto answerWith = [&](std::string body) {
        FakeHttpServer::Answer answer;
        answer.body = std::move(body);
        // A type the test server does not compress on its own, so the body goes out exactly as given.
        answer.contentType = "application/octet-stream";
        // The header claims gzip for every body, including the plain text one below, so the client
        // has to find out from the bytes that it is wrong.
        answer.headers.emplace("Content-Encoding", "gzip");
        server.on("GET", "/api/products", answer);
        return QCoro::waitFor(api().getProducts());
    };
    const Json read = answerWith(compressed);
    ASSERT_EQ(read["success"], true) << read.dump().substr(0, 200);
    EXPECT_EQ(read["data"].size(), 3000u);
    // back() is the request just made.
    EXPECT_EQ(server.requestsTo("/api/products").back().header("Accept-Encoding"), "gzip");

    // One body has no gzip header at all. The other starts correctly but never reaches the end of
    // its stream, so a part that inflated well must not pass for an answer.
    const std::vector<std::pair<const char *, std::string>> broken = {
        {"not gzip at all", plain},
        {"cut off halfway", compressed.substr(0, compressed.size() / 2)},
    };
    for (const auto &[label, body] : broken) {
        SCOPED_TRACE(label);
        const Json failed = answerWith(body);
        EXPECT_EQ(failed["success"], false);
        EXPECT_EQ(failed["message"], "Error jaringan: Jawaban server tidak dapat dibaca (HTTP 200)");
    }
}

// --- headers ---

TEST_F(TransportTest, AuthorizationOnlyWithANonEmptyToken) {
    server.on("GET", "/api/sales/summary", 200, R"({"data":{}})");
    struct TokenRow {
        const char *label;
        std::optional<QString> token;
        // Empty means that the header must be absent, not that it is sent without a value.
        std::optional<std::string> authorization;
    };
    const std::vector<TokenRow> rows = {
        {"no token", std::nullopt, std::nullopt},
        {"empty token", QString(), std::nullopt},
        {"token", QStringLiteral("abc|123"), "Bearer abc|123"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        // Drops the token of the row before, so "no token" really starts without one.
        env.secure().values.clear();
        if (row.token)
            setToken(*row.token);
        // Leaves only this row's request to be looked at.
        server.clearRequests();
        (void)QCoro::waitFor(api().getSalesSummary());
        const auto request = onlyRequestTo("/api/sales/summary");
        EXPECT_EQ(request.header("Authorization"), row.authorization);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "application/json");
    }
}

// The limit starts with the call, not with the network part: reading the token takes 1 s, the
// limit is 300 ms, so the call ends before anything is sent.
TEST_F(TransportTest, ASecureStorageThatHangsCountsAgainstTheRequestLimit) {
    setToken(QStringLiteral("abc"));
    env.secure().readDelay = 1s;
    api().setRequestTimeout(300ms);
    // Started before the slow read, so 1200 ms on this clock are past the 1 s that the read needs.
    // The wait at the end uses it.
    QElapsedTimer sinceStart;
    sinceStart.start();
    server.on("GET", "/api/products", 200, R"({"success":true,"data":[]})");
    const ApiService::Response response = QCoro::waitFor(api().send("GET", QStringLiteral("/api/products")));
    EXPECT_EQ(response.failure, ApiService::Failure::Timeout);
    // The limit is shown in seconds, so 300 ms reads as 0.3, followed by the host.
    EXPECT_EQ(response.errorDescription, QStringLiteral("Waktu tunggu habis setelah 0.3 detik (127.0.0.1)"));
    EXPECT_TRUE(server.requestsTo("/api/products").empty()) << "nothing is sent without the token";

    // Within the limit the token is read and sent.
    env.secure().readDelay = 50ms;
    // A timeout must not spoil the service for later calls: the same request now goes through.
    const ApiService::Response answered = QCoro::waitFor(api().send("GET", QStringLiteral("/api/products")));
    EXPECT_TRUE(answered.answered());
    const auto sent = server.requestsTo("/api/products");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].headers.find("Authorization")->second, "Bearer abc");
    // The abandoned read still ends, as it would in the running application, before the test's root goes.
    waitUntil([&] { return sinceStart.hasExpired(1200); }, 3000);
}

// A token found only under the old preference key is used for the very request that finds it, and
// is then moved: it must be in the token storage and gone from the preferences.
TEST_F(TransportTest, LegacyTokenIsSentAndMoved) {
    env.prefs().setString(PrefKeys::legacyAuthToken, QStringLiteral("lama"));
    server.on("GET", "/api/sales/summary", 200, R"({"data":{}})");
    (void)QCoro::waitFor(api().getSalesSummary());
    EXPECT_EQ(onlyRequestTo("/api/sales/summary").header("Authorization"), "Bearer lama");
    EXPECT_EQ(storedToken(), QStringLiteral("lama"));
    EXPECT_FALSE(env.prefs().contains(PrefKeys::legacyAuthToken));
}

TEST_F(TransportTest, AddressWithFinalApiAndSlashesReachesTheSameEndpoints) {
    // Surrounding spaces, final slashes and a final /api are all dropped. Otherwise the endpoint's
    // own /api would follow the typed one and give /api/api/sales/summary.
    api().setBaseUrl(QStringLiteral("  ") + QString::fromStdString(server.baseUrl()) +
                           QStringLiteral("/api//  "));
    server.on("GET", "/api/sales/summary", 200, R"({"data":{"total":1}})");
    EXPECT_EQ(QCoro::waitFor(api().getSalesSummary()),
              Json::parse(R"({"success":true,"data":{"total":1}})"));
}

TEST_F(TransportTest, DefaultServerIsUsedWithoutStoredAddress) {
    env.prefs().remove(PrefKeys::baseUrl);
    EXPECT_EQ(api().getBaseUrl(), ApiService::defaultBaseUrl());
    // hasBaseUrl tells whether an address was stored, not whether there is one to use, so it is
    // false although getBaseUrl returns the default.
    EXPECT_FALSE(api().hasBaseUrl());
}

// --- the catch-all ---

struct FailureRow {
    const char *label;
    // Sets up the misbehaviour on the server before the request is made.
    std::function<void(FakeHttpServer &)> script;
    std::string expectedMessage; // exact, or a prefix when `prefixOnly`
    bool prefixOnly = false;
};

// Two kinds of broken answer are told apart. One that arrived whole but is not JSON, such as HTML,
// half a JSON text or nothing, is unreadable and its HTTP status is named. One whose transfer
// stopped early is reported as a lost connection.
TEST_F(TransportTest, BrokenAnswersEndInTheCatchAll) {
    const std::vector<FailureRow> rows = {
        {"HTML body",
         [](FakeHttpServer &s) {
             FakeHttpServer::Answer a;
             a.body = "<!DOCTYPE html><html><body>Bad gateway</body></html>";
             a.contentType = "text/html";
             s.on("GET", "/api/sales/summary", a);
         },
         "Error jaringan: Jawaban server tidak dapat dibaca (HTTP 200)"},
        {"truncated JSON text",
         [](FakeHttpServer &s) { s.on("GET", "/api/sales/summary", 200, R"({"data":{"total_sales":15)"); },
         "Error jaringan: Jawaban server tidak dapat dibaca (HTTP 200)"},
        {"empty body", [](FakeHttpServer &s) { s.on("GET", "/api/sales/summary", 200, ""); },
         "Error jaringan: Jawaban server tidak dapat dibaca (HTTP 200)"},
        {"connection reset mid-body",
         [](FakeHttpServer &s) {
             FakeHttpServer::Answer a;
             a.body = R"({"data":{"total_sales":150000,"transactions":12}})";
             // The JSON itself is complete here; it is the transfer that stops short, unlike in
             // the "truncated JSON text" row.
             a.truncate = true;
             s.on("GET", "/api/sales/summary", a);
         },
         "Error jaringan: Koneksi terputus sebelum jawaban server lengkap", true},
        {"connection dropped after the headers",
         [](FakeHttpServer &s) {
             FakeHttpServer::Answer a;
             a.body = R"({"data":{}})";
             a.dropConnection = true;
             s.on("GET", "/api/sales/summary", a);
         },
         "Error jaringan: Koneksi terputus sebelum jawaban server lengkap", true},
        {"stall past the limit",
         [](FakeHttpServer &s) {
             FakeHttpServer::Answer a;
             a.body = R"({"data":{}})";
             a.delay = 2s;
             s.on("GET", "/api/sales/summary", a);
         },
         "Error jaringan: Waktu tunggu habis setelah 0.3 detik (127.0.0.1)"},
    };
    // Short enough that the 2 s stall runs into it.
    api().setRequestTimeout(300ms);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        row.script(server);
        const Json result = withoutKind(QCoro::waitFor(api().getSalesSummary()));
        // Apart from what withoutKind takes out, a failure holds just success and message.
        ASSERT_EQ(result.size(), 2u) << result.dump();
        EXPECT_EQ(result["success"], false);
        const std::string message = result["message"].get<std::string>();
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // message begins with the expected text.
        if (row.prefixOnly)
            EXPECT_EQ(message.rfind(row.expectedMessage, 0), 0u) << message;
        else
            EXPECT_EQ(message, row.expectedMessage);
    }
}

TEST_F(TransportTest, EveryHttpStatusIsAnAnswer) {
    // Qt reports some statuses as errors of its own (400 as a protocol error, 407 as a proxy error);
    // the server's message must still come through.
    for (const int status : {202, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410,
                             413, 418, 419, 422, 429, 500, 501, 502, 503, 504, 599}) {
        SCOPED_TRACE(status);
        server.on("GET", "/api/sales/summary", status, R"({"message":"Pesan server"})");
        const Json answered = QCoro::waitFor(api().getSalesSummary());
        // 202 is in the list too: for this call it is a refusal with a message, not a success.
        EXPECT_EQ(withoutKind(answered).dump(), R"({"success":false,"message":"Pesan server"})");
        EXPECT_TRUE(ErrorCodes::isServerRefusal(ApiService::errorCode(answered))) << "answered, not unreachable";
    }
}

TEST_F(TransportTest, ConnectionFailuresCarryTheFriendlyPatterns) {
    const std::string connectionSentence =
        "Tidak dapat terhubung ke server. Periksa koneksi internet, lalu coba lagi.";
    // The port is left out of the first expected prefix, so only the host is compared.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {closedPortUrl(), "Error jaringan: Connection refused (127.0.0.1:"},
        {"http://" + unresolvableHost() + ":8000", "Error jaringan: Failed host lookup: '" + unresolvableHost() + "'"},
    };
    for (const auto &[address, prefix] : rows) {
        SCOPED_TRACE(address);
        api().setBaseUrl(QString::fromStdString(address));
        const Json result = QCoro::waitFor(api().getSalesSummary());
        EXPECT_EQ(result["success"], false);
        const std::string message = result["message"].get<std::string>();
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        // Refused connection and failed lookup have different technical messages, but the user
        // gets the same sentence. friendlyError recognises them by their wording, so changing that
        // wording means changing both sides.
        EXPECT_EQ(ApiService::friendlyError(QString::fromStdString(message)).toStdString(),
                  connectionSentence);
    }
}

TEST_F(TransportTest, UnusableStoredAddressEndsInTheCatchAll) {
    // One address has no scheme, one has a scheme that is not HTTP, and one has no host.
    for (const char *address : {"kasir.local", "ftp://10.0.0.1", "http://"}) {
        SCOPED_TRACE(address);
        api().setBaseUrl(QString::fromLatin1(address));
        const Json result = QCoro::waitFor(api().getSalesSummary());
        EXPECT_EQ(result["success"], false);
        EXPECT_EQ(result["message"].get<std::string>().rfind("Error jaringan: Alamat server tidak valid", 0),
                  0u)
            << result.dump();
    }
}

TEST_F(TransportTest, DefaultLimitIsFifteenSeconds) {
    // Sets the default explicitly, so the result does not depend on a limit chosen elsewhere. The
    // 400 ms answer would be too late for the 300 ms that other tests use.
    api().setRequestTimeout(ApiService::defaultRequestTimeout);
    EXPECT_EQ(ApiService::defaultRequestTimeout, 15s);
    EXPECT_EQ(api().requestTimeout(), 15s);
    // The limit in force is the one the requests use: an answer after 400 ms is on time with the default.
    FakeHttpServer::Answer slow;
    slow.body = R"({"data":{}})";
    slow.delay = 400ms;
    server.on("GET", "/api/sales/summary", slow);
    EXPECT_EQ(QCoro::waitFor(api().getSalesSummary())["success"], true);
}

// --- query and path encoding ---

TEST_F(TransportTest, QueryValuesReachTheServerUnchanged) {
    server.on("GET", "/api/customers/search", 200, R"({"data":[]})");
    const std::vector<QString> rows = {
        QStringLiteral("a&b=c"),
        QStringLiteral("#7"),
        QStringLiteral("1+1"),
        QStringLiteral("Ibu Ani"),
        QStringLiteral("Ñoño café 東京"),
        QStringLiteral("%20"),
        QStringLiteral("?x=/y"),
        QString(),
    };
    for (const QString &query : rows) {
        SCOPED_TRACE(query.toStdString());
        server.clearRequests();
        (void)QCoro::waitFor(api().searchCustomers(query));
        const auto request = onlyRequestTo("/api/customers/search");
        EXPECT_EQ(request.param("q"), query.toStdString());
        // One parameter proves that nothing split the value: a bare "a&b=c" would arrive as q=a
        // and b=c. The empty text must still send q.
        EXPECT_EQ(request.params.size(), 1u) << request.query;
    }
}

// The expected paths are in decoded form, as the server records them. A bare "?" in the second
// invoice would cut the path after INV/1 and turn the rest into a query.
TEST_F(TransportTest, PathValuesCannotLeaveTheirSegment) {
    const std::vector<std::pair<QString, std::string>> rows = {
        {QStringLiteral("INV-20240101-0001"), "/api/sales/status/INV-20240101-0001"},
        {QStringLiteral("INV/1?x=2#y"), "/api/sales/status/INV/1?x=2#y"},
    };
    for (const auto &[invoice, decodedPath] : rows) {
        SCOPED_TRACE(invoice.toStdString());
        server.clearRequests();
        server.on("GET", decodedPath, 200, R"({"data":{"status":"paid"}})");
        EXPECT_EQ(QCoro::waitFor(api().checkSaleStatus(invoice))["success"], true);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests().front().path, decodedPath);
        EXPECT_TRUE(server.requests().front().query.empty());
    }
}

// Escaping does not help with dots, since URL handling may resolve them as path steps: status/..
// would lead to another endpoint. Such a value is refused before sending, so no route is scripted
// here.
TEST_F(TransportTest, DotSegmentsAreNeverSent) {
    for (const char *invoice : {"..", "."}) {
        SCOPED_TRACE(invoice);
        const Json result = QCoro::waitFor(api().checkSaleStatus(QString::fromLatin1(invoice)));
        EXPECT_EQ(withoutKind(result).dump(),
                  catchAll(std::string("Alamat permintaan tidak valid: /api/sales/status/") + invoice));
    }
    EXPECT_TRUE(server.requests().empty());
}

// --- HTTPS ---

// A throw-away self-signed certificate for 127.0.0.1.
struct SelfSigned {
    // The certificate is valid from now for 3600 seconds. Subject and issuer are the same name,
    // and it is signed with its own key, so no authority stands behind it. Signing comes last
    // because the signature covers the fields set before it.
    SelfSigned() {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    // The certificate holds its own reference to the key, so both have to be freed.
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
};

TEST_F(TransportTest, CertificateErrorsAreFailures) {
    SelfSigned identity;
    httplib::SSLServer tls(identity.cert, identity.key);
    // Atomic because the handler runs on a server thread while the test reads the count.
    std::atomic<int> handled{0};
    tls.Get(".*", [&handled](const httplib::Request &, httplib::Response &res) {
        ++handled;
        res.set_content(R"({"data":{"total":1}})", "application/json");
    });
    // Binding first makes the port known before the address is built, and lets the ASSERT leave
    // the test while no thread is running yet.
    const int port = tls.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
    std::thread thread([&tls] { tls.listen_after_bind(); });
    while (!tls.is_running())
        std::this_thread::sleep_for(1ms);

    api().setBaseUrl(QStringLiteral("https://127.0.0.1:%1").arg(port));
    const Json result = QCoro::waitFor(api().getSalesSummary());
    // Stopping lets listen_after_bind return, and the join must come before the thread object
    // goes, since destroying a joinable std::thread ends the program. The checks follow after
    // that.
    tls.stop();
    thread.join();

    EXPECT_EQ(result["success"], false);
    EXPECT_EQ(result["message"].get<std::string>().rfind("Error jaringan: Koneksi aman ke server gagal", 0),
              0u)
        << result.dump();
    // The handshake has to fail before the request is sent, so the handler must never have run.
    EXPECT_EQ(handled.load(), 0);
}

// --- bodies ---

TEST_F(TransportTest, EncodeBodyWritesRealsWithAFractionAndUtf8) {
    // The real 10000.0 keeps its fraction while the integer 7 gets none, and characters outside
    // ASCII are written as UTF-8, not as escapes.
    const Json body{
        {"amount", 10000.0}, {"id", 7}, {"name", "Kopi Susu ☕"}, {"none", nullptr}, {"rate", 0.5}};
    EXPECT_EQ(ApiService::encodeBody(body).toStdString(),
              R"({"amount":10000.0,"id":7,"name":"Kopi Susu ☕","none":null,"rate":0.5})");
}

TEST_F(TransportTest, DecodeRefusesImplausiblyDeepNesting) {
    // The brackets are balanced, so this is valid JSON and only its depth can be the reason for
    // refusing it.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_EQ(ApiService::decode(deep), std::nullopt);
    const QByteArray fine = QByteArray(20, '[') + QByteArray(20, ']');
    EXPECT_NE(ApiService::decode(fine), std::nullopt);
    // Brackets inside texts do not count.
    EXPECT_NE(ApiService::decode(QByteArray("{\"a\":\"") + QByteArray(1000, '[') + "\"}"), std::nullopt);
}

} // namespace

// A request still waiting when the service goes ends right then, as a failure, and its waiter with it: a
// suspended coroutine frame is never freed, so nothing may stay suspended behind a service that is gone.
TEST(RequestLifetime, ARequestWaitingWhenTheServiceGoesEndsThenWithoutTheEventLoop) {
    // Declared before the environment, so the server is still there when the service is destroyed.
    FakeHttpServer server;
    HeldRoute held(server, "GET", "/api/store-info");
    // Held by pointer so that reset() can destroy the service while the request is waiting.
    auto env = std::make_unique<TestEnv>();
    env->api().setBaseUrl(QString::fromStdString(server.baseUrl()));
    bool ended = false;
    nlohmann::ordered_json answer;
    // The captures live in the lambda object, not in the coroutine, so the lambda has to stay in
    // scope as long as the coroutine can resume. It also writes to ended and answer, which are
    // declared before it.
    auto waiter = [&]() -> QCoro::Task<> {
        answer = co_await env->api().getStoreInfo();
        ended = true;
    };
    QCoro::Task<> task = waiter();
    // Waits until the request has reached the server, so the service really goes while an answer
    // is due and not before the sending.
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("/api/store-info").empty(); }));
    ASSERT_FALSE(ended);
    env.reset(); // no event loop runs from here on
    EXPECT_TRUE(ended) << "the waiter is still suspended after the service went";
    // The default is true, so an answer without a success entry fails the check as well.
    EXPECT_FALSE(answer.value("success", true));
}
