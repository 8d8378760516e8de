/*
 * Follows queued sales from the local database to the checkout address of a fake server and checks
 * where each one ends up. A sale the server accepts leaves the queue, one refused for lack of
 * stock is set aside with the server's message, and after other failures it stays pending for the
 * next run. Requests made during a run join it. The tests usually queue sales, choose the server's
 * answers, run the sync and then compare what was sent with what is still stored. The last test
 * drives the same service through the connectivity trigger.
 */
#include "services/db/sqlite_db.h"
#include "services/sync_service.h"
#include "services/sync_trigger.h"
#include "support/sync_test_support.h"

#include <QMutex>
#include <QStringList>
#include <set>

namespace {
using Json = nlohmann::ordered_json;

class SyncServiceTest : public SyncFixture {
protected:
    // Waits for one run and returns how many sales it sent; refused or unsent sales do not add to
    // the number.
    int syncNow() {
        const auto result = run(env.services->sync().syncPendingSales());
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
        return result.value();
    }
};

TEST_F(SyncServiceTest, ASaleRefusedForStockIsSetAsideAndTheOthersAreSent) {
    queue("ref-1");
    queue("ref-2");
    queue("ref-3");
    serverAcceptsExcept({"ref-2"}, 422, "Stok Kopi Susu tidak cukup");

    EXPECT_EQ(syncNow(), 2);
    // The refused sale is listed too, since this is what reached the server and not what it
    // accepted. It also shows that a refusal in the middle does not stop the run before ref-3.
    EXPECT_EQ(sentRefs(), (std::vector<std::string>{"ref-1", "ref-2", "ref-3"}));
    EXPECT_EQ(pendingRefs(), std::vector<std::string>{});
    const QList<QueuedSale> failed = run(env.services->sync().failedSales()).value();
    ASSERT_EQ(references(failed), std::vector<std::string>{"ref-2"});
    EXPECT_EQ(failed[0].lastError, "Stok Kopi Susu tidak cukup");
    EXPECT_EQ(run(env.services->sync().failedCount()).value(), 1);
    EXPECT_EQ(run(env.services->sync().pendingCount()).value(), 0);

    // Each body goes out exactly as it was queued, with the bearer token.
    const auto requests = server.requestsTo("/api/checkout");
    EXPECT_EQ(Json::parse(requests[0].body), salePayload("ref-1"));
    // Equal JSON is not enough: the bytes must match the encoding of the queued body, so changed
    // spacing or a changed key order would fail here.
    EXPECT_EQ(requests[0].body, ApiService::encodeBody(salePayload("ref-1")).toStdString());
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer token-kasir");
}

TEST_F(SyncServiceTest, OnlyRefusalsThatSpeakOfStockSetTheSaleAside) {
    struct Case {
        const char *name;
        int status;
        std::string message;
        bool failed;
    };
    // The wording decides and not the status: 400 appears with both outcomes, and 409 sets the
    // sale aside just like 422. Upper and lower case make no difference.
    const Case cases[] = {
        {"Habis in capitals", 422, "Produk HABIS", true},
        {"habis mixed case", 400, "Barang sudah hAbIs", true},
        {"stock in English", 422, "Insufficient Stock for item 3", true},
        {"tidak tersedia", 409, "Barang tidak tersedia", true},
        {"other refusal", 400, "Sesi kasir belum dibuka", false},
        {"server error", 500, "Internal Server Error", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reference = std::string("ref-") + c.name;
        queue(reference);
        serverAcceptsExcept({reference}, c.status, c.message);
        EXPECT_EQ(syncNow(), 0);
        if (c.failed) {
            EXPECT_EQ(failedRefs(), std::vector<std::string>{reference});
            EXPECT_EQ(run(db().getFailedSales(1)).value().value(0).lastError.toStdString(), c.message);
        } else {
            EXPECT_EQ(pendingRefs(), std::vector<std::string>{reference});
        }
        // Clears the sale in whichever state it ended. A sale left pending would be sent again in
        // the next case, whose server refuses only its own reference, and the count would then be
        // 1 instead of 0.
        ASSERT_TRUE(run(db().deletePendingSale(QString::fromStdString(reference))).ok());
    }
}

TEST_F(SyncServiceTest, ANetworkFailureLeavesTheSalePending) {
    // One sale goes through all the cases, so each of them also shows that the case before left it
    // fit to be tried again.
    queue("ref-1");
    struct Case {
        const char *name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"connection refused",
         [&] {
             // Port 1 on this machine is expected to have no listener, so the connection fails
             // before any request is made.
             env.prefs().setString(QString::fromLatin1(PrefKeys::baseUrl),
                                   QStringLiteral("http://127.0.0.1:1"));
         }},
        // The time-out's own description says "habis"; it is still no stock refusal.
        {"time-out",
         [&] {
             env.prefs().setString(QString::fromLatin1(PrefKeys::baseUrl),
                                   QString::fromStdString(server.baseUrl()));
             // The client gives up after 300 ms while the answer takes 1500 ms, so the time-out is
             // certain to come first.
             env.api().setRequestTimeout(std::chrono::milliseconds(300));
             FakeHttpServer::Answer slow;
             slow.status = 201;
             slow.body = "{}";
             slow.delay = std::chrono::milliseconds(1500);
             server.on("POST", "/api/checkout", slow);
         }},
        // A proxy or some other server says 2xx without recording anything: the sale is not sent.
        {"2xx with an empty list",
         [&] {
             // Puts the longer limit back; with the 300 ms of the case before, a slow machine
             // could time out and hide what this case is about.
             env.api().setRequestTimeout(std::chrono::milliseconds(15000));
             server.on("POST", "/api/checkout", 201, "[]");
         }},
        {"2xx with a bare text", [&] { server.on("POST", "/api/checkout", 200, R"("OK")"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_EQ(syncNow(), 0);
        EXPECT_EQ(pendingRefs(), std::vector<std::string>{"ref-1"});
        EXPECT_EQ(failedRefs(), std::vector<std::string>{});
    }
    // The word "habis" counts only in an answer from the server. The same word in the time-out's
    // text must not set a sale aside, because nothing was said about stock.
    EXPECT_TRUE(SyncService::isStockRefusal(ErrorCode::Http, QStringLiteral("Stok habis")));
    EXPECT_FALSE(SyncService::isStockRefusal(ErrorCode::Timeout,
                                             QStringLiteral("Error jaringan: Waktu tunggu habis setelah 15 detik")));
    EXPECT_FALSE(SyncService::isStockRefusal(ErrorCode::BadAnswer,
                                             QStringLiteral("Error jaringan: Jawaban server tidak sesuai (HTTP 200)")));
}

TEST_F(SyncServiceTest, SalesOfOtherStoresAreNeitherSentNorCounted) {
    queue("ref-store-1", 1);
    queue("ref-store-2", 2);
    // With no reference to refuse, the status and the message have no effect and every sale is
    // accepted.
    serverAcceptsExcept({}, 0, "");
    EXPECT_EQ(syncNow(), 1);
    EXPECT_EQ(sentRefs(), std::vector<std::string>{"ref-store-1"});
    EXPECT_EQ(pendingRefs(2), std::vector<std::string>{"ref-store-2"});
    // The sale of store 2 is still in the queue, but the count covers only the current store.
    // After the switch below the same row is counted as 1.
    EXPECT_EQ(run(env.services->sync().pendingCount()).value(), 0);
    env.api().saveStoreId(2);
    EXPECT_EQ(run(env.services->sync().pendingCount()).value(), 1);
}

TEST_F(SyncServiceTest, UnreadableQueuedSalesAreSkippedAndKept) {
    // The rows below are inserted with plain SQL past the service, so the table has to exist
    // first.
    ASSERT_TRUE(run(db().initDb()).ok());
    // A second storage brings a key of its own, so a payload encrypted with it cannot be decrypted
    // with the key of the database under test.
    MemorySecureStorage otherStorage;
    LocalCrypto otherKey(otherStorage);
    const std::string underOtherKey =
        run(otherKey.encrypt(QString::fromStdString(salePayload("ref-lost").dump()))).value().toStdString();
    // This one decrypts and parses well, but it is a list where a sale has to be an object; the
    // next one decrypts to text that is no JSON at all.
    const std::string notAnObject =
        run(db().crypto().encrypt(QStringLiteral("[1, 2]"))).value().toStdString();
    const std::string notJson = run(db().crypto().encrypt(QStringLiteral("{rusak"))).value().toStdString();
    {
        // The block ends this second connection before the service works on the same file.
        SqliteDatabase raw;
        ASSERT_TRUE(raw.open(db().databasePath()));
        // Five ways a row can be unusable: a foreign key, a list, broken JSON, no payload, and an
        // empty reference with a payload that was not encrypted.
        const std::vector<std::pair<Json, Json>> rows = {{"ref-lost", underOtherKey},
                                                         {"ref-array", notAnObject},
                                                         {"ref-broken", notJson},
                                                         {"ref-null", nullptr},
                                                         {"", salePayload("").dump()}};
        for (const auto &[reference, payload] : rows) {
            SqliteStatement insert = raw.prepare(
                "INSERT INTO pending_sales (client_reference_id, payload, store_id) VALUES (?, ?, 1)");
            insert.bind(1, reference);
            insert.bind(2, payload);
            ASSERT_TRUE(insert.run());
        }
    }
    // Queued after the bad rows, so it is sent only if the run goes on past them.
    queue("ref-good");
    serverAcceptsExcept({}, 0, "");
    EXPECT_EQ(syncNow(), 1);
    EXPECT_EQ(sentRefs(), std::vector<std::string>{"ref-good"});
    EXPECT_EQ(pendingRefs(),
              (std::vector<std::string>{"ref-lost", "ref-array", "ref-broken", "ref-null", ""}));
    // Kept, and counted apart so the cashier can be told: four bodies that can never be sent.
    const auto unreadable = run(env.services->sync().unreadableCount());
    ASSERT_TRUE(unreadable.ok()) << unreadable.error().toStdString();
    // Five rows were kept but four are counted, so staying behind in the queue is not by itself
    // what makes a sale unreadable.
    EXPECT_EQ(unreadable.value(), 4);
}

TEST_F(SyncServiceTest, NothingIsSentWithoutATokenOrAStore) {
    queue("ref-1");
    serverAcceptsExcept({}, 0, "");
    struct Case {
        const char *name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"no token",
         [&] {
             env.secure().values.remove(QString::fromLatin1(SecureKeys::authToken));
         }},
        {"empty token",
         [&] {
             env.secure().values.insert(QString::fromLatin1(SecureKeys::authToken), QString());
         }},
        {"no store",
         [&] {
             env.api().clearStoreId();
         }},
    };
    // Each round first restores the token and the store and then takes one thing away, so a case
    // fails for its own reason and not for what the one before removed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.secure().values.insert(QString::fromLatin1(SecureKeys::authToken), QStringLiteral("token-kasir"));
        env.api().saveStoreId(1);
        c.setUp();
        EXPECT_EQ(syncNow(), 0);
        EXPECT_TRUE(server.requestsTo("/api/checkout").empty());
    }
    // This is 0 although ref-1 was not sent: the last case left no store selected, and without one
    // there is nothing to count. The failed list is empty for the same state.
    EXPECT_EQ(run(env.services->sync().pendingCount()).value(), 0);
    EXPECT_TRUE(run(env.services->sync().failedSales()).value().isEmpty());
}

TEST_F(SyncServiceTest, RunsRequestedTogetherSendEachSaleOnce) {
    queue("ref-1");
    queue("ref-2");
    server.onDynamic("POST", "/api/checkout", [](const FakeHttpServer::Request &) {
        FakeHttpServer::Answer answer;
        answer.status = 201;
        answer.body = "{}";
        // The delay keeps the first run busy, so the second request meets a run in progress and
        // not an empty queue.
        answer.delay = std::chrono::milliseconds(100);
        return answer;
    });
    // The root and the indicator react to the same connectivity change.
    auto fromRoot = env.services->sync().syncPendingSales();
    auto fromIndicator = env.services->sync().syncPendingSales();
    const auto a = QCoro::waitFor(std::move(fromRoot));
    const auto b = QCoro::waitFor(std::move(fromIndicator));
    ASSERT_TRUE(a.ok() && b.ok());
    // Both callers get the full result of the shared run, not a share of it. That the sum of 4
    // does not mean four requests is shown by the list of references sent.
    EXPECT_EQ(a.value(), 2);
    EXPECT_EQ(b.value(), 2);
    EXPECT_EQ(sentRefs(), (std::vector<std::string>{"ref-1", "ref-2"}));
    EXPECT_EQ(pendingRefs(), std::vector<std::string>{});
}

// The connection indicator joins the run the root started; the run ends and a second connectivity change
// starts another over the queue it has just emptied, which ends at once. The joined caller is woken once,
// with the outcome of the run it joined.
TEST_F(SyncServiceTest, ACallerThatJoinedARunIsWokenOnceWhenAnotherRunEndsRightAfter) {
    queue("ref-1");
    server.onDynamic("POST", "/api/checkout", [](const FakeHttpServer::Request &) {
        FakeHttpServer::Answer answer;
        answer.status = 201;
        answer.body = "{}";
        answer.delay = std::chrono::milliseconds(100);
        return answer;
    });
    SyncService &sync = env.services->sync();
    // Empty until the signal handler starts the next run; the task is kept here so that its result
    // can be read at the end.
    std::optional<QCoro::Task<Result<int>>> next;
    bool started = false;
    // The connection lives as long as this object. It is declared after the variables the handler
    // refers to, so it is destroyed before them.
    QObject context;
    QObject::connect(&sync, &SyncService::runFinished, &context, [&] {
        if (started)
            return;
        // Set before the new run starts, because that run announces its end with the same signal
        // and would otherwise start a third one.
        started = true;
        next.emplace(sync.syncPendingSales());
    });
    auto first = sync.syncPendingSales();
    auto joined = sync.syncPendingSales();
    const auto a = QCoro::waitFor(std::move(first));
    const auto b = QCoro::waitFor(std::move(joined));
    // The condition is always false, so this simply lets the event loop run for 200 ms.
    waitUntil([] { return false; }, 200); // a second wake-up would arrive now
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.value(), 1);
    // The joined caller must see the 1 of the run it joined. A 0 would be the outcome of the run
    // that followed over the empty queue.
    EXPECT_EQ(b.value(), 1);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(QCoro::waitFor(std::move(*next)).value(), 0);
    EXPECT_EQ(sentRefs(), std::vector<std::string>{"ref-1"});
}

TEST_F(SyncServiceTest, ARequestDuringARunIsServedWithTheQueueAsItIsThen) {
    queue("ref-1");
    server.onDynamic("POST", "/api/checkout", [](const FakeHttpServer::Request &) {
        FakeHttpServer::Answer answer;
        answer.status = 201;
        answer.body = "{}";
        answer.delay = std::chrono::milliseconds(200);
        return answer;
    });
    auto first = env.services->sync().syncPendingSales();
    // Waits until the first sale has reached the server, so the run has already read the queue
    // when ref-2 is added.
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("/api/checkout").empty(); }));
    // A sale queued while the first one is on its way, then a new request.
    queue("ref-2");
    auto second = env.services->sync().syncPendingSales();
    const auto later = QCoro::waitFor(std::move(second));
    ASSERT_TRUE(later.ok());
    EXPECT_EQ(sentRefs(), (std::vector<std::string>{"ref-1", "ref-2"}));
    EXPECT_EQ(pendingRefs(), std::vector<std::string>{});
    // The first caller's result covers both sales: the run looked at the queue again before it
    // ended, instead of leaving ref-2 to a separate run.
    EXPECT_EQ(QCoro::waitFor(std::move(first)).value(), 2);
}

