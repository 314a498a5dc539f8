/*
 * Tests two helpers driven by script-style tables: collecting attachments in a mail options table,
 * and a dialogue that turns a configuration table into an alert and runs the action behind the
 * chosen button. The dialogue test answers or cancels the front alert held by the shared
 * NativeDialogs, then reads the result from a list of names that the action closures fill.
 */
#include "qvlibrary/QVMail.hpp"

#include "qvlibrary/QVFeedbackDialogue.hpp"
#include "tests/qvlibrary/PromptFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

class QVMailTest : public qvtest::PromptFixture {};

TEST_F(QVMailTest, AttachmentsGrowFromARecordToAList) {
    TablePtr options = Table::make();
    std::vector<std::size_t> shapes;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        qv::QVMail::insertAttachment(options, Table::of({{"filename", name}, {"baseDir", "pictures"}}));
        const TablePtr a = options->get("attachment").tableOr();
        // A record has named fields but no list part, so its length is 0. The second insert turns
        // it into a list of two, hence 0, 2, 3 and no 1.
        shapes.push_back(a->length()); // 0: a single record
    }
    EXPECT_EQ(shapes, (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_EQ(options->get("attachment")[1]["filename"], Value("a.png"));
    EXPECT_EQ(options->get("attachment")[3]["filename"], Value("c.png"));
}

TEST_F(QVMailTest, TheFeedbackDialogueRunsTheChosenActionOrTheCancelOne) {
    std::vector<std::string> ran;
    auto action = [&ran](const std::string& name) {
        return Value([&ran, name](const Args& a) {
            // Without params the entry is the bare name; with them it is "two:me".
            ran.push_back(name + (a.empty() || a[0].isNil() ? "" : ":" + a[0]["who"].toString()));
            return Args{};
        });
    };
    TablePtr actions = Table::list({Value(Table::of({{"buttonLabel", "One"}, {"config", action("one")}})),
                                    Value(Table::of({{"buttonLabel", "Two"}, {"config", action("two")},
                                                     {"params", Value(Table::of({{"who", "me"}}))}}))});
    TablePtr config = Table::of({{"title", "T"}, {"message", "Hello %{name}"},
                                 {"messageOptions", Value(Table::of({{"name", "Ann"}}))}, {"actions", Value(actions)}});
    EXPECT_TRUE(qv::QVFeedbackDialogue::new_(config));
    EXPECT_EQ(alertButtons(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(engine::NativeDialogs::shared().frontAlert()->message, "Hello Ann");
    engine::NativeDialogs::shared().answer(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"two:me"}));

    qv::QVFeedbackDialogue::new_(config);
    // Cancelling gives no button index; the list still holds the one entry from answer(2).
    engine::NativeDialogs::shared().cancelAlert(engine::NativeDialogs::shared().frontAlert());
    EXPECT_EQ(ran.size(), 1u) << "cancelled without a cancel entry: nothing runs";
    // The configuration refers to this same table, so the next dialogue finds the new entry.
    actions->set("cancel", Value(Table::of({{"config", action("cancel")}})));
    qv::QVFeedbackDialogue::new_(config);
    engine::NativeDialogs::shared().cancelAlert(engine::NativeDialogs::shared().frontAlert());
    EXPECT_EQ(ran.back(), "cancel");
}

} // namespace
