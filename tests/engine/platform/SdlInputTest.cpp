/*
 * Feeds hand-built SDL events to the input translation and checks the engine actions that come
 * out. Small helpers fill in the event fields, and the tests pass the results to an
 * SdlInputTranslator, which may answer one event with no action, one or two. The translator keeps
 * state between events, such as the pressed button, the fingers that are down and whether it is
 * suspended, so the order of calls within a test matters and each test that needs a translator
 * makes its own. Tests that check coordinates set the window geometry first.
 */
#include "engine/platform/SdlInput.hpp"

#include <gtest/gtest.h>

using engine::platform::InputAction;
using engine::platform::keyNameFor;
using engine::platform::SdlInputTranslator;

namespace {

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    // SDL_Event is a union, so it is zeroed before the fields of one member are set.
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    // An ordinary mouse; the value SDL_TOUCH_MOUSEID here would mark an event that SDL made from a
    // finger.
    e.button.which = 0;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    // SDL sets repeat to a nonzero value on the key-down events it sends while a key is held.
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Window changes share one event type, and this field tells them apart.
    e.window.event = what;
    return e;
}

TEST(SdlInputTest, KeyNamesFollowTheEngineNames) {
    struct Case {
        SDL_Keycode key;
        const char* name; // nullptr: not reported
    };
    const std::vector<Case> cases{
        {SDLK_ESCAPE, "back"},
        {SDLK_AC_BACK, "back"},
        {SDLK_BACKSPACE, "deleteBack"},
        {SDLK_DELETE, "deleteForward"},
        {SDLK_LEFT, "left"},
        {SDLK_RIGHT, "right"},
        {SDLK_HOME, "home"},
        {SDLK_END, "end"},
        {SDLK_b, "b"},
        {SDLK_v, "v"},
        {SDLK_n, "n"},
        {SDLK_m, "m"},
        {SDLK_a, "a"},
        {SDLK_z, "z"},
        {SDLK_5, "5"},
        {SDLK_RETURN, "enter"},
        {SDLK_VOLUMEUP, "volumeUp"},
        {SDLK_VOLUMEDOWN, "volumeDown"},
        {SDLK_F13, nullptr},
        {SDLK_LSHIFT, nullptr},
    };
    for (const auto& c : cases) {
        auto name = keyNameFor(c.key);
        if (c.name) {
            // Stops before the next line, as reading an empty optional is undefined.
            ASSERT_TRUE(name.has_value()) << c.name;
            EXPECT_EQ(*name, c.name);
        } else {
            EXPECT_FALSE(name.has_value()) << SDL_GetKeyName(c.key);
        }
    }
}

TEST(SdlInputTest, MouseIsTouchZeroInDrawablePixels) {
    SdlInputTranslator t;
    // The scale is drawable size over window size, 640 / 320 = 2 and 960 / 480 = 2, so a press at
    // (10, 20) becomes (20, 40).
    t.setWindowGeometry(320, 480, 640, 960); // a HiDPI window: two pixels per point
    EXPECT_TRUE(t.translate(mouseMotion(5, 5)).empty()) << "motion without a button is no touch";
    auto began = t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].kind, InputAction::Kind::Touch);
    EXPECT_EQ(began[0].phase, "began");
    EXPECT_EQ(began[0].touchId, 0);
    EXPECT_DOUBLE_EQ(began[0].x, 20);
    EXPECT_DOUBLE_EQ(began[0].y, 40);
    auto moved = t.translate(mouseMotion(30, 40));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].phase, "moved");
    EXPECT_DOUBLE_EQ(moved[0].x, 60);
    auto ended = t.translate(mouseButton(SDL_MOUSEBUTTONUP, 30, 40));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].phase, "ended");
    // The left button is already up here, so the empty result is due to the right button itself
    // and not to a touch in progress.
    EXPECT_TRUE(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)).empty());
    // Mouse events that SDL makes up from fingers are not touches of their own.
    auto synthetic = mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1);
    // Without this check one finger would count twice, once as a finger and once as touch 0.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(t.translate(synthetic).empty());
}

