/*
 * Drives one text field through the engine as a player would: an injected touch opens the native
 * input, typed text reaches the field and its edit callback, and another touch, Return or the back
 * key ends the input with a submit. The fixture writes both callbacks into lists, so a test
 * compares what the owner of the field hears with what the field, its native input and its drawn
 * text area show. Input focus, back key listeners and device settings are shared by the whole
 * process, so they are put back after use.
 */
#include "qvlibrary/QVTextField/QVTextField.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/TextInput.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVDevices.hpp"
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
using qv::QVTextField;

// Holds one runtime and one field per test; the callbacks that make() installs capture this
// fixture, so the field must be gone before the fixture is.
class QVTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<engine::Runtime>();
        qv::QVBackKeyListeners::resetShared();
    }
    void TearDown() override {
        // The focus is shared state that outlives the test, so it is taken away while the field
        // and the runtime still exist; then the field goes before the runtime whose stage it was
        // placed on.
        engine::TextInputFocus::shared().moveTo(nullptr);
        field.reset();
        qv::QVBackKeyListeners::resetShared();
        runtime.reset();
    }

    /// A started field at the screen's centre that records its callbacks.
    std::shared_ptr<QVTextField> make(TablePtr params = nullptr) {
        // The caller's table is completed in place, so a test passes just its extra settings; the
        // keys set below replace the same keys in that table.
        if (!params) params = Table::make();
        params->set("x", 160);
        params->set("y", 240);
        params->set("width", 200);
        params->set("group", Value(std::static_pointer_cast<engine::Group>(runtime->stagePtr())));
        // The edited text is the first argument here, while the submit callback below carries it
        // as the second.
        params->set("callback", Value([this](const Args& a) {
                        edits.push_back(a.at(0).asString());
                        return Args{};
                    }));
        params->set("onSubmitCallback", Value([this](const Args& a) {
                        submits.push_back(a.at(1).asString());
                        return Args{};
                    }));
        field = QVTextField::new_(params);
        field->gameObject_start();
        return field;
    }
    void touch(double x, double y) { testsupport::touchAt(*runtime, x, y); }
    void type(const std::string& text) {
        // A fatal check in a helper returns from the helper alone; the test that called it goes
        // on.
        ASSERT_TRUE(field->nativeTextField());
        field->nativeTextField()->typeText(text);
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<QVTextField> field;
    std::vector<std::string> edits, submits;
};

// Four bytes arrive in one insertion against a limit of three, and the native input, the field and
// the callback must all agree on "abc".
TEST_F(QVTextFieldTest, MaxLengthKeepsTheFirstBytesAndCallsCallbackWithThem) {
    make(Table::of({{"maxLength", 3}}));
    touch(160, 240);
    ASSERT_TRUE(field->isEditing());
    ASSERT_TRUE(field->nativeTextField());
    type("abcd");
    EXPECT_EQ(field->nativeTextField()->text(), "abc");
    EXPECT_EQ(field->text(), "abc");
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.back(), "abc");
}

TEST_F(QVTextFieldTest, MaxLengthNeverSplitsACharacter) {
    // "é" is two bytes: at the limit it is left out whole.
    make(Table::of({{"maxLength", 3}}));
    touch(160, 240);
    type("ab");
    // Two bytes are in use, and this character would make four against a limit of three; half of
    // it would fit, but the text stays "ab".
    type("\xC3\xA9");
    EXPECT_EQ(field->nativeTextField()->text(), "ab");
    EXPECT_EQ(edits.back(), "ab");

    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // The limit counts bytes. In the first case 1 + 2 bytes fit in 4 and the next two-byte
    // character would need 5, so the result is 3 bytes long. A three-byte character under a limit
    // of 2 leaves nothing. "ab\xC3" ends in an incomplete character but is within its limit of 3,
    // so it comes back unchanged.
    for (const Case& c : {Case{"a\xC3\xA9\xC3\xA9", 4, "a\xC3\xA9"}, Case{"a\xC3\xA9", 3, "a\xC3\xA9"},
                          Case{"\xE2\x82\xAC"
                               "x",
                               2, ""},
                          Case{"abc", 5, "abc"}, Case{"ab\xC3", 3, "ab\xC3"},
                          Case{"\xF0\x9F\x8D\xB3!", 4, "\xF0\x9F\x8D\xB3"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QVTextField::cutToWholeCharacters(c.text, c.max), c.expected);
    }
}

TEST_F(QVTextFieldTest, ATouchAnywhereWhileEditingSubmitsOnce) {
    make();
    touch(160, 240);
    type("pie");
    ASSERT_TRUE(field->isEditing());
    touch(10, 10); // far from the field
    EXPECT_EQ(submits, std::vector<std::string>{"pie"});
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->nativeTextField());
    EXPECT_TRUE(field->textArea()->isVisible());
    EXPECT_FALSE(engine::TextInputFocus::shared().focused());
    // No input is open any more, so a second touch outside must not submit again.
    touch(10, 10);
    EXPECT_EQ(submits.size(), 1u);
    // The next touch on the field opens a new input with the text.
    touch(160, 240);
    ASSERT_TRUE(field->nativeTextField());
    EXPECT_EQ(field->nativeTextField()->text(), "pie");
}

