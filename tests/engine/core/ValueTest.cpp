/*
 * Checks the dynamic Value and the Table built on it. The Value tests cover truthiness, equality,
 * checked access and calls; the Table tests cover key order, the list part, changes during
 * iteration, copying, freeing and cached lookups. A table is one container with two views: keys 1
 * to n without a gap form the list, and other keys follow in insertion order. Several tests read
 * use_count to prove that a reference was let go.
 */
#include "engine/core/Value.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace engine;

TEST(ValueTest, TruthinessFollowsNilAndFalseOnly) {
    EXPECT_FALSE(Value().truthy());
    EXPECT_FALSE(Value(false).truthy());
    // Zero and the empty string count as true, unlike in C++ conditions.
    EXPECT_TRUE(Value(0).truthy());
    EXPECT_TRUE(Value("").truthy());
    EXPECT_TRUE(Value(Table::make()).truthy());
}

TEST(ValueTest, EqualityIsByValueForScalarsAndByIdentityForReferences) {
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value("a"), Value(std::string("a")));
    EXPECT_NE(Value(1), Value("1"));
    auto a = Table::make();
    auto b = Table::make();
    // Two empty tables have equal contents but are different objects, so just the same table
    // equals itself.
    EXPECT_EQ(Value(a), Value(a));
    EXPECT_NE(Value(a), Value(b));
    auto f = makeFunction([](const Args&) { return Args{}; });
    EXPECT_EQ(Value(f), Value(f));
    EXPECT_NE(Value(f), Value(makeFunction([](const Args&) { return Args{}; })));
}

TEST(ValueTest, CheckedAccessNamesTheTypes) {
    try {
        (void)Value("x").asNumber();
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "number expected, got string");
    }
    // Unlike asNumber, this does not throw: a value of another type gives the fallback.
    EXPECT_EQ(Value(2.5).numberOr(0), 2.5);
    EXPECT_EQ(Value("x").numberOr(7), 7);
    EXPECT_EQ(Value(3).asInteger().value(), 3);
    EXPECT_FALSE(Value(3.5).asInteger().has_value());
}

TEST(ValueTest, NumbersPrintWithoutNeedlessFractions) {
    EXPECT_EQ(Value(3).toString(), "3");
    EXPECT_EQ(Value(-0.5).toString(), "-0.5");
    EXPECT_EQ(Value(1e20).toString(), "1e+20");
    EXPECT_EQ(Value(0.1).toString(), "0.1");
}

TEST(ValueTest, FunctionsTakeAndGiveArgumentLists) {
    Value add([](const Args& a) { return Args{a.at(0).asNumber() + a.at(1).asNumber(), "second"}; });
    auto results = add.call({2, 3});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], Value(5));
    // call1 gives the first result, 1 + 1 = 2, and drops "second".
    EXPECT_EQ(add.call1({1, 1}), Value(2));
    EXPECT_THROW(Value(1).call(), ValueError);
}

// setTable replaces whatever the value held, lets go of a table it held, and a null pointer
// makes it nil.
TEST(ValueTest, SetTableHoldsTheNewTableAndLetsGoOfTheOld) {
    auto first = Table::make();
    auto second = Table::make();
    Value v("text");
    v.setTable(first);
    EXPECT_EQ(v, Value(first));
    v.setTable(second);
    EXPECT_EQ(v, Value(second));
    // Just the local pointer is left, so the value really dropped its reference when it took the
    // second table.
    EXPECT_EQ(first.use_count(), 1);
    v.setTable(nullptr);
    EXPECT_TRUE(v.isNil());
    EXPECT_EQ(second.use_count(), 1);
}

TEST(TableTest, IterationFollowsInsertionOrder) {
    auto t = Table::make();
    t->set("z", 1);
    // Key 10 is no list item while 1 to 9 are missing, so it keeps its place in insertion order.
    t->set(10, 2);
    t->set("a", 3);
    t->set(true, 4);
    std::vector<Value> keys = t->keys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], Value("z"));
    EXPECT_EQ(keys[1], Value(10));
    EXPECT_EQ(keys[2], Value("a"));
    EXPECT_EQ(keys[3], Value(true));
    // Reassigning keeps the place; removing and adding again moves to the end.
    t->set("z", 5);
    t->remove(10);
    t->set(10, 6);
    keys = t->keys();
    EXPECT_EQ(keys[0], Value("z"));
    // The order is now "z", "a", true, 10.
    EXPECT_EQ(keys[3], Value(10));
    EXPECT_EQ(t->size(), 4u);
}

