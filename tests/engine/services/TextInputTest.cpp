/*
 * Checks text fields and boxes together with the shared focus object that passes them typed text
 * and keys, and follows the "userInput" events they send in return. One focus object serves the
 * whole program, so each test has to leave it without a field and without hooks. The later tests
 * add a Runtime, whose stage shows the field, to check touches, and a headless renderer to look
 * for the caret in the pixels. Caret positions count whole characters, not bytes.
 */
#include "engine/services/TextInput.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hooks count how often the keyboard is asked to start and to stop. They capture this
        // and so must not outlast the fixture.
        focus().setKeyboardHooks([this] { ++starts; }, [this] { ++stops; });
    }
    void TearDown() override {
        // The focus is dropped first, while the hooks and the events list that the field's
        // listener writes to still exist. Left focused, the field would stay in the shared object
        // with a listener pointing at a destroyed fixture.
        focus().moveTo(nullptr);
        focus().setKeyboardHooks(nullptr, nullptr);
    }
    static TextInputFocus& focus() { return TextInputFocus::shared(); }

    // Makes a field whose events are collected in events. The position is its centre: 200 by 30
    // around (160, 240) covers x from 60 to 260 and y from 225 to 255, which the touch tests rely
    // on.
    TextInputPtr field(const std::string& text = "") {
        auto f = TextInput::newTextField(160, 240, 200, 30);
        f->setText(text);
        f->addEventListener("userInput", Value([this](const Args& args) -> Args {
                                events.push_back(args.at(0).asTable());
                                return {};
                            }));
        return f;
    }
    // at() throws for a missing event instead of reading past the end.
    std::string phase(std::size_t i) const { return events.at(i)->get("phase").asString(); }

    std::vector<TablePtr> events;
    int starts = 0, stops = 0;
};

TEST_F(TextInputTest, TypedTextAndBackspaceGiveEditingEvents) {
    auto f = field("ab");
    EXPECT_FALSE(focus().handleText("x")) << "no focus, no text";
    focus().moveTo(f);
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(phase(0), "began");
    EXPECT_EQ(events[0]->get("target"), Value(f));

    EXPECT_TRUE(focus().handleText("cé"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(phase(1), "editing");
    EXPECT_EQ(events[1]->get("newCharacters"), Value("cé"));
    EXPECT_EQ(events[1]->get("oldText"), Value("ab"));
    // startPosition counts characters from 1: the new text goes in after "ab", so it begins at
    // character 3. "cé" is two characters in three bytes.
    EXPECT_EQ(events[1]->get("startPosition"), Value(3));
    EXPECT_EQ(events[1]->get("text"), Value("abcé"));

    EXPECT_TRUE(focus().handleKey("deleteBack", "down"));
    EXPECT_TRUE(focus().handleKey("deleteBack", "up")) << "the key is the field's, but only down edits";
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2]->get("newCharacters"), Value(""));
    EXPECT_EQ(events[2]->get("oldText"), Value("abcé"));
    EXPECT_EQ(events[2]->get("text"), Value("abc")) << "a two-byte character goes as one";
    // The removed "é" was the fourth character, so the deletion is placed at 4.
    EXPECT_EQ(events[2]->get("startPosition"), Value(4));
    EXPECT_EQ(f->get("text"), Value("abc"));

    EXPECT_TRUE(focus().handleKey("enter", "down"));
    EXPECT_EQ(phase(3), "submitted");
    EXPECT_EQ(events[3]->get("text"), Value("abc"));
    EXPECT_FALSE(focus().handleKey("back", "down")) << "other keys go on to the game";

    focus().moveTo(nullptr);
    EXPECT_EQ(phase(4), "ended");
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(focus().focused());
}

