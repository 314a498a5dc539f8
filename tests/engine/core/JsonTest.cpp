/*
 * Checks the JSON encoder and decoder against each other, against fixed texts and against
 * nlohmann::json. Tables built in code are encoded and compared as text, and texts are decoded and
 * inspected as values. Failures are expected as results carrying a reason, not as exceptions, and
 * the nesting limit is probed from both directions.
 */
#include "engine/core/Json.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

TEST(JsonTest, RoundTripKeepsValuesAndKeyOrder) {
    auto doc = Table::of({{"name", "pan"}, {"count", 3}, {"ratio", 0.1}, {"ok", true}});
    doc->set("list", Table::list({1, "two", Table::of({{"x", -1.5}})}));
    auto text = json::encode(doc);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"name":"pan","count":3,"ratio":0.1,"ok":true,"list":[1,"two",{"x":-1.5}]})");
    auto back = json::decode(*text);
    ASSERT_TRUE(back.ok()) << back.error;
    // Encoding the decoded value again compares values and key order in one step, since a changed
    // order would change the text.
    EXPECT_EQ(json::encode(back.value), text);
}

TEST(JsonTest, NumbersReadBackExactly) {
    // Compared without tolerance: a value such as 1/3 needs up to 17 significant digits in the
    // text, and one digit too few would read back as a neighbouring double.
    for (double n : {0.1, 1.0 / 3, 123456789.123456789, 1e-300, -2.5e17}) {
        auto text = json::encode(Value(n));
        auto back = json::decode(*text);
        EXPECT_EQ(back.value.asNumber(), n) << *text;
    }
}

TEST(JsonTest, TablesThatAreNotListsEncodeAsObjects) {
    auto sparse = Table::make();
    sparse->set(1, "a");
    // Key 2 is missing, so this is no list; writing it as an array would lose the real keys.
    sparse->set(3, "c");
    EXPECT_EQ(*json::encode(sparse), R"({"1":"a","3":"c"})");
    // An empty table could be a list or a record, and the encoder settles on the object form.
    EXPECT_EQ(*json::encode(Table::make()), "{}");
    auto sorted = Table::of({{"b", 1}, {"a", 2}});
    EXPECT_EQ(*json::encode(sorted, {.indent = -1, .sortKeys = true}), R"({"a":2,"b":1})");
}

TEST(JsonTest, UnencodableValuesAreRefusedWithAReason) {
    std::string error;
    auto t = Table::make();
    t->set("self", t);
    EXPECT_FALSE(json::encode(t, {}, &error));
    EXPECT_EQ(error, "cannot encode a table that contains itself");
    // Besides preparing the next check, this breaks the reference cycle, without which the table
    // would not be freed.
    t->remove("self");
    EXPECT_FALSE(json::encode(Value([](const Args&) { return Args{}; }), {}, &error));
    EXPECT_EQ(error, "cannot encode a function");
}

TEST(JsonTest, BadInputGivesAnErrorNeverACrash) {
    // In turn: nothing at all, an open object, an open list, a missing value, a cut literal, text
    // after a complete value, and an open string.
    for (const char* text : {"", "{", "[1,", "{\"a\":}", "nul", "{\"a\":1} x", "\"unterminated"}) {
        auto result = json::decode(text);
        EXPECT_FALSE(result.ok()) << text;
        EXPECT_TRUE(result.value.isNil());
    }
}

TEST(JsonTest, DecodeFirstSaysWhereTheFirstValueEnds) {
    auto r = json::decodeFirst(R"( {"a":"}"}   trailing data)");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value["a"], Value("}"));
    // The value starts at offset 1, after the space, and is 9 characters long, so it ends at 10.
    // The brace inside the string must not be taken for the end.
    EXPECT_EQ(r.position, 10u);
    auto n = json::decodeFirst("42,43");
    EXPECT_EQ(n.value, Value(42));
    EXPECT_EQ(n.position, 2u);
}

