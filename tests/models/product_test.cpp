/*
 * Follows product records from JSON to the screen. A record becomes a Product through the tree
 * reader or the text reader, ProductIndex turns a query and a category into positions in the
 * product vector, and ProductListModel shows rows given as such positions. These positions, not
 * the ids in the records, are what the index and the model speak in, so the order of the vector
 * matters throughout. The colour, icon and stock badge helpers are checked against tables. The
 * tests share no data, so they can run in any order.
 */
#include "models/product_reader.h"
#include "models/product.h"
#include "models/product_index.h"
#include "models/product_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
using Json = Product::Json;

// Both readers must give the same product for every shape a record may take, since the catalogue reads
// the server's records with one and the cache's copies with the other.
TEST(ProductTest, TheTextReaderAgreesWithTheTreeReaderForEveryShape) {
    // The shapes cover numbers written as text, fractions, nulls, missing fields, wrong types,
    // escaped quotes, letters outside ASCII and a count too large for 64 bits. Nothing here says
    // which value is right, just that both readers arrive at it; a record without an id must still
    // give a product.
    const std::vector<const char *> records = {
        R"({"id":7,"name":"Kopi Susu","sku":"KS-01","barcode":"8991234567890","selling_price":15000,"stock_quantity":12,
            "category":{"name":"Minuman","icon":"local_cafe","color":"#8D6E63"},"image_thumb_url":"http://h/t.png",
            "image_url":"http://h/i.png","is_pinned":true,"pinned_at":"2026-12-01T10:00:00","units":[{"id":1,"is_base":true}]})",
        R"({"id":8,"selling_price":"12500.50","stock_quantity":"7.9"})",
        R"({"id":9,"name":null,"sku":null,"barcode":8991234567890,"selling_price":null,"stock_quantity":null})",
        R"({"id":"10","name":12,"stock_quantity":"banyak","selling_price":"murah"})",
        R"({"id":11.7,"category":null,"image_thumb_url":"","image_url":"http://h/full.png"})",
        R"({"id":12,"category":{"name":null,"icon":5,"color":null}})",
        R"({"id":13,"category":"Makanan","is_pinned":"true","pinned_at":"kemarin"})",
        R"({"id":14,"stock_quantity":-3.5,"name":"Teh \"Manis\" ü","is_pinned":false,"pinned_at":null})",
        R"({"id":15,"stock_quantity":1e30})",
        R"({"name":"tanpa id"})",
        R"({"id":16,"barcode":12.5,"sku":true,"selling_price":[1]})",
    };
    for (const char *text : records) {
        SCOPED_TRACE(text);
        const Json record = Json::parse(text);
        const auto fromTree = Product::fromJson(record);
        // The text reader gets the record as dump() writes it, with no spaces or line breaks
        // between tokens, rather than the literal above.
        const std::string compact = record.dump();
        const auto fromText = Product::fromText(QByteArray(compact.data(), qsizetype(compact.size())));
        // These must stop the test on failure, since dereferencing an empty optional below would
        // be undefined.
        ASSERT_TRUE(fromTree.has_value());
        ASSERT_TRUE(fromText.has_value());
        EXPECT_EQ(*fromTree, *fromText);
    }
}