TEST_F(TextInputTest, BackspaceOnEmptyTextDoesNothing) {
    auto f = field();
    focus().moveTo(f);
    focus().handleKey("deleteBack", "down");
    // The one event is "began"; a Backspace with nothing to remove sends no "editing".
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TextInputTest, MovingTheFocusEndsTheOldInput) {
    auto a = field("a");
    auto b = field("b");
    focus().moveTo(a);
    focus().moveTo(b);
    // The three events are a's "began", a's "ended" and b's "began": the old field is closed
    // before the new one opens.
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
    focus().moveTo(f);
    focus().type("pä");
    EXPECT_EQ(f->text(), "pä");
    // One star stands for each character, not each byte: "pä" takes three bytes but shows two
    // stars.
    EXPECT_EQ(f->get("displayText"), Value("**"));

    // Editability can change while the field has the focus; typed text then leaves it unchanged.
    f->set("isEditable", false);
    focus().handleText("x");
    EXPECT_EQ(f->text(), "pä");

    // Removing a focused field also gives up the focus, so later text finds no taker.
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
    focus().moveTo(box);
    EXPECT_TRUE(focus().type("one\ntwo"));
    EXPECT_EQ(box->text(), "one\ntwo");
    // After "began" come three edits for one call to type: "one", the line feed and "two".
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "editing", "editing", "editing"}));

    auto f = field();
    focus().moveTo(f);
    // In a one-line field the line feed acts as Enter: it submits and is not added to the text.
    focus().type("hi\n");
    EXPECT_EQ(f->text(), "hi");
    EXPECT_EQ(phase(events.size() - 1), "submitted");
}

TEST_F(TextInputTest, RuntimeListenersForwardTextAndKeys) {
    auto f = field();
    focus().moveTo(f);
    EXPECT_EQ(focus().textInputListener(), focus().textInputListener()) << "one value, so it can be removed";
    focus().textInputListener().call({makeEvent("textInput", {{"text", "ok"}})});
    // The key listener answers true for a key the field used and nil for one it leaves to others.
    Value used =
        focus().keyListener().call1({makeEvent("key", {{"keyName", "deleteBack"}, {"phase", "down"}})});
    EXPECT_EQ(used, Value(true));
    EXPECT_EQ(f->text(), "o");
    Value other = focus().keyListener().call1({makeEvent("key", {{"keyName", "back"}, {"phase", "up"}})});
    EXPECT_TRUE(other.isNil());
}

// Edits at the caret in a text of one-, two- and three-byte characters. A step is a key name, or
// "=TEXT" for typed text; the last step's edit is checked (startPosition 0: it makes no event).
TEST_F(TextInputTest, EditsGoInAndOutAtTheCaretOnWholeCharacters) {
    // startPosition counts from 1, while caret is the number of characters before the caret. Two
    // steps left from 4 put the caret at 2, so typing "é!" there starts at 3 and ends with the
    // caret at 4.
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        std::string text;
        int startPosition;
        int caret;
    };
    // Four characters in seven bytes, so counting bytes anywhere would give wrong positions.
    const std::string start = "añb€";
    const std::vector<Case> cases{
        {"typing at the end", {"=x"}, "añb€x", 5, 5},
        {"typing at the start", {"home", "=x"}, "xañb€", 1, 1},
        {"typing in the middle", {"left", "left", "=é!"}, "añé!b€", 3, 4},
        {"typing after End", {"home", "right", "end", "=x"}, "añb€x", 5, 5},
        {"Backspace at the end", {"deleteBack"}, "añb", 4, 3},
        {"Backspace at the start", {"home", "deleteBack"}, "añb€", 0, 0},
        {"Backspace after the two-byte character", {"home", "right", "right", "deleteBack"}, "ab€", 2, 1},
        {"Delete at the start", {"home", "deleteForward"}, "ñb€", 1, 0},
        {"Delete at the end", {"deleteForward"}, "añb€", 0, 4},
        {"Delete before the three-byte character", {"left", "deleteForward"}, "añb", 4, 3},
        {"Left stops at the start", {"home", "left", "left", "=z"}, "zañb€", 1, 1},
        {"Right stops at the end", {"right", "right", "=z"}, "añb€z", 5, 5},
    };
    for (const auto& c : cases) {
        events.clear();
        auto f = field(start);
        focus().moveTo(f);
        for (const std::string& step : c.steps) {
            if (step.front() == '=')
                EXPECT_TRUE(focus().handleText(step.substr(1))) << c.what;
            else
                EXPECT_TRUE(focus().handleKey(step, "down") && focus().handleKey(step, "up"))
                    << c.what << ": the field takes " << step;
        }
        EXPECT_EQ(f->text(), c.text) << c.what;
        EXPECT_EQ(f->caretPosition(), std::size_t(c.caret)) << c.what;
        EXPECT_EQ(f->get("caretPosition"), Value(c.caret)) << c.what;
        // Counts edits only, because the list also holds "began" and sometimes an "ended" from the
        // case before.
        const std::size_t edits = std::count_if(events.begin(), events.end(), [](const TablePtr& e) {
            return e->get("phase") == Value("editing");
        });
        if (c.startPosition == 0) {
            EXPECT_EQ(edits, 0u) << c.what;
            // Skips the moveTo(nullptr) below, so this field keeps the focus into the next case.
            // Its "ended" then lands in the freshly cleared list, ahead of the new "began".
            continue;
        }
        // Must be checked before the focus is dropped, since that would put "ended" last.
        ASSERT_EQ(phase(events.size() - 1), "editing") << c.what;
        const TablePtr& last = events.back();
        EXPECT_EQ(last->get("text"), Value(c.text)) << c.what;
        EXPECT_EQ(last->get("startPosition"), Value(c.startPosition)) << c.what;
        EXPECT_EQ(last->get("caretPosition"), Value(c.caret)) << c.what;
        focus().moveTo(nullptr);
    }
    EXPECT_FALSE(focus().handleKey("left", "down")) << "without a focused field the arrows are the game's";
}