TEST_F(QVTextFieldTest, ReturnAndTheBackKeyEndTheInputLikeASubmit) {
    make();
    touch(160, 240);
    type("jam");
    field->nativeTextField()->submit();
    EXPECT_EQ(submits, std::vector<std::string>{"jam"});
    EXPECT_FALSE(field->isEditing());

    // Reopening starts with the text "jam" already in place, so the back key submits it a second
    // time without any typing.
    touch(160, 240);
    ASSERT_TRUE(field->nativeTextField());
    testsupport::pressBackKey(*runtime);
    EXPECT_EQ(submits, (std::vector<std::string>{"jam", "jam"}));
    EXPECT_FALSE(field->nativeTextField());
    EXPECT_FALSE(field->isEditing());
}

TEST_F(QVTextFieldTest, APastedLineFeedEndsTheInputAndKeepsThePreviousEdit) {
    make();
    touch(160, 240);
    type("ab");
    // The inserted piece is dropped as a whole: neither "c" nor "d" is kept, and the line feed
    // counts as Return, submitting the "ab" from before.
    type("c\nd");
    EXPECT_EQ(submits, std::vector<std::string>{"ab"});
    EXPECT_EQ(field->text(), "ab");
    EXPECT_FALSE(field->isEditing());
}

TEST_F(QVTextFieldTest, TrimWhitespaceCollapsesAsTypedAndTrimsAfterSubmit) {
    make(Table::of({{"trimWhitespace", true}}));
    touch(160, 240);
    // Leading spaces go and inner runs shrink to one while typing, but one trailing space stays,
    // as another word may follow. The submit callback still receives "a b "; the field's own text
    // loses the last space after that.
    type("  a  b ");
    EXPECT_EQ(field->nativeTextField()->text(), "a b ");
    EXPECT_EQ(edits.back(), "a b ");
    field->nativeTextField()->submit();
    EXPECT_EQ(submits, std::vector<std::string>{"a b "});
    EXPECT_EQ(field->text(), "a b");
}

TEST_F(QVTextFieldTest, PasswordFieldsShowOneStarPerCharacter) {
    make(Table::of({{"isPasswordField", true}, {"text", "a\xC3\xA9"}}));
    // Children count from 1, and the second child of the text area is the drawn text. "a\xC3\xA9"
    // is three bytes but two characters, so two stars are expected.
    auto text = std::dynamic_pointer_cast<engine::Text>(field->textArea()->child(2));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "**");
    touch(160, 240);
    ASSERT_TRUE(field->nativeTextField());
    EXPECT_EQ(field->nativeTextField()->get("isSecure"), Value(true));
    EXPECT_EQ(QVTextField::maskedText("\xC3\xA9\xE2\x82\xAC"
                                      "x"),
              "***");
}

// Editing and having a native input are separate states: the start callback's true leaves the
// field editing with no native input, until its owner calls addEditableTextField().
TEST_F(QVTextFieldTest, AnOnStartCallbackAnsweringTrueKeepsTheNativeFieldClosed) {
    int starts = 0;
    make(Table::of({{"onStartCallback", Value([&](const Args&) {
                         ++starts;
                         return Args{true};
                     })}}));
    touch(160, 240);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(field->isEditing());
    EXPECT_FALSE(field->nativeTextField());
    // Ending does nothing while the native field is not open; the field keeps the focus.
    touch(10, 10);
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(submits.empty());
    EXPECT_EQ(runtime->focusOf(0), field->touchArea());
    // Its owner opens the field later; the input then ends normally.
    field->addEditableTextField();
    type("x");
    touch(10, 10);
    EXPECT_EQ(submits, std::vector<std::string>{"x"});
}

// Stopping is not a submit: the typed "x" reaches no submit callback, and the focus, the native
// input and the hidden touch area's ability to take touches are all given up.
TEST_F(QVTextFieldTest, StoppingRemovesTheNativeFieldWithoutSubmitting) {
    make();
    EXPECT_TRUE(field->touchArea()->touchableWhileHidden());
    touch(160, 240);
    type("x");
    field->gameObject_stop();
    EXPECT_FALSE(field->nativeTextField());
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(submits.empty());
    EXPECT_FALSE(field->textArea()->isVisible());
    EXPECT_FALSE(field->touchArea()->touchableWhileHidden());
    EXPECT_FALSE(runtime->focusOf(0));
    EXPECT_FALSE(engine::TextInputFocus::shared().focused());
    // A stopped field takes no touch.
    touch(160, 240);
    EXPECT_FALSE(field->isEditing());
}

TEST_F(QVTextFieldTest, SetTextRebuildsTheTextAreaAtTheTopCentre) {
    make(Table::of({{"size", 20}, {"yOffset", 4}}));
    field->setText("soup");
    auto text = std::dynamic_pointer_cast<engine::Text>(field->textArea()->child(2));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "soup");
    // Up by half the font size and 3 more, then down by yOffset: -10 - 3 + 4 = -9.
    EXPECT_DOUBLE_EQ(field->textArea()->y(), -20 * 0.5 - 3 + 4);
    EXPECT_EQ(field->textField->get("text"), Value("soup"));
}

TEST_F(QVTextFieldTest, OnWindowsPhoneTouchesDoNothingAndOnlyItsOwnerStartsEditing) {
    // The settings belong to the process, so they are saved here and restored at the end;
    // QVDevices is reloaded after each change to pick up the platform in force.
    const auto saved = engine::device::settings();
    engine::device::DeviceSettings settings = saved;
    settings.setPlatform("winphone");
    engine::device::configure(settings);
    qv::QVDevices::reload();
    make();
    touch(160, 240);
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->nativeTextField());
    field->addEditableTextField();
    ASSERT_TRUE(field->nativeTextField());
    type("tea");
    field->nativeTextField()->submit();
    EXPECT_EQ(submits, std::vector<std::string>{"tea"});
    engine::device::configure(saved);
    qv::QVDevices::reload();
}

} // namespace