// Pins the values themselves, because the agreement test would also pass if both readers were
// wrong in the same way.
TEST(ProductTest, ReadsTheValuesTheCatalogueShows) {
    const auto full = Product::fromJson(Json::parse(
        R"({"id":7,"name":"Kopi Susu","sku":"KS-01","barcode":"899","selling_price":"15000","stock_quantity":12.9,
            "category":{"name":"Minuman","icon":"local_cafe","color":"#8D6E63"},"image_thumb_url":null,
            "image_url":"http://h/i.png","is_pinned":true,"pinned_at":"2026-12-01T10:00:00Z"})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->id, 7);
    EXPECT_EQ(full->displayName(), "Kopi Susu");
    EXPECT_EQ(full->price, 15000);
    // A fractional count is cut, not rounded: 12.9 gives 12.
    EXPECT_EQ(full->stock, 12);
    EXPECT_EQ(full->categoryForFilter(), "Minuman");
    // The thumbnail is null in this record, so the full image stands in for it.
    EXPECT_EQ(full->imageUrl(), "http://h/i.png");
    EXPECT_TRUE(full->pinned);
    // The trailing Z makes the time UTC. Building the expected value in UTC as well keeps the
    // result independent of the machine's time zone.
    EXPECT_EQ(full->pinnedAtMs, QDateTime(QDate(2026, 12, 1), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    // Name, SKU and barcode are lower-cased and joined by line breaks, which keep the end of one
    // field from running into the start of the next.
    EXPECT_EQ(full->searchText(), "kopi susu\nks-01\n899");

    // With no name or category the display texts fall back to placeholders, while stock and pin
    // time become 0. A barcode sent as a number is read as its digits.
    const auto bare = Product::fromJson(Json::parse(R"({"id":1,"barcode":8991234567890})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->displayName(), "Tanpa Nama");
    EXPECT_EQ(bare->categoryForFilter(), "Tanpa Kategori");
    EXPECT_EQ(bare->barcode(), "8991234567890");
    EXPECT_EQ(bare->stock, 0);
    EXPECT_EQ(bare->pinnedAtMs, 0);

    // Anything but an object gives no product, in either form, and text that does not parse gives
    // an empty result instead of an exception.
    EXPECT_FALSE(Product::fromJson(Json::array()));
    EXPECT_FALSE(Product::fromText("[1,2]"));
    EXPECT_FALSE(Product::fromText("{broken"));
}

TEST(ProductTest, TheRecordComesBackAsReceived) {
    const Json record = Json::parse(R"({"id":3,"name":"Roti","units":[{"id":9,"abbreviation":"dus","is_base":false}],"extra":{"a":1}})");
    const auto product = Product::fromJson(record);
    ASSERT_TRUE(product);
    // Fields the other tests never read, such as "extra", must survive too, so the record cannot
    // be rebuilt from the parsed values alone.
    EXPECT_EQ(product->record(), record);
}

TEST(CategoryColourTest, ReadsTheColourTextAsTheCatalogueAlwaysHas) {
    // The rows fit one rule: trim the ends, put "0xff" in place of "#", read the whole as a number
    // and keep its low 32 bits. Six digits therefore come out opaque, while "255" is plain decimal
    // and has an alpha of 0. A space inside the text makes it unreadable, unlike spaces around it.
    const std::vector<std::pair<const char *, std::optional<quint32>>> rows = {
        {"#FF0000", 0xFFFF0000u},
        {"#8d6e63", 0xFF8D6E63u},
        {" #00FF00 ", 0xFF00FF00u},
        {"#80112233", 0x80112233u}, // "0xff80112233": the low 32 bits
        {"0x80112233", 0x80112233u},
        {"255", 0x000000FFu},
        {"red", std::nullopt},
        {"", std::nullopt},
        {"#", 0x000000FFu}, // "0xff" reads as 255
        {"#GG0000", std::nullopt},
        {"#FF 0000", std::nullopt},
    };
    for (const auto &[text, expected] : rows) {
        SCOPED_TRACE(text);
        // Both sides are optionals, so a colour found where none is expected fails just as a wrong
        // colour does.
        EXPECT_EQ(categoryArgb(QString::fromUtf8(text)), expected);
    }
}

TEST(CategoryIconTest, KnownNamesStandForThemselvesAndTheRestIsTheBox) {
    for (const char *known : {"fastfood", "local_cafe", "shopping_basket", "devices", "home"})
        EXPECT_EQ(categoryIconName(QString::fromLatin1(known)), QLatin1String(known));
    // The fallback covers an unknown name, a known name in another case ("Home" against "home")
    // and no name at all.
    EXPECT_EQ(categoryIconName(QStringLiteral("pets")), "inventory_2");
    EXPECT_EQ(categoryIconName(QStringLiteral("Home")), "inventory_2");
    EXPECT_EQ(categoryIconName(std::nullopt), "inventory_2");
}

TEST(StockBadgeTest, BoundsOfTheThreeLevels) {
    // The rows stand on both sides of each bound: 0 and 1, then 5 and 6. A negative stock counts
    // as sold out and shows the word, not the number.
    const std::vector<std::tuple<qint64, StockLevel, const char *>> rows = {
        {-2, StockLevel::Out, "Habis"},    {0, StockLevel::Out, "Habis"},       {1, StockLevel::Low, "Stok 1"},
        {5, StockLevel::Low, "Stok 5"},    {6, StockLevel::Plenty, "Stok 6"},   {240, StockLevel::Plenty, "Stok 240"},
    };
    for (const auto &[stock, level, text] : rows) {
        SCOPED_TRACE(stock);
        EXPECT_EQ(stockLevel(stock), level);
        EXPECT_EQ(stockBadgeText(stock), QString::fromLatin1(text));
    }
}

TEST(ProductListModelTest, ShowsPositionsAndRedrawsOnlyTheChangedRow) {
    std::vector<Product> products;
    for (const char *text : {R"({"id":1,"name":"A","sku":"S1","selling_price":1000,"stock_quantity":0,
                                 "category":{"name":"Makanan","color":"#FF0000"}})",
                             R"({"id":2,"name":"B","stock_quantity":3,"category":{"color":"merah"}})",
                             R"({"id":3,"name":"C","stock_quantity":9})"})
        products.push_back(*Product::fromJson(Json::parse(text)));
    ProductListModel model(products);
    // The tester checks the model's consistency as its signals arrive. In this mode it prints a
    // warning and does not fail the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // The spy has to be in place before setRows, or the signal it counts would already be gone.
    QSignalSpy countChanged(&model, &ProductListModel::countChanged);
    // Rows are positions in the vector: row 0 shows C (position 2), row 1 shows A (position 0),
    // and B is hidden.
    model.setRows({2, 0});
    EXPECT_EQ(countChanged.size(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    const auto at = [&](int row, int role) { return model.data(model.index(row), role); };
    EXPECT_EQ(at(0, ProductListModel::NameRole).toString(), "C");
    // This role gives the position in the vector, 0 for A, and not A's id, which is 1.
    EXPECT_EQ(at(1, ProductListModel::ProductIndexRole).toInt(), 0);
    EXPECT_EQ(at(1, ProductListModel::StockTextRole).toString(), "Habis");
    EXPECT_FALSE(at(1, ProductListModel::AvailableRole).toBool());
    EXPECT_EQ(at(1, ProductListModel::DetailRole).toString(), "S1 • Makanan");
    EXPECT_EQ(at(1, ProductListModel::ColorRole).value<QColor>(), QColor(0xFF, 0, 0));
    // C has no category and so no colour of its own.
    EXPECT_EQ(at(0, ProductListModel::ColorRole).value<QColor>(), model.fallbackColor());

    QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
    // The argument is a product's position, not a row. Product 0 sits in row 1, and that is the
    // row the signal must name.
    model.productChanged(0);
    ASSERT_EQ(dataChanged.size(), 1);
    EXPECT_EQ(dataChanged.first().at(0).toModelIndex().row(), 1);
    model.productChanged(1); // not shown: nothing to redraw
    EXPECT_EQ(dataChanged.size(), 1);
}

// A keystroke in the search shows other rows as changes to the shown ones, so a view rebinds the cards it
// has instead of building them again; only a list that was or becomes empty starts again from nothing.
TEST(ProductListModelTest, OtherRowsForTheSearchChangeTheShownRowsInPlace) {
    std::vector<Product> products;
    // Ids run from 1 and positions from 0, so position 4 is the product called P5.
    for (int id = 1; id <= 5; ++id)
        products.push_back(*Product::fromJson(Json{{"id", id}, {"name", "P" + std::to_string(id)}}));
    ProductListModel model(products);
    // Fatal mode aborts the run at the first inconsistency, such as a row count that does not fit
    // the rows announced as inserted or removed.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Step {
        std::vector<int> rows;
        // The first three are numbers of signals; changedRows is the length of the range that
        // dataChanged names.
        int resets, removed, inserted, changedRows;
    };
    // The steps run on one model, so each starts from the rows the one before it left. The whole
    // overlap of old and new rows counts as changed, without comparing them: from {4, 2} to {1, 2,
    // 3} two rows change although row 1 shows product 2 both times.
    const Step steps[] = {
        {{0, 1, 2, 3, 4}, 1, 0, 0, 0}, // from nothing
        {{4, 2}, 0, 1, 0, 2},          // fewer: the tail goes, the first two change
        {{1, 2, 3}, 0, 0, 1, 2},       // more: one is added after the two that change
        {{3, 2, 1}, 0, 0, 0, 3},       // as many
        {{}, 1, 0, 0, 0},              // nothing found
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::PrintToString(step.rows));
        // The spies are made anew in each turn, so their counts belong to that step alone.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy replaced(&model, &ProductListModel::rowsReplaced);
        model.updateRows(step.rows);
        EXPECT_EQ(reset.size(), step.resets);
        EXPECT_EQ(removed.size(), step.removed);
        EXPECT_EQ(inserted.size(), step.inserted);
        // The signal carries its first and last row, both included, hence the + 1: rows 0 to 1
        // give 1 - 0 + 1 = 2. The empty check comes first because there is no signal to look into
        // after a reset.
        const int changedRows = changed.isEmpty() ? 0
                                                  : changed[0][1].toModelIndex().row() - changed[0][0].toModelIndex().row() + 1;
        EXPECT_EQ(changedRows, step.changedRows);
        // rowsReplaced comes once per update, whether the rows were reset or changed in place.
        EXPECT_EQ(replaced.size(), 1);
        // The loop below uses the row as an index into step.rows, so a wrong count must end the
        // test here.
        ASSERT_EQ(model.rowCount(), int(step.rows.size()));
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row), ProductListModel::ProductIndexRole).toInt(), step.rows[size_t(row)]);
    }
}

} // namespace