TEST_F(TextInputTest, TheCaretStartsAtTheEndAndKeepsItsPlaceThroughNewText) {
    auto f = field("päte");
    focus().moveTo(f);
    EXPECT_EQ(f->caretPosition(), 4u) << "a field that gets the focus has its caret at the end";
    f->setCaretPosition(2);
    f->setText("pâté");
    // New text of the same length leaves the caret at 2. Only a text too short for it, such as
    // "p", pulls it back, and a set value of 99 is cut to the end in the same way.
    EXPECT_EQ(f->caretPosition(), 2u);
    f->setText("p");
    EXPECT_EQ(f->caretPosition(), 1u) << "a shorter text puts it at the end";
    EXPECT_TRUE(f->set("caretPosition", 99));
    EXPECT_EQ(f->caretPosition(), 1u);
    f->setText("pie");
    // set returns true because the property exists, even though the value is no number and is
    // ignored.
    EXPECT_TRUE(f->set("caretPosition", "nonsense"));
    EXPECT_EQ(f->caretPosition(), 1u) << "no count, no move";
    EXPECT_TRUE(f->set("caretPosition", 0));
    focus().handleText("a");
    EXPECT_EQ(f->text(), "apie");

    // Bytes that are no valid UTF-8 still move and delete as whole pieces.
    f->setText(std::string("\x80\xC3") + "x");
    // The first byte is a continuation without a lead and the second a lead without a
    // continuation; each counts as one character. Position 1 lies between them, so Backspace
    // removes the first and Delete the second.
    f->set("caretPosition", 1);
    focus().handleKey("deleteBack", "down");
    EXPECT_EQ(f->text(), std::string("\xC3") + "x");
    focus().handleKey("deleteForward", "down");
    EXPECT_EQ(f->text(), "x");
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
    // Colour tables count from 1, so index 2 is the green part that was set to 0.5.
    EXPECT_EQ(f->get("textColor").asTable()->get(2), Value(0.5));
    EXPECT_FALSE(f->set("nonsense", 1));
}

} // namespace
} // namespace engine

// --- The drawing on the stage --------------------------------------------------------------------

#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "tests/support/RuntimeDriving.hpp"

