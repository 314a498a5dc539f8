/*
 * Exercises a multi-line text box in two ways: its word wrapping as a pure function with a made-up
 * measure, and the whole box on a runtime driven by simulated touches. A tap on the box opens a
 * native text input, and its text flows back into the box, the edit callback and finally the
 * submit callback. The fixture records submits and starts, and owns the one box that a test makes.
 */
#include "qvlibrary/QVTextBox.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "engine/services/TextInput.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTextBox;
using Lines = std::vector<std::string>;

class QVTextBoxTest : public ::testing::Test {
protected:
    void SetUp() override { runtime = std::make_unique<engine::Runtime>(); }
    // The keyboard focus is dropped and the box removed while the runtime still exists, since the
    // box's display objects live on its stage. A test that only wraps text has no box, hence the
    // check.
    void TearDown() override {
        engine::TextInputFocus::shared().moveTo(nullptr);
        if (box) box->remove();
        box.reset();
        runtime.reset();
    }

    // Position, width, group and the two recording callbacks overwrite whatever the caller passed
    // under those keys. The fixed position is why the tests tap at (160, 240) to start editing.
    std::shared_ptr<QVTextBox> make(TablePtr params = nullptr) {
        if (!params) params = Table::make();
        params->set("x", 160);
        params->set("y", 240);
        params->set("width", 200);
        params->set("group", Value(std::static_pointer_cast<engine::Group>(runtime->stagePtr())));
        params->set("onSubmitCallback", Value([this](const Args& a) {
                        EXPECT_EQ(a.at(0).asObjectOf<QVTextBox>(), box);
                        submits.push_back(a.at(1).asString());
                        return Args{};
                    }));
        params->set("onStartEditing", Value([this](const Args&) {
                        ++starts;
                        return Args{};
                    }));
        box = QVTextBox::new_(params);
        return box;
    }
    void touch(double x, double y) { testsupport::touchAt(*runtime, x, y); }

    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<QVTextBox> box;
    std::vector<std::string> submits;
    int starts = 0;
};

// The limit is inclusive, and a word is measured with the space after it. In "ab cd ef", "ab "
// plus "cd " makes 60 and breaks, whereas "cd " plus "ef" makes exactly 50 and fits.
TEST_F(QVTextBoxTest, WrapsWordByWord) {
    // Ten units per byte, lines at most 50 wide.
    auto measure = [](const std::string& s) { return 10.0 * double(s.size()); };
    struct Case {
        std::string text;
        Lines expected;
    };
    const Case cases[] = {
        {"ab cd ef", {"ab ", "cd ef"}},
        {"one\n\ntwo", {"one", "two"}},                     // no empty line between them
        {"ab abcdefghij cd", {"ab ", "abcdefghij ", "cd"}}, // a long word stands alone
        {"ab - cd", {"ab - ", "cd"}},                       // the hyphen goes with the word before
        {"ab-cd-ef", {"ab-cd-ef"}},                         // a hyphen inside a word does not split it
        {"   ab", {"ab"}},                                  // leading whitespace goes
        {"ab\n   \ncd", {"ab", "", "cd"}},                  // a line of whitespace is emitted empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QVTextBox::wrapLines(c.text, 50, measure), c.expected);
    }
}

