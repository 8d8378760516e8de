// The fault switches that tests of the application use: by control endpoint or command line, for every
// request or one path, and the protection of the control endpoints.
#include "tools/demo_server/demo_server_process.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace demotest;

namespace {
// Starts a real demo server for each test, switches a fault on through the control endpoints or
// the command line, and checks what a client then receives. The fixture signs one client in for
// the application's requests and keeps a second one for control. Where the bytes on the wire
// matter, a test sends a hand-written request instead, because a client reports a cut or missing
// answer only as an error. The tests after the fixture's own start their server with chosen
// options, since those are read before any request can arrive.
class FaultInjection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(api.signIn()); }

    // The assertion returns from this helper only. A refused fault fails the test, but the test's
    // remaining lines still run.
    void switchOn(const Json &fault) {
        const Answer answer = control.post("/control/faults", fault);
        ASSERT_EQ(answer.status, 201) << answer.raw;
    }

    // Returns status line, headers and body as one string, empty if nothing came back.
    // "Connection: close" asks the server to end the connection after the answer.
    std::string rawGet(const std::string &path) {
        return rawExchange(server.port(), "GET " + path +
                                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                                              api.currentToken() + "\r\nConnection: close\r\n\r\n");
    }

    // Must stay above the clients: members are initialised in this order, and both clients read
    // the port from the server.
    DemoServerProcess server;
    ApiClient api{server.port()};
    // Gets no token, so its successful calls also show that control endpoints need no sign-in.
    ApiClient control{server.port()};
};

// The 16 skips the header name, colon and space; stoul then stops at the first character that is
// no digit. A missing header counts as 0.
std::size_t contentLength(const std::string &response) {
    const auto at = response.find("Content-Length: ");
    return at == std::string::npos ? 0 : std::stoul(response.substr(at + 16));
}

// Counts the bytes really received after the blank line. With 120 bytes and the separator at 96,
// that is 120 - 96 - 4 = 20.
std::size_t bodySize(const std::string &response) {
    const auto at = response.find("\r\n\r\n");
    return at == std::string::npos ? 0 : response.size() - at - 4;
}
} // namespace

TEST_F(FaultInjection, ServerErrorAnswersJson500OnTheChosenPathOnly) {
    // No value is given, so the 500 below is the default status of an error fault.
    switchOn({{"kind", "error"}, {"path", "/api/products"}});
    const Answer broken = api.get("/api/products");
    EXPECT_EQ(broken.status, 500);
    EXPECT_TRUE(broken.body["message"].is_string());
    EXPECT_EQ(api.get("/api/store-info").status, 200);
}

TEST_F(FaultInjection, HtmlPageAnswersAnErrorPageThatIsNotJson) {
    switchOn({{"kind", "html"}, {"value", 502}, {"path", "/api/products/find-by-barcode"}});
    const Answer page = api.get("/api/products/find-by-barcode", {{"barcode", "8991001000187"}});
    EXPECT_EQ(page.status, 502);
    // rfind with position 0 is a prefix test, so a charset after the type is allowed.
    EXPECT_EQ(page.contentType.rfind("text/html", 0), 0u) << page.contentType;
    EXPECT_TRUE(page.body.is_null()) << "the body must not read as JSON";
    EXPECT_NE(page.raw.find("<html"), std::string::npos);
}

TEST_F(FaultInjection, TruncateSendsHalfOfTheAnnouncedBody) {
    // The undamaged answer is fetched first as the measure for the cut one. Requiring a length
    // above 0 keeps the comparison from passing as 0 equals 0.
    const std::string whole = rawGet("/api/store-info");
    ASSERT_GT(contentLength(whole), 0u);
    EXPECT_EQ(bodySize(whole), contentLength(whole));

    switchOn({{"kind", "truncate"}, {"path", "/api/store-info"}});
    const std::string cut = rawGet("/api/store-info");
    ASSERT_NE(cut.find("HTTP/1.1 200"), std::string::npos) << cut;
    // The header still announces the full length; that is how a client can tell that the body is
    // incomplete.
    EXPECT_EQ(contentLength(cut), contentLength(whole));
    EXPECT_LT(bodySize(cut), contentLength(cut));
    EXPECT_GT(bodySize(cut), 0u);
    EXPECT_NE(api.get("/api/store-info").error, httplib::Error::Success);
}

