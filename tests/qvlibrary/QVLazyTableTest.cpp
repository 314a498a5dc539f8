/*
 * Checks a table that stores values as thunks and runs them when a read, a step or a walk reaches
 * them. A helper makes thunks that count their own runs, so the tests can tell a kept result from
 * a second run. The same table keeps a length counter for number keys, and the later tests follow
 * it through gaps, removals and thunks that yield nothing.
 */
#include "qvlibrary/QVLazyTable.hpp"

#include <gtest/gtest.h>
#include <set>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVLazyTable;

namespace {
// The thunk holds runs by reference, so the caller's counter must outlive the table that stores
// the thunk; result is copied into it.
Value counting(int& runs, Value result) {
    return QVLazyTable::thunk(Value([&runs, result](const Args&) {
        ++runs;
        return Args{result};
    }));
}
} // namespace

TEST(QVLazyTableTest, AThunkRunsOnTheFirstReadOnly) {
    auto lazy = QVLazyTable::new_();
    int runs = 0;
    lazy->write("price", counting(runs, 12));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(lazy->read("price"), Value(12));
    EXPECT_EQ(lazy->read("price"), Value(12));
    EXPECT_EQ(runs, 1);
}

TEST(QVLazyTableTest, AThunkGivingAThunkIsRunUntilAPlainValueResults) {
    auto lazy = QVLazyTable::new_();
    int inner = 0;
    Value innerThunk = counting(inner, "done");
    lazy->write("k", QVLazyTable::thunk(Value([innerThunk](const Args&) { return Args{innerThunk}; })));
    EXPECT_EQ(lazy->read("k"), Value("done"));
    EXPECT_EQ(inner, 1);
}

TEST(QVLazyTableTest, ThunkPassesPlainValuesThrough) {
    EXPECT_EQ(QVLazyTable::thunk(5), Value(5));
    // The number 0 in the field still marks a thunk, while false does not: the mark is a truth
    // test in which 0 counts as true.
    auto record = Table::of({{"isThunk", 0}});
    EXPECT_TRUE(QVLazyTable::isThunk(record));
    EXPECT_FALSE(QVLazyTable::isThunk(Table::of({{"isThunk", false}})));
}

TEST(QVLazyTableTest, TheLengthCounterFollowsTheHighestPosition) {
    auto lazy = QVLazyTable::new_();
    std::vector<std::size_t> lengths;
    lazy->write(1, "a");
    lazy->write(2, "b");
    lazy->write(5, "e");
    lengths.push_back(lazy->len());
    // Removing the top key drops the counter past the gap at 4 and 3 to 2. Removing 1 then changes
    // nothing, because 2 is still the highest; removing 2 finds 1 gone as well and ends at 0.
    lazy->write(5, Value());
    lengths.push_back(lazy->len());
    lazy->write(1, Value());
    lengths.push_back(lazy->len());
    lazy->write(2, Value());
    lengths.push_back(lazy->len());
    EXPECT_EQ(lengths, (std::vector<std::size_t>{5, 2, 2, 0}));

    // A thunk whose result is nothing removes its key and may lower the counter.
    int runs = 0;
    lazy->write(1, "x");
    lazy->write(2, counting(runs, Value()));
    // A thunk that has not run counts as present, so the length is 2 until the read shows that it
    // yields nothing.
    EXPECT_EQ(lazy->len(), 2u);
    EXPECT_TRUE(lazy->read(2).isNil());
    EXPECT_EQ(lazy->len(), 1u);
}

TEST(QVLazyTableTest, TheListWalkStopsAtTheFirstGap) {
    auto lazy = QVLazyTable::new_();
    lazy->write(1, "a");
    lazy->write(3, "c");
    EXPECT_EQ(lazy->len(), 3u);
    std::vector<Value> seen;
    lazy->listWalk([&](std::size_t, const Value& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<Value>{"a"}));
}

TEST(QVLazyTableTest, StepAndKeyWalkReachEveryKeyOnceForcingThunks) {
    auto lazy = QVLazyTable::new_();
    int runs = 0;
    lazy->write("plain", 1);
    lazy->write("t1", counting(runs, 10));
    lazy->write("t2", counting(runs, 20));
    std::vector<Value> keys;
    // A nil key asks for the first entry, and passing back the last key asks for the one after it.
    for (auto step = lazy->next(Value()); step; step = lazy->next(step->first)) {
        keys.push_back(step->first);
        EXPECT_FALSE(step->second.isNil());
    }
    EXPECT_EQ(keys, (std::vector<Value>{"plain", "t1", "t2"}));
    EXPECT_EQ(runs, 2);

    std::set<std::string> walked;
    lazy->write("t3", counting(runs, 30));
    // The two earlier thunks keep their results from the stepping loop, so this walk adds one run,
    // for t3. A set is compared because the order is not under test here.
    lazy->keyWalk([&](const Value& k, const Value& v) { walked.insert(k.asString() + "=" + v.toString()); });
    EXPECT_EQ(walked, (std::set<std::string>{"plain=1", "t1=10", "t2=20", "t3=30"}));
    EXPECT_EQ(runs, 3);
}
