#include "qvlibrary/QVTable.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTable;

namespace {
std::vector<Value> values(const TablePtr& t) {
    return t->listValues();
}
} // namespace

TEST(QVTableTest, InsertDefaultKeysFillsOnlyWhatIsMissingAndKeepsACallersFalse) {
    auto main = Table::of({{"enabled", false}});
    auto result = QVTable::insertDefaultKeys(main, Table::of({{"enabled", true}, {"size", 10}}));
    EXPECT_EQ(result, main);
    EXPECT_EQ(main->get("enabled"), Value(false));
    EXPECT_EQ(main->get("size"), Value(10));

    QVTable::insertDefaultKeys(main, Table::of({{"enabled", true}}), true);
    EXPECT_EQ(main->get("enabled"), Value(true));
}

TEST(QVTableTest, InsertDefaultKeysWithAbsentRecords) {
    auto defaults = Table::of({{"x", 1}, {"y", "two"}});
    auto made = QVTable::insertDefaultKeys(nullptr, defaults);
    ASSERT_TRUE(made);
    EXPECT_NE(made, defaults);
    EXPECT_EQ(made->get("x"), Value(1));
    EXPECT_EQ(made->get("y"), Value("two"));

    auto main = Table::of({{"x", 5}});
    EXPECT_EQ(QVTable::insertDefaultKeys(main, nullptr), main);
    EXPECT_EQ(main->size(), 1u);
}

TEST(QVTableTest, InsertDefaultKeysSharesDefaultRecordsInsteadOfCopying) {
    auto style = Table::of({{"color", "red"}});
    auto main = Table::make();
    QVTable::insertDefaultKeys(main, Table::of({{"style", style}}));
    EXPECT_EQ(main->get("style"), Value(style));
    main->get("style").asTable()->set("color", "blue");
    EXPECT_EQ(style->get("color"), Value("blue"));
}

TEST(QVTableTest, InsertDefaultKeysMergesNestedRecordsInPlace) {
    auto callerStyle = Table::of({{"color", "c1"}});
    auto main = Table::of({{"style", callerStyle}});
    auto defaults = Table::of({{"style", Table::of({{"color", "c0"}, {"size", 10}})}});
    QVTable::insertDefaultKeys(main, defaults);
    EXPECT_EQ(main->get("style"), Value(callerStyle));
    EXPECT_EQ(callerStyle->get("color"), Value("c1"));
    EXPECT_EQ(callerStyle->get("size"), Value(10));

    QVTable::insertDefaultKeys(main, defaults, true);
    EXPECT_EQ(callerStyle->get("color"), Value("c0"));
}

TEST(QVTableTest, InsertDefaultKeysNeverMixesRecordsAndPlainValuesWithoutTheFlag) {
    auto defaultStyle = Table::of({{"color", "c0"}});
    auto main = Table::of({{"style", "plain"}});
    QVTable::insertDefaultKeys(main, Table::of({{"style", defaultStyle}}));
    EXPECT_EQ(main->get("style"), Value("plain"));
    QVTable::insertDefaultKeys(main, Table::of({{"style", defaultStyle}}), true);
    EXPECT_EQ(main->get("style"), Value(defaultStyle));

    auto callerRecord = Table::of({{"a", 1}});
    auto other = Table::of({{"style", callerRecord}});
    QVTable::insertDefaultKeys(other, Table::of({{"style", "text"}}));
    EXPECT_EQ(other->get("style"), Value(callerRecord));
}

TEST(QVTableTest, InsertDefaultKeysTwiceWithSharedDefaultsIsStable) {
    // The second call meets the shared default record on both sides.
    auto defaults = Table::of({{"style", Table::of({{"size", 3}})}});
    auto main = Table::make();
    QVTable::insertDefaultKeys(main, defaults);
    QVTable::insertDefaultKeys(main, defaults, true);
    EXPECT_EQ(main->get("style")["size"], Value(3));
}

TEST(QVTableTest, MergeWritesTheSourceIntoTheTarget) {
    auto inner = Table::of({{"x", 1}});
    auto target = Table::of({{"a", inner}, {"keep", "k"}});
    auto result = QVTable::merge(target, Table::of({{"a", Table::of({{"y", 2}})}, {"b", false}}));
    EXPECT_EQ(result, target);
    EXPECT_EQ(target->get("a"), Value(inner));
    EXPECT_EQ(inner->get("x"), Value(1));
    EXPECT_EQ(inner->get("y"), Value(2));
    EXPECT_EQ(target->get("b"), Value(false));
    EXPECT_EQ(target->get("keep"), Value("k"));

    auto shared = Table::make();
    QVTable::merge(target, Table::of({{"keep", shared}}));
    EXPECT_EQ(target->get("keep"), Value(shared));
}