TEST(TableTest, ListLengthStopsAtTheFirstGap) {
    auto t = Table::list({"a", "b", "c"});
    EXPECT_EQ(t->length(), 3u);
    // Key 4 is missing, so "e" is stored but lies beyond the list.
    t->set(5, "e");
    EXPECT_EQ(t->length(), 3u);
    t->set(4, "d");
    EXPECT_EQ(t->length(), 5u) << "filling the gap joins the part beyond it";
    // Removing a key, unlike removeAt, shifts nothing: 3, 4 and 5 stay stored and rejoin the list
    // once 2 is filled again.
    t->remove(2);
    EXPECT_EQ(t->length(), 1u);
    t->set(2, false);
    EXPECT_EQ(t->length(), 5u) << "false is a value";
    EXPECT_EQ(t->get(1.0), Value("a"));
}

TEST(TableTest, InsertAndRemoveShiftTheList) {
    auto t = Table::list({1, 2, 3});
    // Positions count from 1: this puts 0 in front, and the next insert at 5, one past the four
    // items, appends.
    t->insert(1, 0);
    t->insert(5, 4);
    EXPECT_EQ(t->listValues(), (std::vector<Value>{0, 1, 2, 3, 4}));
    EXPECT_EQ(t->removeAt(3), Value(2));
    EXPECT_EQ(t->listValues(), (std::vector<Value>{0, 1, 3, 4}));
    EXPECT_TRUE(t->removeAt(9).isNil());
    // The list has four items, so 5 is the last position that could take an insert; 7 would leave
    // a gap.
    EXPECT_THROW(t->insert(7, 1), ValueError);
}

TEST(TableTest, KeysAreNormalisedAndValidated) {
    auto t = Table::make();
    t->set(-0.0, "zero");
    EXPECT_EQ(t->get(0), Value("zero"));
    EXPECT_THROW(t->set(Value(), 1), ValueError);
    // NaN does not equal itself, so an entry stored under it could not be found again. Reading
    // with a nil key is allowed and finds nothing.
    EXPECT_THROW(t->set(std::nan(""), 1), ValueError);
    EXPECT_TRUE(t->get(Value()).isNil());
    auto key = Table::make();
    t->set(key, 1);
    EXPECT_EQ(t->get(key), Value(1));
    EXPECT_TRUE(t->get(Table::make()).isNil());
}

TEST(TableTest, RemovingDuringIterationIsSafeAndCompactionKeepsOrder) {
    auto t = Table::make();
    for (int i = 0; i < 100; ++i) t->set("k" + std::to_string(i), i);
    for (const auto& [k, v] : *t) {
        if (static_cast<int>(v.asNumber()) % 3 != 0) t->remove(k);
    }
    // The multiples of 3 from 0 to 99 remain: 34 of them.
    EXPECT_EQ(t->size(), 34u);
    for (int i = 100; i < 140; ++i) t->set("k" + std::to_string(i), i); // compacts on the way
    double previous = -1;
    for (const auto& [k, v] : *t) {
        // Each value equals the number in its key, so rising values show that the order survived
        // the compaction.
        EXPECT_GT(v.asNumber(), previous);
        previous = v.asNumber();
    }
    EXPECT_EQ(t->get("k99"), Value(99));
}

TEST(TableTest, DeepCopyCopiesSharedTablesOnceAndKeepsCycles) {
    auto shared = Table::of({{"n", 1}});
    auto t = Table::of({{"a", shared}, {"b", shared}});
    t->set("self", t);
    auto copy = t->deepCopy();
    EXPECT_NE(copy->get("a").asTable(), shared);
    // Both keys led to one table before, so they must lead to one copy; two copies would part at
    // the first change.
    EXPECT_EQ(copy->get("a").asTable(), copy->get("b").asTable());
    EXPECT_EQ(copy->get("self").asTable(), copy);
    EXPECT_EQ(copy->get("a")["n"], Value(1));
    t->remove("self"); // shared pointers cannot free a cycle on their own
    copy->remove("self");
}

TEST(TableTest, ListPartComesFirstThenOtherKeysInInsertionOrder) {
    auto t = Table::make();
    t->set("name", "pan");
    // Key 2 comes before 1 exists and joins the list part when 1 is set, so it is visited ahead of
    // "name".
    t->set(2, "b");
    t->set(1, "a");
    t->set("size", 3);
    std::vector<std::string> seen;
    for (const auto& [k, v] : *t) seen.push_back(k.toString() + "=" + v.toString());
    EXPECT_EQ(seen, (std::vector<std::string>{"1=a", "2=b", "name=pan", "size=3"}));
}

