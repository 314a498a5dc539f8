// The help slideshow: four taps after the fade-in turn its pages and close it, each with the
// button sound; the back key closes it on any page and during the fade-in; from its first frame
// it takes every touch, so nothing beneath it reacts to a tap during the fade-in.

#include "game/Screens/ContentTutorial/ContentTutorial.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/platform/DisplayTree.hpp"
#include "game/Constants.hpp"
#include "tests/support/ScreenTexts.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Value;

class ContentTutorialTest : public gametest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        game::ContentTutorial::registerModules(qv::ModuleRegistry::shared());
        // A screen beneath with a button in the middle, as the lobby's Cook lies under the box.
        auto screen = pushScreen();
        button = engine::newRect(screen.get(), 240, 160, 80, 40);
        button->addEventListener("touch", Value([this](const Args&) {
                                     ++buttonTouches;
                                     return Args{Value(true)};
                                 }));
        button->addEventListener("tap", Value([this](const Args&) {
                                     ++buttonTaps;
                                     return Args{Value(true)};
                                 }));
    }
    void TearDown() override {
        WidgetFixture::TearDown();
        for (const std::string& name :
             {game::ContentTutorial::modulePath(), game::paths().tutorialContentPath + "ContentTutorialData",
              game::paths().tutorialContentPath + "ContentTutorialStylesheet"})
            qv::ModuleRegistry::shared().unregisterModule(name);
    }

    std::shared_ptr<game::ContentTutorial> open() {
        return std::dynamic_pointer_cast<game::ContentTutorial>(
            stack->pushContentAndStart(Value(game::paths().tutorialContentScriptFile)));
    }
    bool shows(const std::string& text) {
        return engine::platform::findVisible(runtime.stage(), text, false) != nullptr;
    }
    /// Which counter "k/4" the slideshow shows (0 for none).
    int pageShown() {
        for (int k = 1; k <= 4; ++k)
            if (shows(std::to_string(k) + "/4")) return k;
        return 0;
    }
    bool onStack(const std::shared_ptr<game::ContentTutorial>& slideshow) const {
        return stack->getIndexOfContent(slideshow).has_value();
    }

    engine::RectPtr button;
    int buttonTouches = 0, buttonTaps = 0;
};

TEST_F(ContentTutorialTest, FourTapsAfterTheFadeTurnThePagesAndCloseEachWithTheButtonSound) {
    auto slideshow = open();
    ASSERT_TRUE(slideshow);
    runtime.advance(450);
    EXPECT_EQ(pageShown(), 1);
    EXPECT_TRUE(shows("Welcome to Ladlewick!\nBecome a Master Chef by mastering recipes and earning stars."));
    for (int tap = 1; tap <= 4; ++tap) {
        const int before = playing("kSFXButtonMenuIn");
        tapAt(100, 60, 0);
        EXPECT_EQ(playing("kSFXButtonMenuIn"), before + 1) << "tap " << tap;
        if (tap < 4) {
            EXPECT_EQ(pageShown(), tap + 1);
        }
    }
    // The last page stays while the slideshow fades out, and then it leaves the stack.
    EXPECT_FALSE(slideshow->active);
    EXPECT_EQ(pageShown(), 4);
    runtime.advance(200);
    EXPECT_TRUE(onStack(slideshow));
    EXPECT_EQ(pageShown(), 4);
    runtime.advance(250);
    EXPECT_FALSE(onStack(slideshow));
    EXPECT_EQ(buttonTouches + buttonTaps, 0);
    // Closed: the screen beneath answers again.
    tapOn(button, 0);
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(ContentTutorialTest, EveryPageShowsWordsThatFitTheirPlaces) {
    auto slideshow = open();
    ASSERT_TRUE(slideshow);
    runtime.advance(450);
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(pageShown(), page);
        const auto faults = gametest::screenFaults(slideshow);
        EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        if (page < 4) tapAt(100, 60, 0);
    }
}

TEST_F(ContentTutorialTest, TheBackKeyClosesItOnAnyPageAndDuringTheFadeIn) {
    struct Case {
        double waitBefore; // ms after opening before the taps
        int taps;
    };
    for (const Case c : {Case{100, 0}, Case{450, 0}, Case{450, 1}, Case{450, 3}}) {
        auto slideshow = open();
        runtime.advance(c.waitBefore);
        for (int i = 0; i < c.taps; ++i)
            tapAt(100, 60, 0);
        ASSERT_EQ(pageShown(), c.taps + 1) << c.waitBefore << "/" << c.taps;
        backKey();
        EXPECT_FALSE(slideshow->active) << c.waitBefore << "/" << c.taps;
        EXPECT_EQ(pageShown(), c.taps + 1) << "the page stays while it fades";
        runtime.advance(450);
        EXPECT_FALSE(onStack(slideshow)) << c.waitBefore << "/" << c.taps;
        EXPECT_FALSE(slideshow->isVisible());
        // A second back key reaches no listener of the closed slideshow.
        EXPECT_TRUE(qv::QVBackKeyListeners::getSharedInstance().listeners.empty());
    }
}

TEST_F(ContentTutorialTest, ATapDuringTheFadeInReachesNothingAndTurnsNoPage) {
    auto slideshow = open();
    tapOn(button, 0); // 50 ms into the fade
    runtime.advance(100);
    tapOn(button, 0);
    EXPECT_EQ(buttonTouches, 0);
    EXPECT_EQ(buttonTaps, 0);
    EXPECT_EQ(pageShown(), 1);
    EXPECT_TRUE(slideshow->active);
    runtime.advance(300);
    tapOn(button, 0);
    EXPECT_EQ(pageShown(), 2) << "after the fade a tap turns the page";
    EXPECT_EQ(buttonTouches + buttonTaps, 0);
}

} // namespace