// The canonical text (sorted keys, compact) must stay what the usual JSON library writes for the
// same document: sealed records are checked against it by other programs.
TEST(JsonTest, CanonicalTextMatchesTheUsualCompactSortedLayout) {
    const std::vector<double> numbers = {0.1,
                                         1.0 / 3,
                                         -2.5,
                                         1e-7,
                                         1e21,
                                         123456789.123456789,
                                         5e-324,
                                         1.7976931348623157e308,
                                         3.0,
                                         -0.0,
                                         4503599627370497.5,
                                         1e15,
                                         9.007199254740993e15,
                                         0.0001,
                                         12.5e-5};
    // Covers the short escapes, control bytes without one, UTF-8 of two, three and four bytes, a
    // slash that needs no escape, and the empty string.
    const std::vector<std::string> strings = {"plain",
                                              "quote \" and \\ backslash",
                                              "tab\tline\nfeed\r",
                                              "\x01\x1f control",
                                              "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xb3",
                                              "slash / stays",
                                              ""};
    auto doc = Table::make();
    // This library keeps object keys sorted by default, so the encoder is asked for sorted keys
    // too; the order is that of text, with "n10" before "n2".
    nlohmann::json expected = nlohmann::json::object();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        std::string key = "n" + std::to_string(i);
        doc->set(key, numbers[i]);
        double n = numbers[i];
        // Whole numbers up to 2^53 are expected without a fraction, 3.0 as 3 and -0.0 as 0, so
        // they go in as integers; the library would write the double as 3.0. The literal
        // 9.007199254740993e15 rounds to 2^53 itself and still takes this branch, while 1e21 stays
        // a double.
        if (n == std::floor(n) && std::fabs(n) <= 9.007199254740992e15)
            expected[key] = static_cast<std::int64_t>(n);
        else
            expected[key] = n;
    }
    auto list = Table::make();
    nlohmann::json expectedList = nlohmann::json::array();
    for (const auto& s : strings) {
        list->push(s);
        expectedList.push_back(s);
    }
    doc->set("strings", list);
    expected["strings"] = expectedList;
    doc->set("nested", Table::of({{"z", true}, {"a", Table::make()}}));
    expected["nested"] = {{"z", true}, {"a", nlohmann::json::object()}};

    EXPECT_EQ(*json::encode(doc, {.indent = -1, .sortKeys = true}), expected.dump());
    EXPECT_EQ(*json::encode(doc, {.indent = 2, .sortKeys = true}), expected.dump(2));
}

TEST(JsonTest, InvalidUtf8IsReplacedSoTheTextStaysValid) {
    auto text = json::encode(Value(std::string("bad \xff byte and cut \xe2\x82")));
    ASSERT_TRUE(text);
    // The stray \xff becomes one replacement character. The cut sequence \xe2\x82 becomes two, one
    // for each byte.
    EXPECT_EQ(*text, "\"bad \xef\xbf\xbd byte and cut \xef\xbf\xbd\xef\xbf\xbd\"");
    EXPECT_TRUE(json::decode(*text).ok());
}

TEST(JsonTest, KeysThatShareATextKeepTheLaterOne) {
    auto t = Table::make();
    t->set("1", "text key");
    t->set(true, "flag");
    t->set(1.5, "number key");
    t->set(2, "two");
    EXPECT_EQ(*json::encode(t), R"({"1":"text key","true":"flag","1.5":"number key","2":"two"})");
    auto clash = Table::make();
    clash->set("5", "first");
    // The number 5 and the text "5" are separate keys in the table but share one JSON name.
    // Neither is in the list part, so iteration meets them in insertion order and "second" comes
    // last.
    clash->set(5, "second");
    EXPECT_EQ(*json::encode(clash), R"({"5":"second"})");
}

TEST(JsonTest, NestingIsBoundedBothWays) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    auto atLimit = json::decode(nested(json::kMaxNesting));
    ASSERT_TRUE(atLimit.ok()) << atLimit.error;
    // The innermost empty list comes back as an empty table, which encodes as {}. At depth 3,
    // "[[[]]]" has the 2 characters at offset 2 replaced and becomes "[[{}]]".
    EXPECT_EQ(json::encode(atLimit.value), nested(json::kMaxNesting).replace(json::kMaxNesting - 1, 2, "{}"));

    // Deeper texts, up to one the stack could never hold, are ordinary undecodable documents.
    for (int depth : {json::kMaxNesting + 1, 100000}) {
        auto deeper = json::decode(nested(depth));
        EXPECT_FALSE(deeper.ok()) << depth;
        EXPECT_TRUE(deeper.value.isNil());
        EXPECT_NE(deeper.error.find("nested more than 512"), std::string::npos) << deeper.error;
    }
    std::string deepObject;
    for (int i = 0; i < 600; ++i)
        deepObject += R"({"a":)";
    // Objects count towards the limit as lists do: 600 levels are over 512.
    deepObject += "1" + std::string(600, '}');
    EXPECT_FALSE(json::decode(deepObject).ok());

    // Built in code, a value one level deeper than the decoder accepts is refused with a reason.
    auto root = Table::make();
    auto leaf = root;
    // Starts at 1 because the root is already a level: 511 pushes make 512 levels, which still
    // encode, and the push after the loop makes the 513th.
    for (int i = 1; i < json::kMaxNesting; ++i) {
        auto next = Table::make();
        leaf->push(next);
        leaf = next;
    }
    EXPECT_TRUE(json::encode(root));
    leaf->push(Table::make());
    std::string error;
    EXPECT_FALSE(json::encode(root, {.indent = 2}, &error));
    EXPECT_EQ(error, "cannot encode tables nested more than 512 deep");
}