TEST(TableTest, ClearingTheCurrentListKeyWhileIteratingVisitsEveryOtherKeyOnce) {
    auto t = Table::list({1, 2, 3, 4, 5});
    t->set("x", 10);
    t->set("y", 20);
    std::vector<double> seen;
    for (const auto& [k, v] : *t) {
        seen.push_back(v.asNumber());
        if (v == Value(2)) t->set(k, Value()); // splits the list at 2: 3..5 are kept apart
    }
    // Sorted because the order of the visit is not what is checked here, just that each value is
    // seen once.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 5, 10, 20}));
    EXPECT_EQ(t->length(), 1u);
    EXPECT_EQ(t->get(5), Value(5));
    t->set(2, "back");
    EXPECT_EQ(t->length(), 5u);
}

TEST(TableTest, ChainsOfAnyDepthAreFreedWithoutRecursion) {
    // Through list values, record values and reference keys alike; a table still held elsewhere
    // survives the chain that held it.
    auto shared = Table::of({{"kept", true}});
    for (int kind = 0; kind < 3; ++kind) {
        auto root = Table::make();
        auto leaf = root;
        // Freeing one link inside the destructor of another would take a stack frame or more for
        // each of these 100000 levels.
        for (int i = 0; i < 100000; ++i) {
            auto next = Table::make();
            if (kind == 0) leaf->push(next);
            if (kind == 1) leaf->set("child", next);
            if (kind == 2) leaf->set(next, i);
            leaf = next;
        }
        leaf->set("shared", shared);
        // Released first, so that the root is the last outside hold on the chain and letting it go
        // frees every link.
        leaf.reset();
        root.reset();
    }
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(shared->get("kept"), Value(true));
}

// A cached read must answer what a plain read answers, whatever happened to the table between
// two reads: values assigned in place, the key removed and added again, compaction moving the
// entries, clearing, and a second table read through the same cache.
TEST(TableTest, CachedReadsFollowEveryChangeOfTheTable) {
    auto t = Table::of({{"a", 1}, {"method", "first"}});
    KeyLookupCache cache;
    EXPECT_EQ(t->get("method", cache), Value("first"));
    EXPECT_EQ(t->get("method", cache), Value("first"));

    t->set("method", "assigned");
    EXPECT_EQ(t->get("method", cache), Value("assigned"));

    t->set("method", Value());
    EXPECT_TRUE(t->get("method", cache).isNil());
    t->set("b", 2);
    // Added again behind "b", so a position remembered from the earlier reads no longer fits.
    t->set("method", "again");
    EXPECT_EQ(t->get("method", cache), Value("again"));

    // Enough removals to compact the entries: "method" moves to another position.
    for (int i = 0; i < 40; ++i)
        t->set("k" + std::to_string(i), i);
    EXPECT_EQ(t->get("method", cache), Value("again"));
    for (int i = 0; i < 40; ++i)
        t->set("k" + std::to_string(i), Value());
    t->set("a", Value());
    EXPECT_EQ(t->get("method", cache), Value("again"));

    auto other = Table::of({{"method", "other's"}});
    // The same key in another table: the cache must notice the change of table and not answer with
    // the entry of the first.
    EXPECT_EQ(other->get("method", cache), Value("other's"));
    EXPECT_EQ(t->get("method", cache), Value("again"));

    t->clear();
    EXPECT_TRUE(t->get("method", cache).isNil());

    auto list = Table::list({"x", "y"});
    KeyLookupCache listCache;
    EXPECT_EQ(list->get(2, listCache), Value("y"));
    list->removeAt(1);
    // removeAt moved "y" from 2 to 1, so the cached place for key 2 is now past the end.
    EXPECT_TRUE(list->get(2, listCache).isNil());
}

// A borrowed read is the stored value itself: it sees an assignment in place without another
// lookup, is null where nothing is stored, and finds whole-number keys in and beyond the list part.
TEST(TableTest, BorrowedReadsPointAtTheStoredValue) {
    auto t = Table::of({{"method", "first"}});
    KeyLookupCache cache;
    const Value* found = t->find("method", cache);
    ASSERT_NE(found, nullptr);
    t->set("method", "assigned");
    EXPECT_EQ(*found, Value("assigned"));
    // The same address again: assigning to an existing key overwrites its value where it lies.
    EXPECT_EQ(t->find("method", cache), found);
    KeyLookupCache missingCache; // one cache serves one key
    EXPECT_EQ(t->find("missing", missingCache), nullptr);

    t->set(1, "one");
    // With 2 missing, key 1 is in the list part and 3 lies beyond it, so the reads below cover
    // both kinds of storage.
    t->set(3, "three");
    KeyLookupCache numberCache;
    ASSERT_NE(t->find(1, numberCache), nullptr);
    EXPECT_EQ(*t->find(1, numberCache), Value("one"));
    ASSERT_NE(t->find(3, numberCache), nullptr);
    EXPECT_EQ(*t->find(3, numberCache), Value("three"));
    EXPECT_EQ(t->find(2, numberCache), nullptr);
}