TEST_F(QVTextBoxTest, TheTextAreaShowsTheLinesTopToBottom) {
    make(Table::of({{"text", "first\nsecond"}, {"size", 10}}));
    auto lines = box->lineObjects();
    ASSERT_EQ(lines.size(), 2u);
    auto first = std::dynamic_pointer_cast<engine::Text>(lines[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "first");
    // The first line starts 7 above the box's y, at 233, and the second starts exactly where the
    // first one ends.
    EXPECT_NEAR(lines[0]->contentBounds().yMin, 240 - 7, 1e-6);
    EXPECT_NEAR(lines[1]->contentBounds().yMin, lines[0]->contentBounds().yMax, 1e-6);
    EXPECT_TRUE(box->touchArea()->touchableWhileHidden());
}

TEST_F(QVTextBoxTest, ReturnEndsTheInputOnceAndTheNextTapOpensANewOne) {
    make();
    touch(160, 240);
    EXPECT_EQ(starts, 1);
    ASSERT_TRUE(box->nativeTextField());
    EXPECT_EQ(box->nativeTextField()->kind(), engine::TextInput::Kind::Box);
    box->nativeTextField()->typeText("soup");
    // The line feed acts as the end signal and is not kept: both the submitted text and the box's
    // own text are plain "soup".
    box->nativeTextField()->submit(); // Return types a line feed into a box
    EXPECT_EQ(submits, Lines{"soup"});
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(box->nativeTextField());
    EXPECT_EQ(box->text(), "soup");
    touch(160, 240);
    ASSERT_TRUE(box->nativeTextField());
    // The new native input is filled from the box's stored text, so editing carries on where it
    // stopped.
    EXPECT_EQ(box->nativeTextField()->text(), "soup");
}

TEST_F(QVTextBoxTest, ATapAnywhereWhileEditingSubmitsTheCurrentText) {
    make();
    touch(160, 240);
    box->nativeTextField()->typeText("pie");
    // The tap lands far from the box, so the box must be catching touches for the whole screen
    // while it is being edited.
    touch(5, 5);
    EXPECT_EQ(submits, Lines{"pie"});
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(box->textArea()->isVisible());
    // The touch focus must be given up as well, or later touches would keep going to the box.
    EXPECT_FALSE(runtime->focusOf(0));
    // Losing the keyboard focus alone does not end the input of a box.
    touch(160, 240);
    engine::TextInputFocus::shared().moveTo(nullptr);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(submits.size(), 1u);
}

TEST_F(QVTextBoxTest, MaxLengthKeepsTheFirstBytesOfAPaste) {
    std::vector<std::string> edits;
    make(Table::of({{"maxLength", 5}, {"callback", Value([&](const Args& a) {
                                           edits.push_back(a.at(0).asString());
                                           return Args{};
                                       })}}));
    touch(160, 240);
    box->nativeTextField()->typeText("abcdefgh");
    // The limit counts bytes, so 8 typed bytes are cut to 5. The native input is corrected too,
    // and the callback runs once, with the text already cut.
    EXPECT_EQ(box->nativeTextField()->text(), "abcde");
    EXPECT_EQ(box->text(), "abcde");
    EXPECT_EQ(edits, Lines{"abcde"});
    // Never inside a character.
    box->nativeTextField()->setText("abcd");
    // The character takes two bytes, making 6 in all. Cutting at 5 would split it, so it is
    // dropped whole and 4 bytes remain.
    box->nativeTextField()->typeText("\xC3\xA9");
    EXPECT_EQ(box->text(), "abcd");
}

TEST_F(QVTextBoxTest, PasswordsUseASecureFieldAndShowStars) {
    make(Table::of({{"isPasswordField", true}, {"text", "k\xC3\xA9y"}}));
    auto line = std::dynamic_pointer_cast<engine::Text>(box->lineObjects().at(0));
    ASSERT_TRUE(line);
    // Stars are counted per character: the text has 4 bytes but 3 characters. The submit below
    // still delivers the real text.
    EXPECT_EQ(line->text(), "***");
    touch(160, 240);
    ASSERT_TRUE(box->nativeTextField());
    EXPECT_EQ(box->nativeTextField()->kind(), engine::TextInput::Kind::Field);
    EXPECT_EQ(box->nativeTextField()->get("isSecure"), Value(true));
    box->nativeTextField()->submit();
    EXPECT_EQ(submits, Lines{"k\xC3\xA9y"});
}

TEST_F(QVTextBoxTest, RemoveTakesEverythingAwayWithoutSubmitting) {
    make();
    touch(160, 240);
    // Removal in the middle of an edit must release both touch and keyboard focus. `TearDown`
    // calls `remove` again on the same box, so a second call has to be harmless.
    box->remove();
    EXPECT_TRUE(submits.empty());
    EXPECT_FALSE(box->textArea()->parent());
    EXPECT_FALSE(box->touchArea()->parent());
    EXPECT_FALSE(runtime->focusOf(0));
    EXPECT_FALSE(engine::TextInputFocus::shared().focused());
}

} // namespace
