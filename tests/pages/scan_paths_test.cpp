// The three ways from a product code to the cart (the catalogue's search field, the cart screen's scan bar
// and the camera scanner) share one path: they agree on what a code comes to and differ only in words.
#include "pages/barcode_scanner_page.h"
#include "pages/cart_page.h"
#include "pages/product_catalog.h"
#include "pages/product_list_page.h"
#include "services/cart_service.h"
#include "support/sync_test_support.h"

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

// Kopi is sold by the piece (its base unit) or by the box of 12.
Json kopi(Json stock = 40) {
    // The box is listed ahead of the base unit on purpose: code that simply took the first unit
    // would pick 72, and the default-unit test below expects 71.
    return Json{{"id", 7},
                {"name", "Kopi Sachet"},
                {"selling_price", 1500},
                {"stock_quantity", std::move(stock)},
                {"units", Json::array({{{"id", 72}, {"abbreviation", "dus"}, {"conversion_rate", 12}, {"is_base", false}},
                                       {{"id", 71}, {"abbreviation", "pcs"}, {"conversion_rate", 1}, {"is_base", true}}})}};
}

class ScanPathsTest : public SyncFixture {
public:
    enum class Path { Catalogue, ScanBar, Camera };

    // All three screens are built on the same services, so they fill one cart and report to one
    // list of snacks.
    std::unique_ptr<ProductListPageState> catalogue;
    std::unique_ptr<CartPageState> cartScreen;
    std::unique_ptr<BarcodeScannerPageState> camera;

    ScanPathsTest() {
        auto &s = *env.services;
        catalogue = std::make_unique<ProductListPageState>(ProductListPageState::Deps{
            s.api(), s.localDb(), s.cart(), s.saleDraft(), s.settings(), s.connectivity(), env.ui, s.printer(),
            s.cashSession(), s.sync(), s.urlLauncher(), s.lifecycle(), s.keyboard(), QUrl()});
        cartScreen = std::make_unique<CartPageState>(
            CartPageState::Deps{s.api(), s.cart(), s.sound(), s.connectivity(), s.haptics(), env.ui, s.keyboard(),
                                s.localDb(), s.cashSession(), s.saleDraft(), s.onScreenKeyboard()});
        camera = std::make_unique<BarcodeScannerPageState>(BarcodeScannerPageState::Deps{
            s.api(), s.cart(), s.saleDraft(), s.sound(), s.haptics(), env.ui, s.camera(), s.onScreenKeyboard()});
        // With no pause, a camera scan ends as soon as its outcome is known and the tests do not
        // wait in real time.
        camera->outcomePause = std::chrono::milliseconds(0);
    }

    CartService &cart() { return env.services->cart(); }

    // A status other than 200 ignores `record` and sends an empty object. The table test calls
    // this again for the same route and counts on the newest answer being the one served.
    void serve(int status, const Json &record) {
        server.on("GET", "/api/products/find-by-barcode", status,
                  status == 200 ? Json{{"success", true}, {"data", record}}.dump() : std::string("{}"));
    }

    /// Scans `code` through `path` and answers the last snack message it showed.
    QString scan(Path path, const QString &code) {
        // The count is taken first because the snack list grows over the whole test. A scan that
        // shows nothing then answers an empty string instead of an earlier scan's message; when it
        // shows several, the last one counts.
        const size_t before = env.ui.snacks.size();
        switch (path) {
        case Path::Catalogue:
            run(catalogue->catalog()->handleBarcodeSubmit(code));
            break;
        case Path::ScanBar:
            run(cartScreen->lookUpCode(code));
            break;
        case Path::Camera:
            run(camera->handleBarcode(code));
            break;
        }
        return env.ui.snacks.size() > before ? env.ui.snacks.back().text : QString();
    }
};

TEST_F(ScanPathsTest, EachPathComesToTheSameOutcomeInItsOwnWords) {
    struct Case {
        const char *name;
        int status;
        Json record;
        int lines;
        QString catalogue, scanBar, camera;
    };
    const QString unknown = QStringLiteral("Barcode tidak terdaftar. Periksa barcode atau tambahkan produk terlebih dahulu.");
    // The 404 row's null record is never sent. The record without an id has a stock of 3, so only
    // the missing id can keep it out of the cart, and an empty array as data stands for a
    // successful answer that holds no product.
    const std::vector<Case> cases{
        {"found", 200, kopi(), 1, "Kopi Sachet ditambahkan", "Kopi Sachet ditambahkan ke keranjang.",
         "Kopi Sachet ditambahkan"},
        {"unknown", 404, nullptr, 0, "Produk dengan barcode 8990007 tidak ditemukan.", unknown, unknown},
        {"out of stock", 200, kopi(0), 0, "Stok \"Kopi Sachet\" habis", "Stok \"Kopi Sachet\" habis.",
         "Stok produk habis."},
        {"a record without an id", 200, Json{{"name", "Kopi Sachet"}, {"stock_quantity", 3}}, 0,
         "Produk \"Kopi Sachet\" tidak dapat ditambahkan.", "Data produk tidak lengkap.", "Data produk tidak lengkap."},
        {"no record at all", 200, Json::array(), 0, "Produk dengan barcode 8990007 tidak ditemukan.",
         "Data produk tidak lengkap.", "Data produk tidak valid."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.status, c.record);
        for (const auto &[path, words] : {std::pair{Path::Catalogue, c.catalogue}, std::pair{Path::ScanBar, c.scanBar},
                                          std::pair{Path::Camera, c.camera}}) {
            // The trace shows the path as its number: 0 is the catalogue, 1 the scan bar and 2 the
            // camera.
            SCOPED_TRACE(int(path));
            // The cart is shared by the paths and the cases. Without this, the line left by
            // "found" would still be there when "unknown" expects 0 lines.
            cart().clear();
            EXPECT_EQ(scan(path, QStringLiteral("8990007")), words);
            EXPECT_EQ(cart().lineCount(), c.lines);
        }
    }
}

// A product found by any path lands in its default unit, so scanning it three ways makes one line of 3.
TEST_F(ScanPathsTest, EveryPathPutsTheProductInItsDefaultUnitOnOneLine) {
    // One answer serves the three scans, and the cart is not cleared between them because the
    // adding up is what is tested.
    serve(200, kopi());
    for (const Path path : {Path::Catalogue, Path::ScanBar, Path::Camera})
        (void)scan(path, QStringLiteral("8990007"));
    // This has to stop the test when it fails, since front() on an empty list is undefined.
    ASSERT_EQ(cart().lineCount(), 1);
    const CartItem line = cart().items().front();
    // Each scan adds 1, so 1 + 1 + 1 gives 3 pieces. A path that chose the box would show up as
    // unit 72, as a second line, or both.
    EXPECT_EQ(line.quantity, 3);
    EXPECT_EQ(line.productUnitId, std::optional<qint64>(71));
    EXPECT_EQ(line.unitName, "pcs");
    // The line keeps the box as well as the chosen piece, although only one of them is in use.
    EXPECT_EQ(line.units().size(), 2);
}

} // namespace
