/*
 * Checks the sync status indicator against a real local database, a settable connection and a test
 * server. Each test fills the sales queue, sets the connection or server, builds the indicator and
 * waits for its counts before looking at its label, icon, colour and tooltip. Taps then either
 * start a sync run or open the failed-sales dialog, which a callback in the test operates in place
 * of a user. Counts and runs settle asynchronously, so the tests wait for a condition where a
 * direct check would come too early.
 */
#include "core/theme/app_colors.h"
#include "services/db/sqlite_db.h"
#include "services/local_crypto.h"
#include "dialogs/failed_sales_controller.h"
#include "widgets/sync_status_indicator.h"
#include "support/sync_test_support.h"

namespace {
using Json = nlohmann::ordered_json;
using Kind = Connectivity::Kind;

class SyncIndicatorTest : public SyncFixture {
public:
    // The sale has to be queued first, because marking it failed finds it by its reference. A
    // failing ASSERT leaves only this helper, and the calling test goes on.
    void queueFailed(const std::string &reference, const QString &error) {
        queue(reference);
        ASSERT_TRUE(run(db().markPendingSaleFailed(QString::fromStdString(reference), error)).ok());
    }
    // The indicator loads its counts after construction, so this waits until both match. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value; after a timeout the
    // test is marked failed but still gets its indicator.
    std::unique_ptr<SyncStatusIndicatorState> makeIndicator(int pending, int failed) {
        auto indicator = std::make_unique<SyncStatusIndicatorState>(SyncStatusIndicatorState::Deps{
            env.connectivity(), env.ui, env.services->sync(), env.services->localDb(), env.services->theme().colors()});
        EXPECT_TRUE(waitUntil(
            [&] { return indicator->pendingCount() == pending && indicator->failedCount() == failed; }));
        return indicator;
    }
    // Points the app at port 1 of this machine, where normally nothing listens, so that requests
    // fail without involving the test server.
    void serverUnreachable() {
        env.prefs().setString(QString::fromLatin1(PrefKeys::baseUrl), QStringLiteral("http://127.0.0.1:1"));
    }
};

TEST_F(SyncIndicatorTest, AppearanceFollowsTheConnectionAndTheCounts) {
    struct Case {
        const char *name;
        bool online;
        int pending;
        int failed;
        // A pointer to a palette member rather than a colour, so one row can be checked against
        // both the light and the dark palette.
        QColor AppPalette::*color;
        QString icon;
        QString label;
        QString tooltip;
    };
    // The palette's roles, so the pill follows dark mode with the rest of the app bar.
    const auto orange = &AppPalette::warning, red = &AppPalette::danger, blue = &AppPalette::info,
               green = &AppPalette::success;
    // Failed sales win over pending ones: with 1 pending and 3 failed the label is "3 gagal".
    // Offline, the icon, colour and label ignore the counts, while the tooltip still follows them.
    const Case cases[] = {
        {"online, nothing queued", true, 0, 0, green, "cloud_done", "Tersinkron", "Tersinkron"},
        {"online, pending", true, 2, 0, blue, "cloud_upload", "2 menunggu", "Tap untuk sinkron sekarang"},
        {"online, failed and pending", true, 1, 3, red, "error_outline", "3 gagal",
         "Tap untuk lihat transaksi gagal"},
        {"offline, nothing queued", false, 0, 0, orange, "cloud_off", "Offline", "Tersinkron"},
        {"offline, pending", false, 2, 0, orange, "cloud_off", "Offline", "Tap untuk sinkron sekarang"},
        {"offline, failed", false, 0, 1, orange, "cloud_off", "Offline", "Tap untuk lihat transaksi gagal"},
    };
    // Runs on through all cases, so references do not repeat: the second case uses p1 and p2, the
    // third p3, f4, f5 and f6.
    int serial = 0;
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about a literal + std::string.
    const auto reference = [&serial](char kind) {
        std::string text(1, kind);
        text += std::to_string(++serial);
        return text;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so sales left by the previous case must go first or
        // makeIndicator() would wait for counts that cannot come.
        for (const auto &ref : pendingRefs())
            ASSERT_TRUE(run(db().deletePendingSale(QString::fromStdString(ref))).ok());
        for (const auto &ref : failedRefs())
            ASSERT_TRUE(run(db().deletePendingSale(QString::fromStdString(ref))).ok());
        for (int i = 0; i < c.pending; ++i)
            queue(reference('p'));
        for (int i = 0; i < c.failed; ++i)
            queueFailed(reference('f'), QStringLiteral("Stok habis"));
        // Set before the indicator is built, so that it starts out in this state. A connection
        // that appears while it exists would start a run and could change the counts.
        env.connectivity().set({c.online ? Kind::Ethernet : Kind::None});

        const auto indicator = makeIndicator(c.pending, c.failed);
        EXPECT_EQ(indicator->isOnline(), c.online);
        for (const AppPalette *palette : {&AppPalette::light(), &AppPalette::darkPalette()}) {
            // The palette changes while the indicator is alive, which shows that color() follows
            // the theme and does not keep the value from construction.
            env.services->theme().colors().setPalette(*palette);
            EXPECT_EQ(indicator->color(), palette->*c.color) << (palette->dark ? "dark" : "light");
        }
        env.services->theme().colors().setPalette(AppPalette::light());
        EXPECT_EQ(indicator->icon(), c.icon);
        EXPECT_EQ(indicator->label(), c.label);
        EXPECT_EQ(indicator->tooltip(), c.tooltip);
    }
}

// With no failed sales a tap goes straight to a run, even offline. The run fails against the
// unreachable address, and both sales must still be queued afterwards.
TEST_F(SyncIndicatorTest, OfflineATapStartsARunThatLeavesThePendingSales) {
    queue("ref-1");
    queue("ref-2");
    serverUnreachable();
    env.connectivity().set({Kind::None});
    const auto indicator = makeIndicator(2, 0);
    EXPECT_EQ(indicator->label(), QStringLiteral("Offline"));
    EXPECT_EQ(indicator->tooltip(), QStringLiteral("Tap untuk sinkron sekarang"));

    indicator->tap();
    // Checked without waiting: the flag has to be up as soon as tap() returns, since that is what
    // makes the second tap a no-op.
    EXPECT_TRUE(indicator->isSyncing());
    indicator->tap(); // ignored while its run is going
    ASSERT_TRUE(waitUntil([&] { return !indicator->isSyncing(); }));
    EXPECT_EQ(pendingRefs(), (std::vector<std::string>{"ref-1", "ref-2"}));
    EXPECT_EQ(indicator->pendingCount(), 2);
    EXPECT_TRUE(env.ui.questions.empty());
}

/// What the failed-sales dialog showed when it opened.
struct ShownDialog {
    QString title;
    QStringList titles;
    QStringList subtitles;
};

// Copies the texts out of the model, so the result can be compared after the dialog and its
// controller are gone.
ShownDialog shown(FailedSalesController &controller) {
    ShownDialog out{controller.title(), {}, {}};
    const FailedSalesModel &model = *controller.sales();
    for (int row = 0; row < model.rowCount(); ++row) {
        out.titles << model.data(model.index(row), FailedSalesModel::TitleRole).toString();
        out.subtitles << model.data(model.index(row), FailedSalesModel::SubtitleRole).toString();
    }
    return out;
}

TEST_F(SyncIndicatorTest, FailedSalesCanBeRetriedOrDeletedFromTheLiveDialog) {
    queueFailed("ref-a", QStringLiteral("Stok Kopi habis"));
    // An empty error has no text to show, so the dialog falls back to "Gagal sinkron" for this
    // row.
    queueFailed("ref-b", QString());
    serverAcceptsExcept({}, 0, "");
    const auto indicator = makeIndicator(0, 2);

    ShownDialog first;
    // Stands in for the user once the dialog opens. Casting to a reference throws if another kind
    // of dialog was opened, so a wrong one cannot pass unnoticed.
    env.ui.drive = [&](DialogController &controller) {
        auto &failed = dynamic_cast<FailedSalesController &>(controller);
        first = shown(failed);
        failed.retry(0); // the row of ref-a
    };
    indicator->tap();
    // Both conditions are needed: the server may have received the sale while the run is still
    // finishing.
    ASSERT_TRUE(waitUntil([&] { return sentRefs().size() == 1 && !indicator->isSyncing(); }));
    ASSERT_EQ(env.ui.questions.size(), 1u);
    EXPECT_EQ(env.ui.questions[0].kind, DialogKind::FailedSales);
    EXPECT_EQ(first.title, QStringLiteral("Transaksi gagal (2)"));
    EXPECT_EQ(first.titles, (QStringList{"ref-a", "ref-b"}));
    EXPECT_EQ(first.subtitles, (QStringList{"Stok Kopi habis", "Gagal sinkron"}));
    EXPECT_EQ(sentRefs(), std::vector<std::string>{"ref-a"});
    ASSERT_TRUE(waitUntil([&] { return indicator->failedCount() == 1; }));

    ShownDialog second;
    // Must be replaced before the next tap. Since ref-a has been sent, row 0 is now ref-b.
    env.ui.drive = [&](DialogController &controller) {
        auto &failed = dynamic_cast<FailedSalesController &>(controller);
        second = shown(failed);
        failed.remove(0);
    };
    indicator->tap();
    ASSERT_TRUE(waitUntil([&] { return indicator->failedCount() == 0; }));
    EXPECT_EQ(second.titles, QStringList{"ref-b"});
    EXPECT_EQ(failedRefs(), std::vector<std::string>{});
    EXPECT_EQ(pendingRefs(), std::vector<std::string>{});
    EXPECT_EQ(sentRefs(), std::vector<std::string>{"ref-a"}); // a deleted sale is never sent
    EXPECT_EQ(indicator->label(), QStringLiteral("Tersinkron"));

    ShownDialog empty;
    env.ui.drive = [&](DialogController &controller) {
        empty = shown(dynamic_cast<FailedSalesController &>(controller));
        controller.dismiss();
    };
    // Called directly instead of through tap(), so that the dialog opens although no failed sale
    // is left.
    run(indicator->showFailedSales());
    EXPECT_EQ(empty.title, QStringLiteral("Transaksi gagal (0)"));
    EXPECT_TRUE(empty.titles.isEmpty());
    EXPECT_EQ(FailedSalesController::emptyText(), QStringLiteral("Tidak ada transaksi gagal."));
}

// A sale queued under a key this device no longer has can never be sent: it does not wait among the
// pending ones, the pill says so, and the failed-sales dialog tells why and that it is kept.
TEST_F(SyncIndicatorTest, QueuedSalesThatCannotBeReadAreToldApartAndKept) {
    // The raw insert below needs the pending_sales table, so the app's database has to be set up
    // first.
    ASSERT_TRUE(run(db().initDb()).ok());
    // A second, separate storage gives this LocalCrypto a key of its own, which the app's instance
    // does not have.
    MemorySecureStorage otherStorage;
    LocalCrypto lostKey(otherStorage);
    const QString underLostKey = run(lostKey.encrypt(QString::fromStdString(salePayload("ref-lost").dump()))).value();
    {
        // A second connection writes the row directly, because queue() would encrypt it with the
        // current key. The block ends its life before queue() uses the app's own connection.
        SqliteDatabase raw;
        ASSERT_TRUE(raw.open(db().databasePath()));
        SqliteStatement insert =
            raw.prepare("INSERT INTO pending_sales (client_reference_id, payload, store_id) VALUES (?, ?, 1)");
        insert.bind(1, Json("ref-lost"));
        insert.bind(2, Json(underLostKey.toStdString()));
        ASSERT_TRUE(insert.run());
    }
    queue("ref-good");
    serverUnreachable();
    const auto indicator = makeIndicator(1, 0);
    ASSERT_TRUE(waitUntil([&] { return indicator->unreadableCount() == 1; }));
    EXPECT_EQ(indicator->pendingCount(), 1) << "only the sale that can be sent waits";
    EXPECT_EQ(indicator->label(), QStringLiteral("1 tidak terbaca"));
    EXPECT_EQ(indicator->icon(), QStringLiteral("error_outline"));
    EXPECT_EQ(indicator->color(), env.services->theme().colors().palette().danger);
    EXPECT_EQ(indicator->tooltip(), QStringLiteral("Tap untuk lihat transaksi gagal"));

    QString notice;
    // The tap must open the dialog although failedCount() is 0; an unreadable sale alone is reason
    // enough.
    env.ui.drive = [&](DialogController &controller) {
        notice = dynamic_cast<FailedSalesController &>(controller).unreadableText();
        controller.dismiss();
    };
    indicator->tap();
    ASSERT_TRUE(waitUntil([&] { return !notice.isEmpty(); }));
    EXPECT_TRUE(notice.startsWith(QStringLiteral("1 transaksi offline tidak dapat dibaca"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("tetap disimpan"))) << notice.toStdString();
    EXPECT_EQ(pendingRefs(), (std::vector<std::string>{"ref-lost", "ref-good"})) << "nothing is deleted";
}

TEST_F(SyncIndicatorTest, AConnectionThatReturnsStartsARunAndRepeatedStatesAreIgnored) {
    queue("ref-1");
    serverAcceptsExcept({"ref-1"}, 503, "Server sedang sibuk"); // stays pending
    const auto indicator = makeIndicator(1, 0);

    env.connectivity().set({Kind::Wifi});
    EXPECT_TRUE(indicator->isSyncing());
    ASSERT_TRUE(waitUntil([&] { return !indicator->isSyncing(); }));
    ASSERT_EQ(sentRefs(), std::vector<std::string>{"ref-1"});
    // Shared by the two checks that no run begins. They have to watch for a while, as a single
    // look could miss a run that starts a little later.
    const auto syncing = [&] { return indicator->isSyncing(); };
    env.connectivity().set({Kind::Wifi});
    EXPECT_FALSE(aRunShowsWithin1s(1, syncing)) << "a repeated state started a run";

    env.connectivity().set({Kind::None});
    EXPECT_FALSE(indicator->isOnline());
    EXPECT_FALSE(aRunShowsWithin1s(1, syncing)) << "a run started without a connection";
    env.connectivity().set({Kind::Wifi});
    EXPECT_TRUE(indicator->isOnline());
    EXPECT_TRUE(indicator->isSyncing());
    ASSERT_TRUE(waitUntil([&] { return !indicator->isSyncing(); }));
    // One entry for each of the two runs: the 503 kept the sale pending, so the second run had
    // something to send again.
    EXPECT_EQ(sentRefs(), (std::vector<std::string>{"ref-1", "ref-1"}));
}
} // namespace
