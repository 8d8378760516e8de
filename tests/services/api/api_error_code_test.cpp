/*
 * Runs operations of the api object against prepared answers and checks the ErrorCode that
 * errorCode reads from the result map. A table pairs an answer with an operation and the kind
 * expected from the two together. Separate tests cover the time-out and the conversion between
 * kinds and their names.
 */
#include "support/api_fixture.h"

#include <QCoro/QCoroTask>

// Every failure says what kind it is, and the kind is read from the answer in one place: the rows below
// go through different operations on purpose.
class FailureKindTest : public ApiTest {};

TEST_F(FailureKindTest, EachFailureCarriesTheKindDecisionsRead) {
    setToken(QStringLiteral("tok"));
    // Both steps are stored as functions, so building the table sends nothing: the loop first runs
    // answer to prepare the server, then call to make the request.
    struct Row {
        const char *label;
        std::function<void()> answer;
        std::function<QCoro::Task<Json>()> call;
        ErrorCode expected;
    };
    const auto refuse = [this](const char *method, const char *path, int status, const char *body) {
        // Captures by value, because the function runs long after refuse has returned. The copied
        // pointers stay valid since the rows pass string literals.
        return [=, this] { server.on(method, path, status, body); };
    };
    const auto checkout = [this] {
        return api().checkout({}, std::nullopt, QStringLiteral("cash"), 0, 10000, 0, 10000, 0, 10000);
    };
    // The wording outranks the status: "sesi kasir" gives NoCashSession with 400 and with 404,
    // while "Sesi Kasir" with 403 stays Http. The closed-port row must remain last, as it changes
    // the address of the api object itself and later rows would no longer reach the fake server.
    const std::vector<Row> rows = {
        {"a success is no failure", refuse("GET", "/api/store-info", 200, R"({"data":{}})"),
         [this] { return api().getStoreInfo(); }, ErrorCode::None},
        {"a 401 ends the session", refuse("GET", "/api/sales", 401, R"({"message":"Unauthenticated."})"),
         [this] { return api().getSalesHistory(); }, ErrorCode::SessionEnded},
        {"a 401 at the barcode search too", refuse("GET", "/api/products/find-by-barcode", 401, "<html/>"),
         [this] { return api().findProductByBarcode(QStringLiteral("899")); }, ErrorCode::SessionEnded},
        {"a 401 at sign-in only refuses the password",
         refuse("POST", "/api/login", 401, R"({"message":"Email atau password salah"})"),
         [this] { return api().login(QStringLiteral("a"), QStringLiteral("b")); }, ErrorCode::Http},
        {"a 404 is an unknown thing", refuse("GET", "/api/products/find-by-barcode", 404, "{}"),
         [this] { return api().findProductByBarcode(QStringLiteral("899")); }, ErrorCode::NotFound},
        {"the server asks for the till first",
         refuse("POST", "/api/checkout", 400, R"({"message":"Belum ada sesi kasir aktif."})"), checkout,
         ErrorCode::NoCashSession},
        {"whatever the status", refuse("POST", "/api/checkout", 404, R"({"message":"Belum ada sesi kasir."})"),
         checkout, ErrorCode::NoCashSession},
        {"but only in the server's lower-case wording",
         refuse("POST", "/api/checkout", 403, R"({"message":"Buka Sesi Kasir terlebih dahulu"})"), checkout,
         ErrorCode::Http},
        {"another refusal", refuse("POST", "/api/checkout", 409, R"({"message":"Stok habis"})"), checkout,
         ErrorCode::Http},
        {"an answer that is no JSON", refuse("GET", "/api/sales/summary", 200, "<html/>"),
         [this] { return api().getSalesSummary(); }, ErrorCode::BadAnswer},
        {"an answer of the wrong shape", refuse("GET", "/api/products", 200, R"({"data":{}})"),
         [this] { return api().getProducts(); }, ErrorCode::BadAnswer},
        {"no server at the address", [this] { api().setBaseUrl(QString::fromStdString(closedPortUrl())); },
         [this] { return api().getCashSessionSummary(); }, ErrorCode::Network},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        row.answer();
        const Json result = QCoro::waitFor(row.call());
        EXPECT_EQ(ApiService::errorCode(result), row.expected) << result.dump();
    }
}

TEST_F(FailureKindTest, AServerTooSlowIsATimeOut) {
    FakeHttpServer::Answer late;
    late.body = "{}";
    // The answer comes 450 ms after the limit set below, so a slow machine does not turn this into
    // a success.
    late.delay = std::chrono::milliseconds(600);
    server.on("GET", "/api/sales", late);
    api().setRequestTimeout(std::chrono::milliseconds(150));
    EXPECT_EQ(ApiService::errorCode(QCoro::waitFor(api().getSalesHistory())), ErrorCode::Timeout);
}

// The two fallbacks differ: an unknown name reads as None, but a failed result without a kind
// reads as Other, so callers that compare with None still see the failure.
TEST(ErrorCodeNames, ReadBackWhatTheyWrite) {
    for (const ErrorCode code : {ErrorCode::Network, ErrorCode::NoCashSession, ErrorCode::LocalStorage})
        EXPECT_EQ(ErrorCodes::fromName(ErrorCodes::name(code)), code);
    EXPECT_EQ(ErrorCodes::fromName(QStringLiteral("nonsense")), ErrorCode::None);
    EXPECT_EQ(ApiService::errorCode(Json{{"success", false}, {"message", "x"}}), ErrorCode::Other)
        << "a failure that names no kind is still a failure";
}