TEST(QVTableTest, CompareAndEqualsFollowTheContainmentRules) {
    struct Case {
        const char* name;
        TablePtr first, second;
        bool compare;
    };
    auto nested = [](TablePtr t) { return Table::of({{"n", t}}); };
    const std::vector<Case> cases = {
        {"second contained in first", Table::of({{"a", 1}, {"b", 2}}), Table::of({{"a", 1}}), true},
        {"first not contained in second", Table::of({{"a", 1}}), Table::of({{"a", 1}, {"b", 2}}), false},
        {"unequal value", Table::of({{"a", 1}}), Table::of({{"a", 2}}), false},
        {"false never matches", Table::of({{"x", false}}), Table::of({{"x", false}}), false},
        {"nested roles change places", nested(Table::of({{"p", 1}, {"q", 2}})), nested(Table::of({{"p", 1}})),
         false},
        {"nested roles exchanged", nested(Table::of({{"p", 1}})), nested(Table::of({{"p", 1}, {"q", 2}})),
         true},
        {"record against plain value", Table::of({{"n", 1}}), nested(Table::make()), false},
        {"empty second", Table::of({{"a", 1}}), Table::make(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVTable::compare(c.first, c.second), c.compare) << c.name;

    EXPECT_TRUE(QVTable::equals(Table::of({{"a", 1}, {"s", "t"}}), Table::of({{"s", "t"}, {"a", 1}})));
    EXPECT_FALSE(QVTable::equals(Table::of({{"a", 1}}), Table::of({{"a", 1}, {"b", 2}})));
    auto withFalse = Table::of({{"x", false}});
    EXPECT_FALSE(QVTable::equals(withFalse, withFalse));
}

TEST(QVTableTest, CopyIsDeepAndPlain) {
    auto key = Table::make();
    auto twice = Table::of({{"v", 1}});
    auto original = Table::of({{"a", twice}, {"b", twice}, {key, "by record"}, {"n", 3}});
    auto copy = QVTable::copy(original);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->get("n"), Value(3));
    EXPECT_EQ(copy->get(key), Value("by record")); // keys are shared, never copied
    auto a = copy->get("a").asTable();
    auto b = copy->get("b").asTable();
    EXPECT_NE(a, twice);
    EXPECT_NE(a, b); // a record met twice becomes two independent copies
    a->set("v", 2);
    EXPECT_EQ(twice->get("v"), Value(1));
    EXPECT_EQ(b->get("v"), Value(1));

    auto shallow = QVTable::shallowcopy(original);
    EXPECT_EQ(shallow->get("a"), Value(twice));
}

TEST(QVTableTest, CopyOfARecordThatContainsItselfIsAnAssertion) {
    auto loop = Table::make();
    loop->set("self", Table::of({{"back", loop}}));
    EXPECT_THROW(QVTable::copy(loop), qv::AssertionError);
    loop->remove("self"); // break the cycle so the records can be freed
}

TEST(QVTableTest, SearchInstancesIndexOfAndSwap) {
    auto list = Table::list({"a", "b", "a", "c"});
    EXPECT_EQ(QVTable::instances(list, "a"), 2u);
    EXPECT_EQ(QVTable::instances(list, "z"), 0u);
    EXPECT_EQ(QVTable::indexOf(list, "a"), 1u);
    EXPECT_EQ(QVTable::indexOf(list, "c"), 4u);
    EXPECT_FALSE(QVTable::indexOf(list, "z"));
    EXPECT_EQ(QVTable::search(Table::of({{"k", "v"}}), "v"), Value("k"));
    EXPECT_TRUE(QVTable::search(list, "z").isNil());
    QVTable::swap(list, 1, 4);
    EXPECT_EQ(values(list), (std::vector<Value>{"c", "b", "a", "a"}));
}

TEST(QVTableTest, ConcatAndUnion) {
    auto one = Table::list({1, 2});
    auto two = Table::list({2, 3, 3});
    auto joined = QVTable::concatArrayCopy(one, two);
    EXPECT_EQ(values(joined), (std::vector<Value>{1, 2, 2, 3, 3}));
    EXPECT_EQ(values(one), (std::vector<Value>{1, 2}));

    QVTable::unionArray(one, two); // 3 repeated in the second list is appended once
    EXPECT_EQ(values(one), (std::vector<Value>{1, 2, 3}));

    QVTable::concatArray(one, one);
    EXPECT_EQ(values(one), (std::vector<Value>{1, 2, 3, 1, 2, 3}));
}

TEST(QVTableTest, ShuffleIsAPermutationDrawnFromTheSharedGenerator) {
    EXPECT_THROW(
        {
            try {
                QVTable::shuffle(nullptr);
            } catch (const qv::AssertionError& e) {
                EXPECT_STREQ(e.what(), "table.shuffle() expected a table, got nil");
                throw;
            }
        },
        qv::AssertionError);

    qv::seedSharedRandom(7);
    auto list = Table::list({1, 2, 3, 4, 5, 6, 7, 8});
    QVTable::shuffle(list);
    auto first = values(list);
    std::vector<Value> sorted = first;
    std::sort(sorted.begin(), sorted.end(),
              [](const Value& a, const Value& b) { return a.asNumber() < b.asNumber(); });
    EXPECT_EQ(sorted, (std::vector<Value>{1, 2, 3, 4, 5, 6, 7, 8}));

    qv::seedSharedRandom(7);
    auto again = Table::list({1, 2, 3, 4, 5, 6, 7, 8});
    QVTable::shuffle(again);
    EXPECT_EQ(values(again), first);

    auto single = Table::list({"only"});
    QVTable::shuffle(single);
    EXPECT_EQ(values(single), (std::vector<Value>{"only"}));
    EXPECT_EQ(QVTable::sortElem(single), Value("only"));
    EXPECT_TRUE(QVTable::sortElem(Table::make()).isNil());
}

TEST(QVTableTest, QuicksortSortsRangesWithTheNaturalOrderOrAGivenOne) {
    auto numbers = Table::list({5, 3, 9, 1, 7, 3});
    QVTable::quicksort(numbers);
    EXPECT_EQ(values(numbers), (std::vector<Value>{1, 3, 3, 5, 7, 9}));

    auto texts = Table::list({"pear", "Apple", "fig", "apple"});
    QVTable::quicksort(texts);
    EXPECT_EQ(values(texts), (std::vector<Value>{"Apple", "apple", "fig", "pear"}));

    auto part = Table::list({9, 8, 7, 6, 5});
    QVTable::quicksort(part, 2, 4);
    EXPECT_EQ(values(part), (std::vector<Value>{9, 6, 7, 8, 5}));

    auto descending = Table::list({1, 4, 2, 3});
    QVTable::quicksort(descending, 1, std::nullopt,
                       [](const Value& a, const Value& b) { return a.asNumber() > b.asNumber(); });
    EXPECT_EQ(values(descending), (std::vector<Value>{4, 3, 2, 1}));

    std::vector<Value> many;
    many.reserve(2000);
    for (int i = 0; i < 2000; ++i)
        many.emplace_back(static_cast<double>((i * 7919) % 2000));
    auto big = Table::list(many);
    QVTable::quicksort(big);
    for (int i = 1; i <= 2000; ++i)
        ASSERT_EQ(big->get(i), Value(i - 1));

    EXPECT_THROW(QVTable::quicksort(Table::list({1, "a"})), qv::AssertionError);
}

TEST(QVTableTest, PartitionPlacesThePivot) {
    auto list = Table::list({4, 1, 5, 2, 3});
    std::size_t at = QVTable::partition(list, 1, 5, 5); // pivot 3
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(list->get(3), Value(3));
    for (int i = 1; i < 3; ++i)
        EXPECT_LT(list->get(i).asNumber(), 3);
    for (int i = 4; i <= 5; ++i)
        EXPECT_GT(list->get(i).asNumber(), 3);
}

TEST(QVTableTest, WeakTableDropsValuesHeldNowhereElse) {
    auto weak = QVTable::newWeakTable();
    auto kept = Table::make();
    weak->set("kept", kept);
    weak->set("gone", Table::make());
    weak->set("plain", 5);
    EXPECT_EQ(weak->get("kept"), Value(kept));
    EXPECT_TRUE(weak->get("gone").isNil());
    EXPECT_EQ(weak->get("plain"), Value(5));
    EXPECT_EQ(weak->size(), 2u);
    auto entries = weak->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, Value("kept"));
    entries.clear();
    kept.reset();
    EXPECT_EQ(weak->size(), 1u);
}

TEST(QVTableTest, WeakDictionaryDropsEntriesWhoseKeyIsGone) {
    auto weak = QVTable::newWeakDictionary();
    auto key = Table::make();
    weak->set(key, "value");
    weak->set(Table::make(), "lost");
    weak->set("name", 1);
    EXPECT_EQ(weak->get(key), Value("value"));
    EXPECT_EQ(weak->size(), 2u);
    key.reset();
    EXPECT_EQ(weak->size(), 1u);
    // A new record that happens to reuse the old address is a different key.
    auto fresh = Table::make();
    EXPECT_TRUE(weak->get(fresh).isNil());
    weak->set("name", Value());
    EXPECT_EQ(weak->size(), 0u);
}
