// The application's own server client against the demo server: every operation the screens use must
// succeed, and the keys they read must be where the client expects them.
#include "tools/demo_server/demo_server_process.h"

#include "services/api/api_service.h"
#include "services/preference_keys.h"
#include "support/test_env.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace {
bool mentions(const Json &result, const char *text) {
    return result["message"].is_string() && QString::fromStdString(result["message"].get<std::string>())
                                                .toLower()
                                                .contains(QLatin1String(text));
}

// GoogleTest builds a new fixture object for each test, so env and server are created anew every
// time. The server member is declared last and is therefore destroyed before env.
class AppClientAgainstDemoServer : public ::testing::Test {
protected:
    void SetUp() override {
        env.api().setBaseUrl(QString::fromStdString(server.baseUrl()) + QStringLiteral("/api/"));
        // The device name is set before any sign-in, because the takeover test expects the server
        // to report this exact name as the active device.
        useDevice(QStringLiteral("Windows-KASIR01-1a2b3c4d"));
    }

    void useDevice(const QString &name) { env.prefs().setString(QLatin1String(PrefKeys::deviceName), name); }

    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // it in ASSERT_NO_FATAL_FAILURE, which stops them from going on without a session.
    void signInAsCashier() {
        const Json result =
            QCoro::waitFor(env.api().login(QStringLiteral("kasir@demo.test"), QStringLiteral("kasir123")));
        ASSERT_EQ(result["success"], true) << result.dump();
    }

    Json products() { return QCoro::waitFor(env.api().getProducts()); }

    // Fetches the product list again on each call and returns a copy of the first exact match, so
    // the result stays valid after the list is gone. An unknown name fails the test without
    // stopping it and yields null.
    Json productNamed(const std::string &name) {
        const Json list = products();
        for (const Json &p : list["data"])
            if (p["name"] == name)
                return p;
        ADD_FAILURE() << "no product " << name;
        return nullptr;
    }

    TestEnv env;
    demotest::DemoServerProcess server;
};
} // namespace

// One client plays two registers by changing its device name and swapping its stored token. The
// order matters: the first token must be kept before the second sign-in replaces it, and put back
// afterwards to see what the losing device sees.
TEST_F(AppClientAgainstDemoServer, SignInSessionWatchAndTakeover) {
    ASSERT_NO_FATAL_FAILURE(signInAsCashier());
    EXPECT_EQ(env.api().getStoreId(), std::optional<qint64>(1));
    EXPECT_TRUE(QCoro::waitFor(env.api().isTokenValid()));
    EXPECT_EQ(QCoro::waitFor(env.api().heartbeat()), std::optional<bool>(true));
    EXPECT_EQ(QCoro::waitFor(env.api().checkSession()), std::optional<bool>(true));
    const Json user = QCoro::waitFor(env.api().getCurrentUser());
    ASSERT_EQ(user["success"], true);
    EXPECT_EQ(user["data"]["name"], "Sari Wulandari");

    const std::optional<QString> firstToken = QCoro::waitFor(env.api().getToken());
    useDevice(QStringLiteral("Windows-KASIR02-9f8e7d6c"));
    // The same account on another device is turned down while the first session is live, and the
    // answer says which device holds it and when it was last seen.
    const Json refused =
        QCoro::waitFor(env.api().login(QStringLiteral("kasir@demo.test"), QStringLiteral("kasir123")));
    EXPECT_EQ(refused["success"], false);
    EXPECT_EQ(refused["alreadyLoggedIn"], true);
    EXPECT_EQ(refused["activeDevice"], "Windows-KASIR01-1a2b3c4d");
    EXPECT_TRUE(refused["lastSeenAt"].is_string());

    // The same credentials succeed once the last argument is true, which moves the session to this
    // device. The different token checked below shows that a new session was issued.
    const Json moved = QCoro::waitFor(
        env.api().login(QStringLiteral("kasir@demo.test"), QStringLiteral("kasir123"), true));
    ASSERT_EQ(moved["success"], true) << moved.dump();
    EXPECT_NE(QCoro::waitFor(env.api().getToken()), firstToken);

    // The device that lost the session learns it at its next heartbeat.
    (void)QCoro::waitFor(env.api().saveToken(*firstToken));
    // The expected value is a definite false, not an empty optional, so a heartbeat that brought
    // no verdict would fail here.
    EXPECT_EQ(QCoro::waitFor(env.api().heartbeat()), std::optional<bool>(false));
    EXPECT_FALSE(QCoro::waitFor(env.api().isTokenValid()));

    // Logging out is expected to succeed even though the stored token has already lost its
    // session, and to clear the saved store id.
    EXPECT_TRUE(QCoro::waitFor(env.api().logout()));
    EXPECT_FALSE(env.api().getStoreId().has_value());
}