TEST_F(FaultInjection, DropClosesTheConnectionWithoutAnyAnswer) {
    // Without a count the fault stays on, so it hits both the raw request and the client's.
    switchOn({{"kind", "drop"}, {"path", "/api/me"}});
    EXPECT_EQ(rawGet("/api/me"), "");
    const Answer answer = api.get("/api/me");
    EXPECT_EQ(answer.status, 0);
    EXPECT_NE(answer.error, httplib::Error::Success);
    EXPECT_EQ(api.get("/api/store-info").status, 200);
}

// Whether the work was done is proven by the application's fault tests, which count the recorded sales; here
// the answers themselves.
TEST_F(FaultInjection, LostAndNotObjectServeTheRequestButSpoilTheAnswer) {
    // The count of 1 is used up by the raw request, which leaves the next request to the second
    // fault alone.
    switchOn({{"kind", "lost"}, {"path", "/api/me"}, {"count", 1}});
    EXPECT_EQ(rawGet("/api/me"), "");
    switchOn({{"kind", "notobject"}, {"value", 201}, {"path", "/api/me"}, {"count", 1}});
    const Answer list = api.get("/api/me");
    EXPECT_EQ(list.status, 201);
    EXPECT_EQ(list.body, Json::array());
    EXPECT_EQ(api.get("/api/me").status, 200);
    EXPECT_TRUE(api.get("/api/me").body.is_object());
}

TEST_F(FaultInjection, APathEndingInAStarHitsEveryPathBeginningWithTheRest) {
    // The rest before the star is "/api/sales/", so "/api/sales" itself does not match.
    switchOn({{"kind", "error"}, {"value", 503}, {"path", "/api/sales/*"}});
    EXPECT_EQ(api.get("/api/sales/summary").status, 503);
    EXPECT_EQ(api.get("/api/sales/status/INV-1").status, 503);
    EXPECT_EQ(api.get("/api/sales").status, 200) << "the prefix includes its slash";
    EXPECT_EQ(api.get("/api/store-info").status, 200);
}

TEST_F(FaultInjection, LatencyDelaysTheAnswerButKeepsIt) {
    switchOn({{"kind", "latency"}, {"value", 400}, {"path", "/api/store-info"}});
    // The steady clock is immune to changes of the system time. Only a lower bound is checked, so
    // a slow machine cannot fail the test.
    const auto started = std::chrono::steady_clock::now();
    const Answer answer = api.get("/api/store-info");
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(answer.status, 200);
    EXPECT_GE(waited, std::chrono::milliseconds(400));
}

TEST_F(FaultInjection, StallOutlastsAClientTimeoutWhileOtherRequestsAreServed) {
    switchOn({{"kind", "stall"}, {"path", "/api/sales/summary"}});
    // The fault was set without a duration, so the listing is asked for the one the server chose.
    const Json faults = control.get("/control/faults").body["data"];
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_GT(faults[0]["value"].get<int>(), 15) << "a stall lasts longer than the client's 15 seconds";

    // A client of its own keeps the short timeout away from the shared one; it needs the token
    // copied because it has not signed in.
    ApiClient impatient(server.port());
    impatient.setToken(api.currentToken());
    impatient.setReadTimeout(std::chrono::seconds(2));
    const Answer stalled = impatient.get("/api/sales/summary");
    EXPECT_EQ(stalled.status, 0);
    EXPECT_EQ(stalled.error, httplib::Error::Read);
    // The client gave up after 2 seconds of a stall longer than 15, so this request is answered
    // while the stalled one is still held.
    EXPECT_EQ(api.get("/api/store-info").status, 200);
}

TEST_F(FaultInjection, FaultWithoutPathHitsEveryRequestUntilCleared) {
    switchOn({{"kind", "error"}});
    EXPECT_EQ(api.get("/api/products").status, 500);
    EXPECT_EQ(api.get("/api/me").status, 500);
    EXPECT_EQ(api.get("/sounds/success.mp3").status, 500);
    EXPECT_EQ(control.get("/control/faults").status, 200) << "control endpoints are never broken";

    ASSERT_EQ(control.del("/control/faults").status, 200);
    EXPECT_EQ(api.get("/api/products").status, 200);
}

