/*
 * Checks two ways of turning a JSON value into text: textForm writes the whole value in a compact
 * form without quotes around texts, and firstFieldMessage picks one message out of an object of
 * fields. Both run through tables, and textForm also gets one value nested very deeply.
 */
#include "core/util/text_form.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormTest, WritesValuesInTheServersOrder) {
    // In the second row z stays before a: members keep the order they arrived in and are not
    // sorted.
    const std::vector<std::pair<const char *, const char *>> rows = {
        {R"({"items":["Stok tidak cukup"]})", "{items: [Stok tidak cukup]}"},
        {R"({"z":1,"a":[1,2.5,true,null,{"b":"c"}]})", "{z: 1, a: [1, 2.5, true, null, {b: c}]}"},
        {R"([])", "[]"},
        {R"({})", "{}"},
        {R"("teks")", "teks"},
        {R"(null)", "null"},
        {R"(10000.0)", "10000.0"},
        {R"(-7)", "-7"},
        {R"({"k":"ä \"q\""})", "{k: ä \"q\"}"},
    };
    for (const auto &[json, expected] : rows) {
        SCOPED_TRACE(json);
        EXPECT_EQ(textForm(Json::parse(json)), QString::fromUtf8(expected));
    }
}

TEST(TextFormTest, DeepValuesAreCutInsteadOfOverflowingTheStack) {
    Json deep = Json::array();
    Json *inner = &deep;
    // Each round puts an empty array into the innermost one and steps into it, which makes 1001
    // levels. The pointer stays valid because the outer arrays no longer grow.
    for (int i = 0; i < 1000; ++i) {
        inner->push_back(Json::array());
        inner = &inner->back();
    }
    const QString text = textForm(deep);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[[[[")));
    EXPECT_TRUE(text.contains(QStringLiteral("...")));
}

TEST(FirstFieldMessageTest, TakesTheFirstMessageOfTheFirstField) {
    // A number is turned into text, but a list that is empty or starts with null gives nothing.
    const std::vector<std::pair<const char *, std::optional<QString>>> rows = {
        {R"({"login":["Login wajib diisi.","Login terlalu pendek."],"password":["Kata sandi wajib diisi."]})",
         QStringLiteral("Login wajib diisi.")},
        {R"({"phone":"Nomor sudah dipakai."})", QStringLiteral("Nomor sudah dipakai.")},
        {R"({"qty":[5]})", QStringLiteral("5")},
        {R"({"phone":[]})", std::nullopt},
        {R"({"phone":[null]})", std::nullopt},
        {R"({"phone":{"a":1}})", std::nullopt},
        {R"({})", std::nullopt},
        {R"(["Login wajib diisi."])", std::nullopt},
        {R"("Login wajib diisi.")", std::nullopt},
    };
    for (const auto &[json, expected] : rows) {
        SCOPED_TRACE(json);
        EXPECT_EQ(firstFieldMessage(Json::parse(json)), expected);
    }
}

} // namespace
