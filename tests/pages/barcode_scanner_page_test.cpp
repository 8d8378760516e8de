/*
 * Drives the scanner page's state against a fake server, camera and audio player and a cart. A
 * picture goes to takeFrame, which reads the code in it; the code is looked up on the server, the
 * product is added to the cart, and a message, a beep and a vibration report the outcome. Two
 * guards hold repeats back: while a look-up runs everything is dropped, and in the pause after it
 * the same code is. run() sees a handling through to its end, pause included, so tests that look
 * inside the pause keep the handling and finish it later.
 */
#include "pages/barcode_scanner_page.h"
#include "services/cart_service.h"
#include "services/preference_keys.h"
#include "support/barcode_images.h"
#include "support/sync_test_support.h"

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

// The store knows two codes: 8990009 (Gula, 3 in stock) and 8990010 (Teh, 12.00 in stock).
class ScannerTest : public SyncFixture {
public:
    // Read at each request, so a test may set it after the fixture and the page state are built.
    std::chrono::milliseconds lookupDelay{0};
    Json gulaRecord = Json{{"id", 9}, {"name", "Gula 1kg"}, {"selling_price", "14000.00"}, {"stock_quantity", 3}};

    ScannerTest() {
        // The two records differ in form: the second has its id and stock as text, so a scan of it
        // also covers reading numbers from strings.
        server.onDynamic("GET", "/api/products/find-by-barcode", [this](const FakeHttpServer::Request &request) {
            FakeHttpServer::Answer answer;
            answer.delay = lookupDelay;
            const std::string code = request.param("barcode").value_or("");
            if (code == "8990009")
                answer.body = Json{{"success", true}, {"data", gulaRecord}}.dump();
            else if (code == "8990010")
                answer.body = Json{{"success", true},
                                   {"data", {{"id", "10"}, {"name", "Teh"}, {"selling_price", 3000}, {"stock_quantity", "12.00"}}}}
                                  .dump();
            else
                answer.status = 404;
            return answer;
        });
    }

    CartService &cart() { return env.services->cart(); }
    std::unique_ptr<BarcodeScannerPageState> makeState() {
        auto &s = *env.services;
        // The page lies on top of the product list, which gives close() a screen to return to.
        env.ui.stack = {Screen::Products, Screen::BarcodeScanner};
        auto state = std::make_unique<BarcodeScannerPageState>(
            BarcodeScannerPageState::Deps{s.api(), s.cart(), s.saleDraft(), s.sound(), s.haptics(), env.ui,
                                          s.camera(), s.onScreenKeyboard()});
        // run() waits this pause out, so its length is added to every handled code. Tests that
        // must act within the pause set a longer one.
        state->outcomePause = std::chrono::milliseconds(150);
        // The scan window belongs to the view, so the view's size decides which part of a frame
        // counts.
        state->setViewSize(QSizeF(400, 800));
        return state;
    }
    // A camera frame with the code inside the scan window of a 400 × 800 view.
    static QImage frameOf(const std::string &code) {
        // The code is centred in the picture: 235 + 170 / 2 = 320 and 200 + 80 / 2 = 240, half of
        // 640 and of 480.
        return barcodePicture(code, QSize(640, 480), QRect(235, 200, 170, 80));
    }
    // Counts requests that reached the server, which tells a code that was dropped from one that
    // was looked up and refused.
    size_t lookups() { return server.requestsTo("/api/products/find-by-barcode").size(); }
    // A product that is not in the cart counts as 0, so tests can wait for its first piece.
    int quantityOf(qint64 id) {
        for (const CartItem &line : cart().items())
            if (line.productId == id)
                return line.quantity;
        return 0;
    }
    int beeps() { return int(env.audio().calls.filter(QStringLiteral("beep.wav")).size()); }
};

TEST_F(ScannerTest, ACodeHeldInViewIsTakenOnceAndAgainOnlyAfterItsOutcomeWasShown) {
    auto state = makeState();
    run(state->takeFrame(frameOf("8990009")));
    EXPECT_EQ(quantityOf(9), 1);
    EXPECT_EQ(env.ui.snacks.back().text, "Gula 1kg ditambahkan");
    EXPECT_EQ(env.ui.snacks.back().durationMs, 2000);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(env.haptics().given, QStringList{"medium"});
    EXPECT_FALSE(state->lastCode()) << "the pause has passed once the handling ended";
    // The pause is over, so the same picture counts as a new scan and raises the quantity of the
    // existing line.
    run(state->takeFrame(frameOf("8990009")));
    EXPECT_EQ(quantityOf(9), 2);
    EXPECT_EQ(lookups(), 2u);
    // The same code, readable but in the lower left of the picture.
    run(state->takeFrame(barcodePicture("8990009", QSize(640, 480), QRect(0, 380, 220, 90))));
    EXPECT_EQ(lookups(), 2u) << "a code outside the scan window is not the one aimed at";
}