TEST_F(FaultInjection, CountedFaultHitsOnlyTheNextRequests) {
    // The first two requests use up the count, the third is served normally, and the spent fault
    // leaves the list.
    switchOn({{"kind", "error"}, {"path", "/api/me"}, {"count", 2}});
    EXPECT_EQ(api.get("/api/me").status, 500);
    EXPECT_EQ(api.get("/api/me").status, 500);
    EXPECT_EQ(api.get("/api/me").status, 200);
    EXPECT_TRUE(control.get("/control/faults").body["data"].empty());
}

TEST_F(FaultInjection, InvalidFaultsAreRefused) {
    // Each row breaks one rule: an unknown kind, a negative delay, a path without its leading
    // slash, a count of zero, and a status outside the range that its kind accepts.
    for (const Json &fault :
         {Json{{"kind", "explode"}}, Json{{"kind", "latency"}, {"value", -5}},
          Json{{"kind", "error"}, {"path", "api/me"}}, Json{{"kind", "drop"}, {"count", 0}},
          Json{{"kind", "notobject"}, {"value", 404}}, Json{{"kind", "lost"}, {"value", 601}}}) {
        SCOPED_TRACE(fault.dump());
        const Answer answer = control.post("/control/faults", fault);
        EXPECT_EQ(answer.status, 422);
        EXPECT_TRUE(answer.body["message"].is_string());
    }
    EXPECT_TRUE(control.get("/control/faults").body["data"].empty());
}

TEST(FaultInjectionOptions, CommandLineFaultsApplyFromTheStart) {
    // An option reads kind=value@path, and without a path it covers all requests. Signing in
    // therefore passes through the 50 ms delay, and both faults are active together.
    DemoServerProcess server({"--fault", "error=503@/api/store-info", "--fault", "latency=50"});
    ApiClient api(server.port());
    ASSERT_NO_FATAL_FAILURE(api.signIn());
    EXPECT_EQ(api.get("/api/store-info").status, 503);
    EXPECT_EQ(api.get("/api/products").status, 200);
    EXPECT_NE(server.output().find("Fault:"), std::string::npos);
}

TEST(FaultInjectionOptions, BadOptionsStopTheServerWithAMessage) {
    // The first entry names its type because the element type of the list cannot be deduced from
    // bare braces.
    for (const std::vector<std::string> &options : {std::vector<std::string>{"--fault", "explode"},
                                                    {"--port", "70000"},
                                                    {"--admin-2fa-code", "12ab"},
                                                    {"--products", "-5"},
                                                    {"--unknown"}}) {
        const ProgramRun run = runServerToExit(options);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("kasir_demo_server:"), std::string::npos);
    }
}

TEST(ControlEndpoints, AreAbsentWithoutTheControlOption) {
    DemoServerProcess server({}, false);
    ApiClient api(server.port());
    ASSERT_NO_FATAL_FAILURE(api.signIn());
    // A checkout needs an open cash session.
    ASSERT_EQ(api.post("/api/cash-session/open", {{"opening_balance", 100000.0}}).status, 201);
    const Answer sale = api.post("/api/checkout", {{"payment_method", "qris"},
                                                   {"amount_paid", 3500.0},
                                                   {"items", {{{"product_id", 1}, {"quantity", 1}}}},
                                                   {"subtotal", 3500.0},
                                                   {"total_amount", 3500.0}});
    ASSERT_EQ(sale.status, 201) << sale.raw;

    // Without a token the answer must still be 404, as for any unknown path, and not a demand to
    // sign in.
    ApiClient outsider(server.port());
    EXPECT_EQ(outsider.post("/control/faults", {{"kind", "error"}}).status, 404);
    EXPECT_EQ(outsider.post("/control/qris/pay", Json::object()).status, 404);
    EXPECT_EQ(api.get("/api/products").status, 200);
    // The sale is still pending, so the refused payment call had no effect.
    const std::string invoice = sale.body["data"]["invoice_number"].get<std::string>();
    EXPECT_EQ(api.get("/api/sales/status/" + invoice).body["data"]["status"], "pending");
}
