/*
 * Checks helpers that treat plain tables, read-only views and lazy tables alike for length,
 * walking, stepping and copying. The plain cases fix what a gap in the keys means, the others that
 * a view or lazy table answers in its own way. Copies must be deep, plain and writable, and a
 * table that contains itself is refused.
 */
#include "qvlibrary/QVNonStandardTableUtil.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVLazyTable.hpp"
#include "qvlibrary/QVTableProxy.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVNonStandardTableUtil;

TEST(QVNonStandardTableUtilTest, PlainRecordsAreHandledPlainly) {
    auto list = Table::list({"a", "b"});
    // Key 3 stays empty, so the list part ends at 2: length and walk ignore key 4, while stepping
    // on from key 2 still reaches it.
    list->set(4, "d");
    EXPECT_EQ(QVNonStandardTableUtil::generalLen(list), 2u);
    std::vector<Value> seen;
    QVNonStandardTableUtil::generalListWalk(list, [&](std::size_t, const Value& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<Value>{"a", "b"}));
    auto step = QVNonStandardTableUtil::generalNext(list, 2);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->first, Value(4));
    EXPECT_EQ(QVNonStandardTableUtil::generalLen(Value("text")), 0u);
}

TEST(QVNonStandardTableUtilTest, ViewsAndLazyRecordsAnswerWithTheirOwnOperations) {
    auto lazy = qv::QVLazyTable::new_();
    lazy->write(1, "x");
    lazy->write(3, "z");
    // Unlike the plain table above, the lazy one counts up to 3 although key 2 was not written.
    EXPECT_EQ(QVNonStandardTableUtil::generalLen(Value(lazy)), 3u);
    auto view = qv::QVTableProxy::newReadOnly(Table::list({1, 2}));
    EXPECT_EQ(QVNonStandardTableUtil::generalLen(Value(view)), 2u);
}

TEST(QVNonStandardTableUtilTest, GeneralTableCopyGivesPlainWritableData) {
    auto data = Table::of({{"inner", Table::of({{"v", 1}})}, {"n", 2}});
    auto copy = QVNonStandardTableUtil::generalTableCopy(Value(qv::QVTableProxy::newReadOnly(data)));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->get("inner").isTable()); // a plain record, not a view
    // Writing to the nested copy must leave the source at 1, which a shallow copy would not.
    copy->get("inner").asTable()->set("v", 9);
    EXPECT_EQ(data->get("inner")["v"], Value(1));
    EXPECT_EQ(copy->get("n"), Value(2));

    auto lazy = qv::QVLazyTable::new_();
    // Copying runs the thunk and stores its result.
    lazy->write("price", qv::QVLazyTable::thunk(Value([](const Args&) {
                    return Args{Value(Table::of({{"c", 3}}))};
                })));
    auto forced = QVNonStandardTableUtil::generalTableCopy(Value(lazy));
    EXPECT_EQ(forced->get("price")["c"], Value(3));
    EXPECT_FALSE(QVNonStandardTableUtil::generalTableCopy(Value(5)));
}

TEST(QVNonStandardTableUtilTest, ARecordThatContainsItselfIsAnAssertion) {
    auto loop = Table::make();
    loop->set("me", loop);
    EXPECT_THROW(QVNonStandardTableUtil::generalTableCopy(Value(loop)), qv::AssertionError);
    // The table holds a reference to itself; without this removal it would not be freed.
    loop->remove("me");
}