TEST_F(ScannerTest, TheSameCodeWaitsForItsPauseAndADifferentOneDoesNot) {
    auto state = makeState();
    state->outcomePause = std::chrono::milliseconds(400);
    // The handling is kept, not run to its end, so that the checks below fall inside its pause.
    auto first = state->handleBarcode(QStringLiteral("8990009"));
    // The product's arrival in the cart marks the end of the look-up and the start of the pause.
    ASSERT_TRUE(waitUntil([&] { return quantityOf(9) == 1; }));
    ASSERT_EQ(state->lastCode(), QStringLiteral("8990009")) << "in the pause after the product was added";
    run(state->takeFrame(frameOf("8990009")));
    EXPECT_EQ(lookups(), 1u) << "the same code in view is dropped";
    run(state->handleBarcode(QStringLiteral("8990010")));
    EXPECT_EQ(quantityOf(10), 1) << "a different code during the pause is handled";
    // The first handling has to finish before the code is offered again, as its pause is what
    // blocks it.
    run(std::move(first));
    run(state->takeFrame(frameOf("8990009")));
    EXPECT_EQ(quantityOf(9), 2) << "taken again once the pause is over";
}

TEST_F(ScannerTest, WhileALookUpRunsFramesAreDroppedUnread) {
    auto state = makeState();
    // The answer is held back so that the page is still busy when the second code arrives.
    lookupDelay = std::chrono::milliseconds(300);
    auto first = state->takeFrame(frameOf("8990009"));
    ASSERT_TRUE(waitUntil([&] { return state->isBusy(); }));
    EXPECT_EQ(state->statusText(), "Memproses barcode...");
    const int read = state->framesRead();
    // Both ways in are tried: a frame, which must not even be decoded, and a code handed over
    // directly.
    run(state->takeFrame(frameOf("8990010")));
    run(state->handleBarcode(QStringLiteral("8990010")));
    EXPECT_EQ(state->framesRead(), read) << "no decoding while busy";
    run(std::move(first));
    // One request in total shows that the second code was dropped, not kept for later.
    EXPECT_EQ(lookups(), 1u);
    EXPECT_EQ(quantityOf(10), 0);
    EXPECT_EQ(state->statusText(), "Arahkan kamera ke barcode produk");
}

