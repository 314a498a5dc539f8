#include "engine/services/TextInput.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        focus().setKeyboardHooks([this] { ++starts; }, [this] { ++stops; });
    }
    void TearDown() override {
        focus().setKeyboardFocus(nullptr);
        focus().setKeyboardHooks(nullptr, nullptr);
    }
    static TextInputFocus& focus() { return TextInputFocus::shared(); }

    TextInputPtr field(const std::string& text = "") {
        auto f = TextInput::newTextField(160, 240, 200, 30);
        f->setText(text);
        f->addEventListener("userInput", Value([this](const Args& args) -> Args {
                                events.push_back(args.at(0).asTable());
                                return {};
                            }));
        return f;
    }
    std::string phase(std::size_t i) const { return events.at(i)->get("phase").asString(); }

    std::vector<TablePtr> events;
    int starts = 0, stops = 0;
};

TEST_F(TextInputTest, TypedTextAndBackspaceGiveEditingEvents) {
    auto f = field("ab");
    EXPECT_FALSE(focus().handleText("x")) << "no focus, no text";
    focus().setKeyboardFocus(f);
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(phase(0), "began");
    EXPECT_EQ(events[0]->get("target"), Value(f));

    EXPECT_TRUE(focus().handleText("cé"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(phase(1), "editing");
    EXPECT_EQ(events[1]->get("newCharacters"), Value("cé"));
    EXPECT_EQ(events[1]->get("oldText"), Value("ab"));
    EXPECT_EQ(events[1]->get("startPosition"), Value(3));
    EXPECT_EQ(events[1]->get("text"), Value("abcé"));

    EXPECT_TRUE(focus().handleKey("deleteBack", "down"));
    EXPECT_TRUE(focus().handleKey("deleteBack", "up")) << "the key is the field's, but only down edits";
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2]->get("newCharacters"), Value(""));
    EXPECT_EQ(events[2]->get("oldText"), Value("abcé"));
    EXPECT_EQ(events[2]->get("text"), Value("abc")) << "a two-byte character goes as one";
    EXPECT_EQ(events[2]->get("startPosition"), Value(4));
    EXPECT_EQ(f->get("text"), Value("abc"));

    EXPECT_TRUE(focus().handleKey("enter", "down"));
    EXPECT_EQ(phase(3), "submitted");
    EXPECT_EQ(events[3]->get("text"), Value("abc"));
    EXPECT_FALSE(focus().handleKey("back", "down")) << "other keys go on to the game";

    focus().setKeyboardFocus(nullptr);
    EXPECT_EQ(phase(4), "ended");
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(focus().focused());
}

TEST_F(TextInputTest, BackspaceOnEmptyTextDoesNothing) {
    auto f = field();
    focus().setKeyboardFocus(f);
    focus().handleKey("deleteBack", "down");
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TextInputTest, MovingTheFocusEndsTheOldInput) {
    auto a = field("a");
    auto b = field("b");
    focus().setKeyboardFocus(a);
    focus().setKeyboardFocus(b);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(phase(1), "ended");
    EXPECT_EQ(events[1]->get("target"), Value(a));
    EXPECT_EQ(phase(2), "began");
    EXPECT_EQ(events[2]->get("target"), Value(b));
    focus().handleText("c");
    EXPECT_EQ(a->text(), "a");
    EXPECT_EQ(b->text(), "bc");
}

TEST_F(TextInputTest, SecureNotEditableAndRemovedFields) {
    auto f = field();
    f->set("isSecure", true);
    focus().setKeyboardFocus(f);
    focus().type("pä");
    EXPECT_EQ(f->text(), "pä");
    EXPECT_EQ(f->get("displayText"), Value("**"));

    f->set("isEditable", false);
    focus().handleText("x");
    EXPECT_EQ(f->text(), "pä");

    f->removeSelf();
    EXPECT_FALSE(focus().focused());
    EXPECT_FALSE(focus().handleText("x"));
}

TEST_F(TextInputTest, BoxTakesReturnAsALineFeedAndTypeMapsIt) {
    auto box = TextInput::newTextBox(0, 0, 200, 100);
    std::vector<std::string> phases;
    box->addEventListener("userInput", Value([&](const Args& args) -> Args {
                              phases.push_back(args.at(0).asTable()->get("phase").asString());
                              return {};
                          }));
    focus().setKeyboardFocus(box);
    EXPECT_TRUE(focus().type("one\ntwo"));
    EXPECT_EQ(box->text(), "one\ntwo");
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "editing", "editing", "editing"}));

    auto f = field();
    focus().setKeyboardFocus(f);
    focus().type("hi\n");
    EXPECT_EQ(f->text(), "hi");
    EXPECT_EQ(phase(events.size() - 1), "submitted");
}

TEST_F(TextInputTest, RuntimeListenersForwardTextAndKeys) {
    auto f = field();
    focus().setKeyboardFocus(f);
    EXPECT_EQ(focus().textInputListener(), focus().textInputListener()) << "one value, so it can be removed";
    focus().textInputListener().call({makeEvent("textInput", {{"text", "ok"}})});
    Value used =
        focus().keyListener().call1({makeEvent("key", {{"keyName", "deleteBack"}, {"phase", "down"}})});
    EXPECT_EQ(used, Value(true));
    EXPECT_EQ(f->text(), "o");
    Value other = focus().keyListener().call1({makeEvent("key", {{"keyName", "back"}, {"phase", "up"}})});
    EXPECT_TRUE(other.isNil());
}

TEST_F(TextInputTest, PropertiesByName) {
    auto f = field();
    for (const char* key : {"inputType", "align"})
        EXPECT_TRUE(f->set(key, "number")) << key;
    EXPECT_TRUE(f->set("size", 18));
    EXPECT_TRUE(f->set("hasBackground", false));
    EXPECT_TRUE(f->set("font", "DejaVuSans"));
    f->setTextColor(1, 0.5, 0);
    EXPECT_EQ(f->get("inputType"), Value("number"));
    EXPECT_EQ(f->get("size"), Value(18));
    EXPECT_EQ(f->get("hasBackground"), Value(false));
    EXPECT_EQ(f->get("font"), Value("DejaVuSans"));
    EXPECT_EQ(f->get("textColor").asTable()->get(2), Value(0.5));
    EXPECT_FALSE(f->set("nonsense", 1));
}

} // namespace
} // namespace engine

// --- The drawing on the stage --------------------------------------------------------------------

#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"

namespace engine {
namespace {

TEST_F(TextInputTest, DrawnOnTheStageAndFocusedByATouch) {
    Runtime runtime;
    auto f = field();
    f->set("isSecure", true);
    ASSERT_TRUE(f->view());
    EXPECT_EQ(f->view()->parent().get(), &runtime.stage());

    runtime.injectTouch("began", 160, 240);
    EXPECT_EQ(focus().focused(), f) << "a touch on the field gives it the keyboard";
    focus().handleText("pw");
    EXPECT_EQ(f->text(), "pw");
    auto shown = [&]() -> std::string {
        for (const auto& child : f->view()->children()) {
            if (auto text = std::dynamic_pointer_cast<Text>(child)) return text->text();
        }
        return "";
    };
    EXPECT_EQ(shown(), "**") << "a secure field shows no letters";

    f->removeSelf();
    EXPECT_FALSE(f->view());
    EXPECT_EQ(runtime.stage().numChildren(), 0);
}

} // namespace
} // namespace engine