namespace {
// The index must find exactly what a lower-cased substring test over each product finds, also outside
// ASCII, and never a hit made of the end of one product and the start of the next.
// Products come from the server's tree and from the cache's text; the index must not tell them apart.
std::vector<Product> readAs(bool fromText, std::initializer_list<const char *> records) {
    // The readers' results are dereferenced directly, so each record passed in must be a valid
    // JSON object.
    std::vector<Product> products;
    for (const char *record : records)
        products.push_back(fromText ? *Product::fromText(QByteArray(record)) : *Product::fromJson(Json::parse(record)));
    return products;
}

TEST(ProductIndexTest, FindsWhatASubstringTestFindsAndNothingAcrossProducts) {
    for (const bool fromText : {false, true}) {
        SCOPED_TRACE(fromText ? "read from text" : "read from a tree");
        ProductIndex index;
        // The neighbours are chosen to tempt a false hit: the first product's barcode ends in 12
        // and the second one's name begins with 34. The last name holds a dotted capital I, whose
        // full Unicode lower case is two code points, so lower-casing can change the length of the
        // text.
        index.rebuild(readAs(fromText,
                             {R"({"id":1,"name":"Kopi Üdara","sku":"KU-12","barcode":"899012"})",
                              R"({"id":2,"name":"34 Teh Melati","sku":"TM-1","barcode":"899034","category":{"name":"Minuman"}})",
                              R"({"id":3,"name":"Sabun","sku":"sb-9","barcode":"12345"})",
                              R"({"id":4,"name":"GULA \u0130\u00c7","sku":"G-1"})"}));
        // Expected positions are in ascending order. "1234" must find just the barcode 12345,
        // "12\n34" must not match across a separator, and "ku-12\n" is found because white space
        // at the ends of a query is ignored.
        const std::vector<std::pair<const char *, std::vector<int>>> rows = {
            {"", {0, 1, 2, 3}}, {"üdara", {0}},  {"ÜDA", {0}},   {"  teh  ", {1}}, {"899", {0, 1}},
            {"1234", {2}},      {"121234", {}},  {"ku-12\n", {0}}, {"12\n34", {}},  {"s", {2}},
            {"zzz", {}},        {"gula", {3}},   {"ç", {3}},     {"g-1", {3}},
        };
        for (const auto &[query, expected] : rows) {
            SCOPED_TRACE(query);
            EXPECT_EQ(index.filter(QString::fromUtf8(query), ProductIndex::allCategories), expected);
        }
        EXPECT_EQ(index.filter(QString(), QStringLiteral("Minuman")), std::vector<int>{1});
        // Text and category must both match: "899" alone finds 0 and 1, but product 1 is in
        // Minuman, which leaves 0.
        EXPECT_EQ(index.filter(QStringLiteral("899"), QStringLiteral("Tanpa Kategori")), std::vector<int>{0});
        // An unknown category finds nothing; it does not fall back to the whole list.
        EXPECT_TRUE(index.filter(QString(), QStringLiteral("Tidak Ada")).empty());
        // Products without a category add no chip of their own.
        EXPECT_EQ(index.categoryNames(), (QStringList{"Semua Kategori", "Minuman"}));
    }
}

// A big list is indexed in parts on several cores and joined: however it was cut, the index finds the same
// products and offers the same chips in the same order, also where a category or a name first appears in a
// later part.
TEST(ProductIndexTest, AnIndexBuiltInPartsIsTheIndexBuiltWhole) {
    // Names and categories recur far apart, so most cuts separate them. Minuman is at 0, 2 and 5,
    // and the category at 3 and 6 is spelled first with an escape and then plainly, which the join
    // has to recognise as one.
    const std::vector<Product> products =
        readAs(true, {R"({"id":1,"name":"Kopi Susu","sku":"KS-1","category":{"name":"Minuman"}})",
                      R"({"id":2,"name":"Roti Bakar","barcode":"8990001"})",
                      R"({"id":3,"name":"Teh Manis","category":{"name":"Minuman"}})",
                      R"({"id":4,"name":"Keripik \u00c7abe","category":{"name":"Makanan \u00c9"}})",
                      R"({"id":5,"name":"Sabun Mandi","category":{"name":"Tanpa Kategori"}})",
                      R"({"id":6,"name":"KOPI HITAM","sku":"kh-2","category":{"name":"Minuman"}})",
                      R"({"id":7,"name":"Nasi Uduk","category":{"name":"Makanan É"}})",
                      R"({"id":8,"name":"Gula Pasir","category":{"name":"Dapur"}})",
                      R"({"id":9,"name":"Kopi Gula Aren","barcode":"8990009"})"});
    ProductIndex whole;
    // The second argument is the number of parts; an index built in one part is the reference for
    // the others.
    whole.rebuild(products, 1);
    EXPECT_EQ(whole.categoryNames(),
              (QStringList{"Semua Kategori", "Minuman", "Makanan É", "Tanpa Kategori", "Dapur"}));
    // The lone line break is among the queries because line breaks also separate the fields of a
    // product's search text.
    const char *queries[] = {"", "kopi", "ko", "a", "8990", "çabe", "gula", "\n", "zzz"};
    // With nine products this runs from 2 to 11 parts, so the index is also asked for more parts
    // than there are products.
    for (size_t parts = 2; parts <= products.size() + 2; ++parts) {
        SCOPED_TRACE(testing::Message() << parts << " parts");
        ProductIndex cut;
        cut.rebuild(products, parts);
        EXPECT_EQ(cut.categoryNames(), whole.categoryNames());
        for (const QString &category : whole.categoryNames()) {
            // Five chips with nine queries give 45 comparisons for each number of parts.
            for (const char *query : queries) {
                SCOPED_TRACE(category.toStdString() + " / " + query);
                EXPECT_EQ(cut.filter(QString::fromUtf8(query), category),
                          whole.filter(QString::fromUtf8(query), category));
            }
        }
    }
    // Fixed answers for the reference itself, as the comparisons above would not notice a mistake
    // made by both. Product 8 also contains "kopi" but has no category, so it is left out.
    EXPECT_EQ(whole.filter(QStringLiteral("kopi"), QStringLiteral("Minuman")), (std::vector<int>{0, 5}));
    // Products 1 and 8 have no category and product 4 has one with this very name.
    EXPECT_EQ(whole.filter(QString(), QStringLiteral("Tanpa Kategori")), (std::vector<int>{1, 4, 8}));
}

// A category is one chip and one filter whether a record spells it plainly or with escapes; a category
// literally named "Tanpa Kategori" is a chip of its own and shares its filter with products without one.
TEST(ProductIndexTest, ACategoryIsOneChipHoweverTheRecordsSpellIt) {
    for (const bool fromText : {false, true}) {
        SCOPED_TRACE(fromText ? "read from text" : "read from a tree");
        ProductIndex index;
        index.rebuild(readAs(fromText, {R"({"id":1,"name":"A","category":{"name":"Makanan \u00c9"}})",
                                        R"({"id":2,"name":"B"})",
                                        R"({"id":3,"name":"C","category":{"name":"Makanan É"}})",
                                        R"({"id":4,"name":"D","category":{"name":"Tanpa Kategori"}})",
                                        R"({"id":5,"name":"E","category":{"name":"Minuman"}})",
                                        R"({"id":6,"name":"F","category":{"name":"Minuman"}})"}));
        // Chips follow the order in which the categories first appear, and a repeated category
        // adds none.
        EXPECT_EQ(index.categoryNames(), (QStringList{"Semua Kategori", "Makanan É", "Tanpa Kategori", "Minuman"}));
        EXPECT_EQ(index.filter(QString(), QStringLiteral("Makanan É")), (std::vector<int>{0, 2}));
        EXPECT_EQ(index.filter(QString(), QStringLiteral("Tanpa Kategori")), (std::vector<int>{1, 3}));
        EXPECT_EQ(index.filter(QString(), QStringLiteral("Minuman")), (std::vector<int>{4, 5}));
    }
}
} // namespace