TEST_F(ScannerTest, EachOutcomeHasItsMessageAndOnlyAnAddedProductBeeps) {
    struct Case {
        const char *name;
        Json record; // null: the code is unknown
        bool soundOn;
        QString playerFailure;
        int alreadyInCart;
        QString snack;
        bool error;
        int quantity;
        // Counts attempts to play the sound, so a player that fails still counts as 1.
        int beeps;
        // An added product, one the cart refuses and an unknown code stay blocked for the pause.
        // Sold-out products and unusable records leave the code free at once, so it can be scanned
        // again right away.
        bool codeBlockedAfter; // the last code stays blocked until the pause is over
    };
    const Json gula = Json{{"id", 9}, {"name", "Gula 1kg"}, {"selling_price", "14000.00"}, {"stock_quantity", "12.00"}};
    // Works on a copy, so gula itself stays whole for the cases that follow.
    auto with = [&](const char *key, Json value) {
        Json record = gula;
        record[key] = std::move(value);
        return record;
    };
    Json noName = gula;
    noName.erase("name");
    // Stock in letters reads as none and gives the sold-out message, while a price in letters
    // makes the record incomplete; it is not sold for 0.
    const std::vector<Case> cases = {
        {"stock written 12.00", gula, true, {}, 0, "Gula 1kg ditambahkan", false, 1, 1, true},
        {"sounds off: added, silent", gula, false, {}, 0, "Gula 1kg ditambahkan", false, 1, 0, true},
        {"a failing player never stops a sale", gula, true, "tidak ada perangkat audio", 0, "Gula 1kg ditambahkan", false,
         1, 1, true},
        {"no name", noName, true, {}, 0, "Tanpa Nama ditambahkan", false, 1, 1, true},
        {"stock 0", with("stock_quantity", 0), true, {}, 0, "Stok produk habis.", true, 0, 0, false},
        {"stock in letters", with("stock_quantity", "banyak"), true, {}, 0, "Stok produk habis.", true, 0, 0, false},
        {"no id", with("id", nullptr), true, {}, 0, "Data produk tidak lengkap.", true, 0, 0, false},
        {"a price in letters", with("selling_price", "gratis"), true, {}, 0, "Data produk tidak lengkap.", true, 0, 0, false},
        {"data not a record", Json::array(), true, {}, 0, "Data produk tidak valid.", true, 0, 0, false},
        {"beyond the stock already in the cart", with("stock_quantity", 1), true, {}, 1,
         "Stok \"Gula 1kg\" tidak mencukupi", true, 1, 0, true},
        {"unknown code", nullptr, true, {}, 0,
         "Barcode tidak terdaftar. Periksa barcode atau tambahkan produk terlebih dahulu.", true, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one set of services, so the cart and the recorded sounds are emptied
        // before each.
        cart().clear();
        env.audio().calls.clear();
        env.audio().failure = c.playerFailure;
        env.prefs().setBool(QString::fromLatin1(PrefKeys::isSoundEnabled), c.soundOn);
        // One piece is already in the cart and the server reports a stock of 1, so a second piece
        // would make 2 of 1 and must be refused.
        if (c.alreadyInCart) {
            CartAddition one;
            one.productId = 9;
            one.name = QStringLiteral("Gula 1kg");
            one.price = 14000;
            one.stock = 1;
            ASSERT_TRUE(cart().addToCart(one));
        }
        const std::string code = c.record.is_null() ? "0000000" : "8990009";
        // The answer refers to the current case by reference, so the look-up has to end within
        // this turn of the loop, which run() below ensures.
        server.onDynamic("GET", "/api/products/find-by-barcode", [&](const FakeHttpServer::Request &) {
            FakeHttpServer::Answer answer;
            if (c.record.is_null())
                answer.status = 404;
            else
                answer.body = Json{{"success", true}, {"data", c.record}}.dump();
            return answer;
        });
        auto state = makeState();
        state->outcomePause = std::chrono::milliseconds(300);
        auto handling = state->handleBarcode(QString::fromStdString(code));
        // The page stops being busy once the look-up is done, while the pause may still be
        // running.
        ASSERT_TRUE(waitUntil([&] { return !state->isBusy(); }));
        ASSERT_TRUE(waitUntil([&] { return !env.ui.snacks.empty() && env.ui.snacks.back().text == c.snack; }))
            << env.ui.snacks.back().text.toStdString();
        EXPECT_EQ(env.ui.snacks.back().kind, c.error ? SnackKind::Error : SnackKind::Normal);
        EXPECT_EQ(quantityOf(9), c.quantity);
        EXPECT_EQ(beeps(), c.beeps);
        // Must be checked before run(), which ends the pause and frees the code in every case.
        EXPECT_EQ(state->lastCode().has_value(), c.codeBlockedAfter);
        run(std::move(handling));
        EXPECT_FALSE(state->lastCode()) << "free again after the pause";
    }
}

TEST_F(ScannerTest, AnExpiredSignInGoesStraightToTheSignInScreen) {
    server.on("GET", "/api/products/find-by-barcode", 401, "{}");
    auto state = makeState();
    run(state->handleBarcode(QStringLiteral("8990009")));
    ASSERT_FALSE(env.ui.navigations.empty());
    EXPECT_EQ(env.ui.navigations.back().operation, "clear");
    EXPECT_EQ(env.ui.navigations.back().target, "/login");
    // The whole stack is replaced, so there is no way back from the sign-in screen to the scanner.
    EXPECT_EQ(env.ui.stack, QList<Screen>{Screen::Login});
}

TEST_F(ScannerTest, FramesFromTheCameraReachTheCart) {
    auto state = makeState();
    state->start(nullptr);
    ASSERT_TRUE(env.camera().running);
    EXPECT_EQ(env.onScreenKeyboard().hides, 1) << "the on-screen keyboard would cover the picture";
    EXPECT_TRUE(state->isCameraAvailable());
    EXPECT_TRUE(state->isTorchAvailable());
    state->toggleTorch();
    EXPECT_TRUE(state->isTorchOn());
    // This frame takes the camera's own path to the page, so there is no handling to run and the
    // test waits for the cart instead.
    env.camera().show(frameOf("8990010"));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(10) == 1; }));
    // Destroying the state must stop the camera and switch off the torch, which was left on above.
    state.reset();
    EXPECT_FALSE(env.camera().running) << "the camera is released with the screen";
    EXPECT_FALSE(env.camera().torch);
}

TEST_F(ScannerTest, WithoutACameraThePageSaysSoAndOnlyCloses) {
    // Has to be set before start(), which is where the page looks for a camera.
    env.camera().present = false;
    auto state = makeState();
    state->start(nullptr);
    EXPECT_FALSE(env.camera().running);
    EXPECT_FALSE(state->isCameraAvailable());
    // Just the beginning is compared, so the rest of the message may change freely.
    EXPECT_TRUE(state->cameraErrorText().startsWith("Kamera tidak ditemukan di perangkat ini."));
    EXPECT_FALSE(state->isTorchAvailable());
    state->close();
    EXPECT_EQ(env.ui.navigations.back().operation, "pop");
    EXPECT_EQ(env.ui.stack, QList<Screen>{Screen::Products});
}

} // namespace
