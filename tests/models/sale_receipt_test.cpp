/*
 * Checks that a receipt survives the ways it travels: to JSON or text and back, as the queue keeps
 * it, and through the arguments of the receipt screen. Tests that need a whole receipt start from
 * one shared sale, change the fields they are about and compare complete receipts, so a field lost
 * on the way shows up. An older stored row and a table of damaged values pin what fromJson makes
 * of input in other shapes.
 */
#include "models/sale_receipt.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The amounts agree with each other: 2 × 15000 + 15000 = 45000, less 5000 is 40000, and 50000 paid
// leaves 10000 change. The phone and the queued and reprint flags keep their defaults, for the
// tests to set.
SaleReceipt twoLineSale() {
    SaleReceipt receipt;
    receipt.invoiceNo = QStringLiteral("INV-20261217-0001");
    receipt.method = QStringLiteral("CASH");
    receipt.customer = QStringLiteral("Budi");
    receipt.lines = {{QStringLiteral("Kopi Susu"), 2, 15000, 30000, QStringLiteral("pcs")},
                     {QStringLiteral("Gula Aren"), 1, 15000, 15000, QStringLiteral("kg")}};
    receipt.subtotal = 45000;
    receipt.discount = 5000;
    receipt.tax = 0;
    receipt.total = 40000;
    receipt.cashReceived = 50000;
    receipt.changeGiven = 10000;
    return receipt;
}

// What the queue kept with a sale before receipts were typed: the cart's map as JSON, with "reprint" and
// without "queued". Shops' devices hold such rows until they are sent.
const char *const storedBeforeTheFlag = R"({"invoiceNo":"INV-OFFLINE","subtotal":45000.0,"discount":5000.0,"tax":0.0,
    "total":40000.0,"lines":[{"name":"Kopi Susu","quantity":2,"unitName":"pcs","price":15000.0,"lineTotal":30000.0},
    {"name":"Gula Aren","quantity":1,"unitName":"kg","price":15000.0,"lineTotal":15000.0}],"method":"CASH",
    "customer":null,"cashReceived":50000.0,"changeGiven":10000.0,"reprint":false})";

TEST(SaleReceipt, TheStoredFormReadsBackAsTheSameReceipt) {
    for (const bool queued : {false, true}) {
        SaleReceipt receipt = twoLineSale();
        receipt.queued = queued;
        EXPECT_EQ(SaleReceipt::fromJson(receipt.toJson()), receipt);
        // Through text, as the queue stores it.
        EXPECT_EQ(SaleReceipt::fromJson(Json::parse(receipt.toJson().dump())), receipt);
    }
    // Unset values are stored in two ways: the customer as null, the cash received by leaving out
    // its key. Both must read back as unset, not as an empty name or 0.
    SaleReceipt unknownMoney = twoLineSale();
    unknownMoney.customer.reset();
    unknownMoney.cashReceived.reset();
    unknownMoney.changeGiven.reset();
    EXPECT_EQ(SaleReceipt::fromJson(unknownMoney.toJson()), unknownMoney);
    EXPECT_TRUE(unknownMoney.toJson()["customer"].is_null());
    EXPECT_FALSE(unknownMoney.toJson().contains("cashReceived"));
}

// The customer's phone travels with the receipt for WhatsApp; receipts kept before it did read without one.
TEST(SaleReceipt, TheCustomersPhoneIsKeptWhenThereIsOne) {
    SaleReceipt withPhone = twoLineSale();
    withPhone.customerPhone = QStringLiteral("0812-3456-7890");
    EXPECT_EQ(withPhone.toJson()["customerPhone"], "0812-3456-7890");
    EXPECT_EQ(SaleReceipt::fromJson(Json::parse(withPhone.toJson().dump())), withPhone);
    // Without a phone the key is left out entirely, not written as null.
    EXPECT_FALSE(twoLineSale().toJson().contains("customerPhone"));
    EXPECT_EQ(SaleReceipt::fromJson(Json::parse(storedBeforeTheFlag)).customerPhone, std::nullopt);
}

TEST(SaleReceipt, AReceiptKeptBeforeTheQueuedFlagIsReadAsItWasMeant) {
    const SaleReceipt old = SaleReceipt::fromJson(Json::parse(storedBeforeTheFlag));
    // The stored row describes the same sale, so these three fields are the whole difference.
    SaleReceipt expected = twoLineSale();
    expected.invoiceNo = QStringLiteral("INV-OFFLINE");
    expected.customer.reset();
    expected.queued = true;
    EXPECT_EQ(old, expected);

    // Only the queued text made an old receipt a queued one; the flag, once there, decides alone.
    Json numbered = Json::parse(storedBeforeTheFlag);
    // With an ordinary number and no flag the receipt is not queued; adding the flag then makes it
    // queued despite that number.
    numbered["invoiceNo"] = "INV-20261217-0002";
    EXPECT_FALSE(SaleReceipt::fromJson(numbered).queued);
    numbered["queued"] = true;
    EXPECT_TRUE(SaleReceipt::fromJson(numbered).queued);
}

TEST(SaleReceipt, DamagedValuesReadAsTheFormerReceiptScreenReadThem) {
    const struct {
        const char *name;
        Json line;
        int quantity;
        double price;
    } cases[] = {
        {"texts that read as numbers", {{"quantity", "3"}, {"price", "1500.5"}}, 3, 1500.5},
        {"a fractional count is cut", {{"quantity", 2.9}, {"price", 1000}}, 2, 1000},
        {"no number at all", {{"quantity", "banyak"}, {"price", "murah"}}, 0, 0},
        {"a count no int holds", {{"quantity", 1e30}, {"price", 1}}, std::numeric_limits<int>::max(), 1},
        {"a negative one no int holds", {{"quantity", -1e30}, {"price", 1}}, std::numeric_limits<int>::min(), 1},
        {"missing", Json::object(), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Json::array is spelled out because braces around a single value can be taken for the
        // value itself.
        const SaleReceipt receipt = SaleReceipt::fromJson({{"lines", Json::array({c.line})}, {"total", "7500"}});
        ASSERT_EQ(receipt.lines.size(), 1);
        EXPECT_EQ(receipt.lines[0].quantity, c.quantity);
        EXPECT_EQ(receipt.lines[0].price, c.price);
        // These lines carry no lineTotal, so it is worked out from the other two: 3 × 1500.5 =
        // 4501.5.
        EXPECT_EQ(receipt.lines[0].totalPrice, c.price * c.quantity);
        EXPECT_EQ(receipt.total, 7500);
        EXPECT_FALSE(receipt.cashReceived);
    }
    // A receipt that is no object, or lines that are no array, read as a receipt without lines and
    // do not throw.
    EXPECT_TRUE(SaleReceipt::fromJson(Json::array()).lines.isEmpty());
    EXPECT_TRUE(SaleReceipt::fromJson({{"lines", "none"}}).lines.isEmpty());
}

TEST(SaleReceipt, TheReceiptScreenTakesItFromItsArguments) {
    SaleReceipt receipt = twoLineSale();
    // Set away from its default, so that losing the flag on the way would make the comparison
    // fail.
    receipt.reprint = true;
    EXPECT_EQ(SaleReceipt::fromScreenArguments(receipt.asScreenArguments()), receipt);
    // No receipt among the arguments, or one of the wrong type, gives an empty result.
    EXPECT_FALSE(SaleReceipt::fromScreenArguments({}));
    EXPECT_FALSE(SaleReceipt::fromScreenArguments({{QStringLiteral("receipt"), QStringLiteral("INV-1")}}));
}

} // namespace