TEST_F(SyncServiceTest, ARunCutOffAfterTheServerAcceptedResendsTheSameBody) {
    struct Case {
        const char *name;
        std::function<void()> cut;  // makes the next run end after the server has the sale
        std::function<void()> heal; // what the next run finds
    };
    const Case cases[] = {
        {"answer arrives too late",
         [&] {
             env.api().setRequestTimeout(std::chrono::milliseconds(300));
             FakeHttpServer::Answer late;
             late.status = 201;
             late.body = "{}";
             // The server has the request at once, but its answer comes 1200 ms after the client
             // has given up.
             late.delay = std::chrono::milliseconds(1500);
             server.on("POST", "/api/checkout", late);
         },
         [&] {
             env.api().setRequestTimeout(std::chrono::milliseconds(15000));
             serverAcceptsExcept({}, 0, "");
         }},
        {"queue refuses the deletion",
         [&] {
             serverAcceptsExcept({}, 0, "");
             SqliteDatabase raw;
             ASSERT_TRUE(raw.open(db().databasePath()));
             // A trigger is stored in the database file, so it also stops the service's own
             // connection from deleting. The server accepts the sale, but the row cannot be
             // removed.
             ASSERT_TRUE(raw.exec("CREATE TRIGGER keep BEFORE DELETE ON pending_sales "
                                  "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
         },
         [&] {
             SqliteDatabase raw;
             ASSERT_TRUE(raw.open(db().databasePath()));
             ASSERT_TRUE(raw.exec("DROP TRIGGER keep"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the requests of the case before, so that exactly two are expected below: the run
        // that was cut off and the one that repeats it.
        server.clearRequests();
        queue("ref-cut");
        c.cut();
        // The server has the sale, yet it does not count as sent: only a confirmed answer and a
        // removed row together make it 1.
        EXPECT_EQ(syncNow(), 0);
        EXPECT_EQ(pendingRefs(), std::vector<std::string>{"ref-cut"});
        c.heal();
        EXPECT_EQ(syncNow(), 1);
        EXPECT_EQ(pendingRefs(), std::vector<std::string>{});
        const auto requests = server.requestsTo("/api/checkout");
        ASSERT_EQ(requests.size(), 2u);
        // The repeat must be the same bytes. It carries the same client_reference_id, so both
        // requests name one and the same sale.
        EXPECT_EQ(requests[1].body, requests[0].body);
        EXPECT_EQ(Json::parse(requests[1].body)["client_reference_id"], "ref-cut");
    }
}

// --- the root trigger ---

QStringList capturedLog;
// A plain function, as Qt's message handler requires, which is why the list it fills stands
// outside the test.
void captureLog(QtMsgType, const QMessageLogContext &context, const QString &message) {
    if (QLatin1String(context.category) == QLatin1String("kasir.sync"))
        capturedLog.append(message);
}

TEST_F(SyncServiceTest, TheRootTriggerRunsWhenTheConnectionReturns) {
    queue("ref-1");
    queue("ref-2");
    serverAcceptsExcept({}, 0, "");
    // Has to exist before the connectivity changes below, since it reacts to the change and not to
    // a later look at the state.
    SyncTrigger trigger(env.connectivity(), env.services->sync());
    int runs = 0;
    QObject::connect(&trigger, &SyncTrigger::runFinished, [&] { ++runs; });

    // Losing the connection is also a change, but it must not start a run although two sales are
    // waiting.
    env.connectivity().set({Connectivity::Kind::None});
    EXPECT_FALSE(aRunShowsWithin1s(0, [&] { return runs > 0; })) << "a run started without a connection";

    capturedLog.clear();
    const auto previous = qInstallMessageHandler(captureLog);
    env.connectivity().set({Connectivity::Kind::Wifi});
    const bool finished = waitUntil([&] { return runs == 1; });
    // Put back before the check, because a failing ASSERT leaves the test at once and the
    // capturing handler would stay installed for the tests after it.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(finished);
    EXPECT_EQ(sentRefs(), (std::vector<std::string>{"ref-1", "ref-2"}));
    EXPECT_TRUE(capturedLog.contains(QStringLiteral("2 transaksi tersinkron")))
        << capturedLog.join('|').toStdString();

    // Nothing left to send: no log line.
    capturedLog.clear();
    qInstallMessageHandler(captureLog);
    // Going from one kind of connection to another starts a run as well. The queue is empty by
    // now, so the run ends with 0 sales and must stay silent.
    env.connectivity().set({Connectivity::Kind::Ethernet});
    const bool again = waitUntil([&] { return runs == 2; });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(again);
    EXPECT_FALSE(capturedLog.join('|').contains(QLatin1String("tersinkron")));
}
} // namespace