// The first step yields a challenge in place of a finished sign-in. The challenge and the code
// together complete it, and only then are the store id and a valid token expected.
TEST_F(AppClientAgainstDemoServer, AdminSignsInWithTheSecondFactor) {
    const Json first =
        QCoro::waitFor(env.api().login(QStringLiteral("admin@demo.test"), QStringLiteral("admin123")));
    ASSERT_EQ(first["twoFactorRequired"], true) << first.dump();
    // The code is read from the server's own output; the capture group takes its six digits, and
    // the wait gives up after five seconds.
    const auto code = server.waitForOutput(std::regex(R"(2FA code for admin@demo\.test: (\d{6}))"),
                                           std::chrono::seconds(5));
    ASSERT_TRUE(code);
    // The trailing letter keeps this guess from ever matching a code of six digits. The same
    // challenge is used again below, so one wrong attempt must not use it up.
    const Json wrong = QCoro::waitFor(env.api().verifyTwoFactor(
        QString::fromStdString(first["challenge"].get<std::string>()), QStringLiteral("99999x")));
    EXPECT_EQ(wrong["success"], false);
    const Json verified = QCoro::waitFor(env.api().verifyTwoFactor(
        QString::fromStdString(first["challenge"].get<std::string>()), QString::fromStdString(*code)));
    ASSERT_EQ(verified["success"], true) << verified.dump();
    EXPECT_EQ(env.api().getStoreId(), std::optional<qint64>(1));
    EXPECT_TRUE(QCoro::waitFor(env.api().isTokenValid()));
}

TEST_F(AppClientAgainstDemoServer, CatalogueCustomersAndStoreDetails) {
    ASSERT_NO_FATAL_FAILURE(signInAsCashier());
    const Json list = products();
    ASSERT_EQ(list["success"], true) << list.dump().substr(0, 300);
    EXPECT_EQ(list["pinned_limit"], 3);
    EXPECT_EQ(list["pinned_count"], 0);
    EXPECT_GE(list["data"].size(), 55u);

    const Json best = QCoro::waitFor(env.api().getBestSellers());
    ASSERT_EQ(best["success"], true);
    EXPECT_EQ(best["period_days"], 30);
    EXPECT_FALSE(best["data"].empty());

    const Json sugar = productNamed("Gula Pasir 1 kg");
    // The barcode is sent with a blank on each side, so the lookup must succeed despite stray
    // spaces around the scanned text.
    const Json found = QCoro::waitFor(env.api().findProductByBarcode(
        QStringLiteral(" %1 ").arg(QString::fromStdString(sugar["barcode"].get<std::string>()))));
    ASSERT_EQ(found["success"], true);
    EXPECT_EQ(found["data"]["id"], sugar["id"]);
    EXPECT_EQ(ApiService::errorCode(QCoro::waitFor(env.api().findProductByBarcode(QStringLiteral("8990000000001")))),
              ErrorCode::NotFound);

    // The count starts at 0, as checked above, becomes 1 after pinning and must return to 0 after
    // unpinning.
    const Json pinned = QCoro::waitFor(env.api().pinProduct(sugar["id"].get<qint64>()));
    ASSERT_EQ(pinned["success"], true);
    EXPECT_EQ(pinned["pinned_count"], 1);
    EXPECT_EQ(QCoro::waitFor(env.api().unpinProduct(sugar["id"].get<qint64>()))["pinned_count"], 0);

    // Only success is checked, since this odd text need not match a customer; the plain search
    // after it must return at least one.
    const Json customers = QCoro::waitFor(env.api().searchCustomers(QStringLiteral("Budi & #1")));
    EXPECT_EQ(customers["success"], true) << "a search text with & and # reaches the server whole";
    const Json budi = QCoro::waitFor(env.api().searchCustomers(QStringLiteral("budi")));
    ASSERT_EQ(budi["success"], true);
    ASSERT_FALSE(budi["data"].empty());
    EXPECT_TRUE(budi["data"][0]["points"].is_number());

    const Json created = QCoro::waitFor(env.api().createCustomer(
        QStringLiteral("Tono Sugiarto"), QStringLiteral("081390001234"), QString(), QString()));
    ASSERT_EQ(created["success"], true) << created.dump();
    EXPECT_TRUE(created["data"]["id"].is_number_integer());
    // With every field empty the server must refuse and give a message that can be shown.
    const Json refused =
        QCoro::waitFor(env.api().createCustomer(QString(), QString(), QString(), QString()));
    EXPECT_EQ(refused["success"], false);
    EXPECT_TRUE(refused["message"].is_string());

    const Json store = QCoro::waitFor(env.api().getStoreInfo());
    ASSERT_EQ(store["success"], true);
    EXPECT_TRUE(store["data"]["store_name"].is_string());
    EXPECT_TRUE(store["data"]["point_value"].is_number());
}