namespace engine {
namespace {

TEST_F(TextInputTest, DrawnOnTheStageAndFocusedByATouch) {
    // Has to exist before the field is made: the field is never handed a stage, yet its view is
    // expected on this one.
    Runtime runtime;
    auto f = field();
    f->set("isSecure", true);
    ASSERT_TRUE(f->view());
    EXPECT_EQ(f->view()->parent().get(), &runtime.stage());

    runtime.injectTouch("began", 160, 240);
    EXPECT_EQ(focus().focused(), f) << "a touch on the field gives it the keyboard";
    focus().handleText("pw");
    EXPECT_EQ(f->text(), "pw");
    // Reads what is really drawn: the first Text among the view's children, or an empty string if
    // there is none.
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

// Where each caret position of a field's text lies on the screen.
std::vector<double> caretXs(TextInput& input) {
    std::vector<double> xs;
    const std::size_t keep = input.caretPosition();
    // The byte length is just an upper bound, as the text may have fewer characters. For "añb€" it
    // allows positions 0 to 7, but 5 is cut back to 4 and ends the loop, leaving five places.
    for (std::size_t i = 0; i <= input.get("displayText").asString().size(); ++i) {
        input.setCaretPosition(i);
        if (input.caretPosition() != i) break;
        xs.push_back(input.caretPlace().x);
    }
    // Measuring moves the caret, so the caller's position is put back.
    input.setCaretPosition(keep);
    return xs;
}

TEST_F(TextInputTest, ATouchPutsTheCaretAtTheNearestCharacterBoundary) {
    Runtime runtime;
    auto tap = [&](double x, double y) { testsupport::touchAt(runtime, x, y); };
    auto f = field("añb€");
    // Two units inside the field's left edge at 60, so the touch hits the field but lies left of
    // its text.
    tap(62, 240);
    EXPECT_EQ(focus().focused(), f);
    EXPECT_EQ(f->caretPosition(), 0u) << "left of the text: before its first character";

    auto text = [&]() -> TextPtr {
        for (const auto& child : f->view()->children())
            if (auto t = std::dynamic_pointer_cast<Text>(child)) return t;
        return nullptr;
    };
    const std::vector<double> xs = caretXs(*f);
    ASSERT_EQ(xs.size(), 5u);
    ASSERT_TRUE(text());
    EXPECT_NEAR(xs.front(), text()->contentBounds().xMin, 0.5) << "the caret stands at the text's start";
    EXPECT_NEAR(xs.back(), text()->contentBounds().xMax, 0.5) << "and after its last character";
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        ASSERT_LT(xs[i], xs[i + 1]);
        // A touch 30 percent of the way across a character belongs to the boundary on its left,
        // one at 70 percent to the boundary on its right.
        for (auto [share, expected] : {std::pair{0.3, i}, std::pair{0.7, i + 1}}) {
            const double x = xs[i] + share * (xs[i + 1] - xs[i]);
            tap(x, 245);
            EXPECT_EQ(f->caretPosition(), expected) << "a touch at " << x;
        }
    }
    tap(255, 240);
    EXPECT_EQ(f->caretPosition(), 4u) << "right of the text: after its last character";

    // A box: the line under the touch, then the nearest boundary on it.
    auto box = TextInput::newTextBox(160, 100, 200, 100);
    box->set("size", 14);
    box->setText("one\ntwo three");
    // The box reaches from y 50 to 150, so 140 is inside it but under both lines. The last line is
    // taken, and it starts after the four characters of "one" and its line feed.
    tap(62, 140);
    EXPECT_EQ(focus().focused(), box);
    EXPECT_EQ(box->caretPosition(), 4u) << "below the last line: on it";
    box->setCaretPosition(4);
    const TextInput::CaretPlace secondLine = box->caretPlace();
    // A caret place's y is the middle of its line: box top 50, an inset of 4, one full line and
    // half of the second.
    EXPECT_NEAR(secondLine.y, 50 + 4 + 1.5 * secondLine.height, 0.01);
    tap(250, secondLine.y);
    EXPECT_EQ(box->caretPosition(), 13u) << "the end of the second line";
    tap(250, 54 + 0.5 * secondLine.height);
    EXPECT_EQ(box->caretPosition(), 3u) << "the end of the first line";
    tap(62, secondLine.y);
    EXPECT_EQ(box->caretPosition(), 4u) << "the start of the second line";

    // A secure field places the caret by its stars, counted in characters of the text.
    auto secure = field("päss");
    secure->set("isSecure", true);
    // Moves the field down to where neither the box nor the first field can catch the touches.
    secure->set("y", 400);
    tap(62, 400);
    EXPECT_EQ(focus().focused(), secure);
    EXPECT_EQ(secure->caretPosition(), 0u);
    const std::vector<double> stars = caretXs(*secure);
    ASSERT_EQ(stars.size(), 5u);
    // A fifth of the way across the third star is nearest to boundary 2. Backspace there removes
    // the second character, "ä", whole.
    tap(stars[2] + 0.2 * (stars[3] - stars[2]), 400);
    EXPECT_EQ(secure->caretPosition(), 2u);
    focus().handleKey("deleteBack", "down");
    EXPECT_EQ(secure->text(), "pss");
}

} // namespace
} // namespace engine