TEST(SdlInputTest, FingersGetSmallIdsFromOneAndReuseThem) {
    SdlInputTranslator t;
    // Fractions are multiplied by the drawable size: 0.5 * 100 and 0.25 * 200 both give 50. Ids
    // start at 1 because 0 belongs to the mouse.
    t.setWindowGeometry(100, 200, 100, 200);
    auto a = t.translate(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].touchId, 1);
    EXPECT_DOUBLE_EQ(a[0].x, 50);
    EXPECT_DOUBLE_EQ(a[0].y, 50);
    auto b = t.translate(finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].touchId, 2);
    auto moved = t.translate(finger(SDL_FINGERMOTION, 42, 0.2f, 0.1f));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].touchId, 2);
    auto up = t.translate(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].phase, "ended");
    EXPECT_EQ(up[0].touchId, 1);
    EXPECT_TRUE(t.translate(finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f)).empty()) << "lifted finger";
    // Finger 9001 has given up id 1 while finger 42 still holds 2, so the new finger gets 1, the
    // lowest free id.
    auto again = t.translate(finger(SDL_FINGERDOWN, 7, 0, 0));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].touchId, 1);
}

TEST(SdlInputTest, KeysAreDownAndUpOncePerPress) {
    SdlInputTranslator t;
    auto down = t.translate(key(SDL_KEYDOWN, SDLK_ESCAPE));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, InputAction::Kind::Key);
    EXPECT_EQ(down[0].name, "back");
    EXPECT_EQ(down[0].phase, "down");
    // The repeated event has the same key and type as the first press; only its repeat flag makes
    // it vanish.
    EXPECT_TRUE(t.translate(key(SDL_KEYDOWN, SDLK_ESCAPE, true)).empty()) << "auto-repeat";
    auto up = t.translate(key(SDL_KEYUP, SDLK_ESCAPE));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].phase, "up");
    // A key without an engine name gives no action at all, not one with an empty name.
    EXPECT_TRUE(t.translate(key(SDL_KEYDOWN, SDLK_F13)).empty());
}

TEST(SdlInputTest, TextInputIsPassedOn) {
    SdlInputTranslator t;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL holds the text in a fixed array inside the event, so the copy is bounded by its size.
    // The two-byte UTF-8 sequences must come out unchanged.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "\xC3\xA9t\xC3\xA9");
    auto out = t.translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputAction::Kind::Text);
    EXPECT_EQ(out[0].name, "\xC3\xA9t\xC3\xA9");
}

TEST(SdlInputTest, MinimiseSuspendsOnceAndRestoreResumes) {
    SdlInputTranslator t;
    t.setWindowGeometry(100, 100, 100, 100);
    // Leaves a touch open, so that the suspend below has something to cancel.
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    auto out = t.translate(window(SDL_WINDOWEVENT_MINIMIZED));
    // The cancel comes before the suspend, so the touch is finished while the application still
    // runs. A window event has no position, so x = 10 comes from the last mouse event.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, InputAction::Kind::Touch);
    EXPECT_EQ(out[0].phase, "cancelled") << "the touch in progress is cancelled";
    EXPECT_DOUBLE_EQ(out[0].x, 10);
    EXPECT_EQ(out[1].kind, InputAction::Kind::System);
    EXPECT_EQ(out[1].name, "applicationSuspend");
    EXPECT_TRUE(t.suspended());
    EXPECT_TRUE(t.translate(window(SDL_WINDOWEVENT_HIDDEN)).empty()) << "already suspended";
    auto restored = t.translate(window(SDL_WINDOWEVENT_RESTORED));
    // Just the resume: the cancelled touch does not begin again.
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].name, "applicationResume");
    EXPECT_TRUE(t.translate(window(SDL_WINDOWEVENT_SHOWN)).empty()) << "already running";
}

TEST(SdlInputTest, QuitExitsTheApplicationAndResizeIsReported) {
    SdlInputTranslator t;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    auto out = t.translate(quit);
    // The application hears of its exit first, and the Quit action follows it in the same list.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, InputAction::Kind::System);
    EXPECT_EQ(out[0].name, "applicationExit");
    EXPECT_EQ(out[1].kind, InputAction::Kind::Quit);
    auto resized = t.translate(window(SDL_WINDOWEVENT_SIZE_CHANGED));
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_EQ(resized[0].kind, InputAction::Kind::Resize);
}

} // namespace
