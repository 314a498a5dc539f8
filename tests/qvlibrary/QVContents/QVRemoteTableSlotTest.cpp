// The checked remote table of a prompt screen: read on first use and kept, refused fields named in
// the error hit, read again after forget, and an empty table (the check not run) without a remote
// table.

#include "qvlibrary/QVContents/QVRemoteTableSlot.hpp"

#include "tests/qvlibrary/PromptFixture.hpp"
#include "tests/qvlibrary/RemoteTags.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVRemoteTableSlot;

class QVRemoteTableSlotTest : public qvtest::PromptFixture {
protected:
    /// A slot over "SlotTestConfig" that keeps a string "title" and refuses "size" always.
    QVRemoteTableSlot slot{"SlotOwner", "SlotTestConfig",
                           [this](const TablePtr& remote, const TablePtr& checked,
                                  const QVRemoteTableSlot::Refusal& refuse) {
                               ++checks;
                               if (Value title = remote->get("title"); title.isString())
                                   checked->set("title", title);
                               else if (!title.isNil())
                                   refuse("title");
                               if (!remote->get("size").isNil()) refuse("size", "is not a size");
                           }};
    int checks = 0;
};

TEST_F(QVRemoteTableSlotTest, ReadOnceCheckedAndKeptUntilForgotten) {
    qvtest::RemoteTags tags;
    tags.set("SlotTestConfig", Value(Table::of({{"title", 7}, {"size", 2}})));
    TablePtr first = slot.get();
    EXPECT_TRUE(first->empty());
    EXPECT_EQ(errorHits, (std::vector<std::string>{"SlotOwner: remote SlotTestConfig.title has another form and is ignored",
                                                   "SlotOwner: remote SlotTestConfig.size is not a size"}));

    tags.set("SlotTestConfig", Value(Table::of({{"title", "Hello"}})));
    EXPECT_EQ(slot.get(), first) << "kept: the remote table is not read again";
    EXPECT_EQ(checks, 1);

    slot.forget();
    EXPECT_EQ(slot.get()->get("title"), Value("Hello"));
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(errorHits.size(), 2u);
}

TEST_F(QVRemoteTableSlotTest, NoRemoteTableGivesAnEmptyTableWithoutACheck) {
    qvtest::RemoteTags tags;
    TablePtr checked = slot.get();
    ASSERT_TRUE(checked);
    EXPECT_TRUE(checked->empty());
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(errorHits.empty());
}

} // namespace