// Follows one day at the till: a refused sale, opening the drawer, a cash sale, a cancelled QRIS
// sale, queued sales, the reports and closing. The steps build on each other, as the totals at the
// end count what the earlier ones booked, so adding or removing a sale changes those numbers.
TEST_F(AppClientAgainstDemoServer, SellingReportsAndTheCashSession) {
    ASSERT_NO_FATAL_FAILURE(signInAsCashier());
    const Json sugar = productNamed("Gula Pasir 1 kg");
    const Json chips = productNamed("Keripik Singkong Balado 140 g");
    const QList<ApiService::SaleLine> lines{{sugar["id"].get<qint64>(), 2, std::nullopt, 1.0}};

    // This is the same call that succeeds below once the drawer is open, so the missing session is
    // the only difference. The message is checked too, to show that the sale was refused for that
    // reason.
    const Json noSession = QCoro::waitFor(
        env.api().checkout(lines, std::nullopt, QStringLiteral("cash"), 0, 50000, 0, 35000, 0, 35000));
    EXPECT_EQ(noSession["success"], false);
    EXPECT_TRUE(mentions(noSession, "sesi kasir")) << noSession.dump();
    const Json lastSession = QCoro::waitFor(env.api().getCashSessionSummary());
    ASSERT_EQ(lastSession["success"], true) << "the seeded shop closed its drawer yesterday";
    EXPECT_TRUE(lastSession["data"]["closed_at"].is_string());

    ASSERT_EQ(QCoro::waitFor(env.api().openCashSession(100000))["success"], true);
    // A second opening while the session is still open must be refused.
    EXPECT_EQ(QCoro::waitFor(env.api().openCashSession(100000))["success"], false);
    const Json open = QCoro::waitFor(env.api().getCashSessionSummary());
    ASSERT_EQ(open["success"], true);
    EXPECT_TRUE(open["data"]["closed_at"].is_null());

    const Json cash = QCoro::waitFor(
        env.api().checkout(lines, std::nullopt, QStringLiteral("cash"), 0, 50000, 0, 35000, 0, 35000));
    ASSERT_EQ(cash["success"], true) << cash.dump();
    EXPECT_TRUE(cash["data"]["invoice_number"].is_string());
    // 50000 received for a total of 35000 leaves 15000 in change.
    EXPECT_EQ(cash["data"]["change"], 15000);

    const Json qris = QCoro::waitFor(
        env.api().checkout(lines, std::nullopt, QStringLiteral("qris"), 0, 35000, 0, 35000, 0, 35000));
    ASSERT_EQ(qris["success"], true) << qris.dump();
    const QString invoice = QString::fromStdString(qris["data"]["invoice_number"].get<std::string>());
    EXPECT_TRUE(qris["data"]["qr_url"].is_string());
    EXPECT_EQ(QCoro::waitFor(env.api().checkSaleStatus(invoice))["data"]["status"], "pending");
    // The sale is pending before this call and cancelled after it, so it must add nothing to the
    // day's transactions or to the expected cash.
    const Json cancelled = QCoro::waitFor(env.api().cancelQris(invoice));
    EXPECT_EQ(cancelled["success"], true);
    EXPECT_EQ(cancelled["cancelled"], true);
    EXPECT_EQ(QCoro::waitFor(env.api().checkSaleStatus(invoice))["data"]["status"], "cancelled");

    ApiService::Sale queued;
    queued.lines = lines;
    queued.paymentMethod = QStringLiteral("cash");
    queued.amountPaid = 40000;
    queued.subtotal = 35000;
    queued.totalAmount = 35000;
    // The body is built once with a fixed reference and sent twice below, as happens when a queued
    // sale is retried.
    const Json payload =
        ApiService::queuedSaleBody(queued, QStringLiteral("7d1f2c9a-4b7e-4f0e-9d1a-2f6a8c3b5e71"));
    const Json synced = QCoro::waitFor(env.api().syncOfflineCheckout(payload));
    ASSERT_EQ(synced["success"], true) << synced.dump();
    const Json again = QCoro::waitFor(env.api().syncOfflineCheckout(payload));
    ASSERT_EQ(again["success"], true);
    // The repeated sale must return the first invoice instead of booking another. The client wraps
    // the server's answer, hence the two levels of data.
    EXPECT_EQ(again["data"]["data"]["invoice_number"], synced["data"]["data"]["invoice_number"]);

    // Only the lines change; the amounts stay those of the earlier sale. The new reference keeps
    // the server from taking it for a repeat, and the message check ties the refusal to stock.
    queued.lines = {{chips["id"].get<qint64>(), 4, std::nullopt, 1.0}};
    const Json noStock = QCoro::waitFor(env.api().syncOfflineCheckout(
        ApiService::queuedSaleBody(queued, QStringLiteral("0c4b2f8e-3a71-4d5e-8b9c-1e2f3a4b5c6d"))));
    EXPECT_EQ(noStock["success"], false);
    EXPECT_TRUE(mentions(noStock, "stok")) << noStock.dump();

    const Json history = QCoro::waitFor(env.api().getSalesHistory());
    ASSERT_EQ(history["success"], true);
    ASSERT_TRUE(history["data"].is_array());
    const qint64 latestId = history["data"][0]["id"].get<qint64>();
    const Json detail = QCoro::waitFor(env.api().getSaleDetail(latestId));
    ASSERT_EQ(detail["success"], true) << detail.dump();
    EXPECT_EQ(detail["data"]["items"][0]["product_name"], "Gula Pasir 1 kg");
    EXPECT_EQ(QCoro::waitFor(env.api().getSaleDetail(999999))["success"], false);

    const Json today = QCoro::waitFor(env.api().getSalesSummary());
    ASSERT_EQ(today["success"], true);
    // The two are the direct cash sale and the synced one. The cancelled QRIS sale, the repeated
    // sync and the sale refused for stock do not count.
    EXPECT_EQ(today["data"]["total_transactions"], 2);
    EXPECT_EQ(today["data"]["recent_sales"].size(), 2u);

    // The drawer opened with 100000 and took 35000 from each of two cash sales, so 170000 is
    // expected. Counting 165000 leaves a difference of 165000 - 170000 = -5000, negative when
    // money is short.
    ASSERT_EQ(QCoro::waitFor(env.api().closeCashSession(165000))["success"], true);
    const Json closed = QCoro::waitFor(env.api().getCashSessionSummary());
    ASSERT_EQ(closed["success"], true);
    EXPECT_TRUE(closed["data"]["closed_at"].is_string());
    EXPECT_EQ(closed["data"]["expected_cash"], 170000);
    EXPECT_EQ(closed["data"]["difference"], -5000);
}