// --- The caret on the picture --------------------------------------------------------------------

#include "engine/display/Renderer.hpp"
#include "engine/display/Shapes.hpp"

namespace engine {
namespace {

TEST_F(TextInputTest, TheCaretIsDrawnAtTheInsertionPointAndBlinksWithTheClock) {
    Runtime runtime;
    auto f = field("ooo");
    auto renderer = Renderer::headless(320, 480);
    // Above the tops of the letters, inside the caret's line.
    const int y = 240 - 6;
    // Renders a fresh frame, then looks at three neighbouring pixels, since the caret's place is a
    // fraction and may be drawn a pixel to either side.
    auto dark = [&](double x) {
        renderer->render(runtime);
        for (int dx = -1; dx <= 1; ++dx) {
            auto p = renderer->pixel(int(std::lround(x)) + dx, y);
            if (p[0] < 100 && p[1] < 100 && p[2] < 100) return true;
        }
        return false;
    };
    const std::vector<double> xs = caretXs(*f);
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_FALSE(dark(xs[0]) || dark(xs[3])) << "no caret without the focus";
    EXPECT_FALSE(f->caretView());

    focus().moveTo(f);
    EXPECT_TRUE(dark(xs[3])) << "the caret at the end";
    focus().handleKey("home", "down");
    EXPECT_TRUE(dark(xs[0])) << "moved to the start";
    EXPECT_FALSE(dark(xs[3]));
    focus().handleKey("right", "down");
    // Read straight after the key, because the blink counts from the last move of the caret.
    const double movedAt = runtime.clock().now();
    EXPECT_TRUE(dark(xs[1]));
    ASSERT_TRUE(f->caretView());
    EXPECT_NEAR(f->caretView()->height(), f->caretPlace().height, 1e-9);

    // On for kCaretBlinkMs from the move, then off as long, then on again.
    testsupport::stepUntil(runtime, movedAt + kCaretBlinkMs - 20);
    EXPECT_TRUE(dark(xs[1]));
    testsupport::stepUntil(runtime, movedAt + kCaretBlinkMs + 20);
    EXPECT_FALSE(dark(xs[1])) << "off half the blink";
    testsupport::stepUntil(runtime, movedAt + 2 * kCaretBlinkMs + 20);
    EXPECT_TRUE(dark(xs[1])) << "on again";
    testsupport::stepUntil(runtime, movedAt + 3 * kCaretBlinkMs + 20);
    // On and off alternate every kCaretBlinkMs: on up to 1, off to 2, on to 3 and off again here,
    // just past 3.
    EXPECT_FALSE(dark(xs[1]));

    // Typing shows it at once and keeps it on while the keys come faster than the blink.
    for (int i = 0; i < 4; ++i) {
        focus().handleText("o");
        EXPECT_TRUE(dark(f->caretPlace().x)) << "after key " << i;
        // Each wait ends 100 short of the switch-off counted from the latest key. If typing did
        // not restart the blink, the waits would add up and run into an off half.
        testsupport::stepUntil(runtime, runtime.clock().now() + kCaretBlinkMs - 100);
        EXPECT_TRUE(dark(f->caretPlace().x)) << "still, before key " << i + 1;
    }

    focus().moveTo(nullptr);
    EXPECT_FALSE(f->caretView()) << "a field that loses the focus hides its caret";
    // caretPlace still gives a position without the focus; only the drawn caret is gone.
    EXPECT_FALSE(dark(f->caretPlace().x));
}

} // namespace
} // namespace engine
