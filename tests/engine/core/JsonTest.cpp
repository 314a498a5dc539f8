#include "engine/core/Json.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(JsonTest, RoundTripKeepsValuesAndKeyOrder) {
    auto doc = Table::of({{"name", "pan"}, {"count", 3}, {"ratio", 0.1}, {"ok", true}});
    doc->set("list", Table::list({1, "two", Table::of({{"x", -1.5}})}));
    auto text = json::encode(doc);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"name":"pan","count":3,"ratio":0.1,"ok":true,"list":[1,"two",{"x":-1.5}]})");
    auto back = json::decode(*text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(json::encode(back.value), text);
}

TEST(JsonTest, NumbersReadBackExactly) {
    for (double n : {0.1, 1.0 / 3, 123456789.123456789, 1e-300, -2.5e17}) {
        auto text = json::encode(Value(n));
        auto back = json::decode(*text);
        EXPECT_EQ(back.value.asNumber(), n) << *text;
    }
}

TEST(JsonTest, TablesThatAreNotListsEncodeAsObjects) {
    auto sparse = Table::make();
    sparse->set(1, "a");
    sparse->set(3, "c");
    EXPECT_EQ(*json::encode(sparse), R"({"1":"a","3":"c"})");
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
    t->remove("self");
    EXPECT_FALSE(json::encode(Value([](const Args&) { return Args{}; }), {}, &error));
    EXPECT_EQ(error, "cannot encode a function");
}

TEST(JsonTest, BadInputGivesAnErrorNeverACrash) {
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
    EXPECT_EQ(r.position, 10u);
    auto n = json::decodeFirst("42,43");
    EXPECT_EQ(n.value, Value(42));
    EXPECT_EQ(n.position, 2u);
}
