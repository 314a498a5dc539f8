// The tutorial's touch filter (with reused finger ids), balloon and pointing hand.
#include "game/Utils/TutorialOverlays.hpp"

#include "engine/display/Text.hpp"
#include "game/Managers/TouchAreas.hpp"
#include "tests/game/AssetFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Value;
using game::TouchAreas;

// Watches what gets past the filter. A rectangle covering the whole 480 x 320 stage lies at the
// bottom and notes the phase of each touch that reaches it; each filter test inserts its filter
// afterwards, hence above it. An empty list therefore means that the filter swallowed everything.
class TutorialOverlaysTest : public gametest::AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        below = engine::newRect(&runtime.stage(), 240, 160, 480, 320);
        below->addEventListener("touch", Value([this](const Args& args) {
                                    reached.push_back(args.at(0)["phase"].toString());
                                    return Args{Value(true)};
                                }));
    }
    void TearDown() override {
        below->removeSelf();
        // The balloon and hand tests make no filter, so the pointer can be null.
        if (filter) filter->removeSelf();
        AssetFixture::TearDown();
    }
    // The finger id is 1 unless a test says otherwise, so consecutive touches in a test reuse the
    // same id.
    void touch(const char* phase, double x, double y, int id = 1) { runtime.injectTouch(phase, x, y, id); }

    engine::RectPtr below;
    std::shared_ptr<game::TouchFilter> filter;
    std::vector<std::string> reached;
};

TEST_F(TutorialOverlaysTest, AFilterWithoutAreasSwallowsEveryTouch) {
    filter = TouchAreas::create();
    runtime.stage().insert(filter);
    touch("began", 10, 10);
    touch("moved", 300, 200);
    touch("ended", 300, 200);
    EXPECT_TRUE(reached.empty());
}

TEST_F(TutorialOverlaysTest, ATouchThatBeginsOnTheAreaIsLetThroughEverywhereUntilItEnds) {
    // An area is given by its centre and size: this one covers 80 to 120 on both axes, which is
    // why (105, 95) hits it. The empty Value means that it has no listener of its own, so touches
    // go on to what lies beneath.
    filter = TouchAreas::create({{100, 100, 40, 40, Value()}});
    runtime.stage().insert(filter);
    touch("began", 105, 95);
    touch("moved", 300, 200); // dragged off the area
    touch("ended", 300, 200);
    EXPECT_EQ(reached, (std::vector<std::string>{"began", "moved", "ended"}));
    // An id left behind here would let the next touch with the same finger through, wherever it
    // began.
    EXPECT_TRUE(filter->touchIds.empty());
}

// The filter remembers a finger that it lets through, and must forget it on "cancelled" just as on
// "ended". Otherwise the second touch, with the same id 1 but starting at (300, 200), would pass
// as if it were still the first.
TEST_F(TutorialOverlaysTest, AReusedFingerIdThatBeginsOutsideTheAreaIsSwallowed) {
    filter = TouchAreas::create({{100, 100, 40, 40, Value()}});
    runtime.stage().insert(filter);
    for (const char* phase : {"ended", "cancelled"}) {
        SCOPED_TRACE(phase);
        reached.clear();
        touch("began", 100, 100);
        touch(phase, 100, 100);
        touch("began", 300, 200);
        touch("ended", 300, 200);
        EXPECT_EQ(reached, (std::vector<std::string>{"began", phase}));
    }
}

// The "began" outside is swallowed, the move onto the area opens the way, and it stays open after
// the finger leaves again. What lies beneath can thus get a "moved" without having seen a "began".
TEST_F(TutorialOverlaysTest, ATouchThatBeginsElsewhereIsLetThroughFromTheMomentItReachesTheArea) {
    filter = TouchAreas::create({{100, 100, 40, 40, Value()}});
    runtime.stage().insert(filter);
    touch("began", 300, 200);
    touch("moved", 100, 100);
    touch("moved", 300, 200);
    touch("ended", 300, 200);
    EXPECT_EQ(reached, (std::vector<std::string>{"moved", "moved", "ended"}));
}

TEST_F(TutorialOverlaysTest, AnAreaWithItsOwnListenerGetsTheTouchAndNothingBeneathDoes) {
    int heard = 0;
    // The listener returns false, yet the touch must not travel on to the rectangle: an area with
    // a listener keeps its touches whatever the answer is.
    filter = TouchAreas::create({{100, 100, 40, 40, Value([&](const Args&) {
                                      ++heard;
                                      return Args{Value(false)};
                                  })}});
    runtime.stage().insert(filter);
    touch("began", 100, 100);
    touch("ended", 100, 100);
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(reached.empty());
}

TEST_F(TutorialOverlaysTest, TheBalloonStretchesItsFrameAndWrapsItsMessage) {
    // Without parameters there is just the frame at its natural size, and no text object at all.
    auto plain = game::TutorialBalloon::new_();
    ASSERT_EQ(plain->numChildren(), 1);
    EXPECT_DOUBLE_EQ(plain->child(1)->xScale(), 1);
    EXPECT_DOUBLE_EQ(plain->child(1)->yScale(), 1);

    auto balloon = game::TutorialBalloon::new_({200, 60, std::string("Tap the book!")});
    ASSERT_EQ(balloon->numChildren(), 2);
    auto frame = balloon->child(1);
    // width() does not include the scale, so the product is the size on screen.
    EXPECT_DOUBLE_EQ(frame->width() * frame->xScale(), 200);
    EXPECT_DOUBLE_EQ(frame->height() * frame->yScale(), 60);
    auto text = std::dynamic_pointer_cast<engine::Text>(balloon->child(2));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Tap the book!");
    // Centred on the body above the tail, the picture's lowest 0.18 (10.8 of the 60 units).
    EXPECT_DOUBLE_EQ(text->x(), 0);
    // The frame spans -30 to 30 and the tail takes the lowest 10.8, so the body runs from -30 to
    // 19.2 and its middle is -5.4; negative y is up.
    EXPECT_DOUBLE_EQ(text->y(), -10.8 / 2);
    plain->removeSelf();
    balloon->removeSelf();
}

// Long messages may be set in smaller type to fit, but never in larger than 14, and the short one
// has to stay at exactly 14 so that shrinking does not set in without need.
TEST_F(TutorialOverlaysTest, EveryGuideMessageFitsItsBalloon) {
    struct Case {
        const char* name;
        double width, height;
        std::string message;
        bool keepsSize = false; // fits at the style's size
    };
    const Case cases[] = {
        {"short", 200, 60, "Tap the book!", true},
        {"two lines", 200, 60, "Welcome to your kitchen!\nTo start making recipes, tap your cookbook."},
        {"first recipe", 200, 80,
         "This is how your cookbook looks like. Let\u2019s start off with a fried egg, shall we? Tap here to "
         "see "
         "how to make it."},
        {"second recipe", 200, 80,
         "Now let\u2019s try making something more sophisticated. Tap the recipe for Spaghetti al Sugo!"},
        {"noodles", 200, 60,
         "It looks like we need to buy some ingredients first. Tap here to buy some noodles."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto balloon = game::TutorialBalloon::new_({c.width, c.height, c.message});
        // The balloon is placed on the stage before measuring, and both bounds are taken in the
        // same stage coordinates, so they can be compared directly.
        runtime.stage().insert(balloon);
        balloon->setPosition(240, 160);
        const engine::Bounds frame = balloon->child(1)->contentBounds();
        auto text = std::dynamic_pointer_cast<engine::Text>(balloon->child(2));
        ASSERT_TRUE(text);
        const engine::Bounds words = text->contentBounds();
        // The words end above the tail, on the body.
        const double tail = frame.height() * game::TutorialBalloon::kTailShare;
        EXPECT_GE(words.yMin, frame.yMin);
        EXPECT_LE(words.yMax, frame.yMax - tail) << "the tail covers the last line";
        EXPECT_GE(words.xMin, frame.xMin);
        EXPECT_LE(words.xMax, frame.xMax);
        if (c.keepsSize) EXPECT_DOUBLE_EQ(text->fontSize(), 14);
        else EXPECT_LE(text->fontSize(), 14);
        balloon->removeSelf();
    }
}

TEST_F(TutorialOverlaysTest, TheHandPressesStillOrTapsInHalfSecondPasses) {
    auto hand = game::TutorialHand::new_();
    runtime.stage().insert(hand);
    EXPECT_FALSE(hand->isPlaying());
    hand->setSpriteAnimation("loop");
    // The loop begins with the open hand; the frame is kept to compare with "press" and "release"
    // below.
    const int open = hand->sheetFrame();
    std::set<int> shown;
    // 30 steps of a sixtieth of a second make 500 ms, one full pass. Sampling at every step and
    // collecting the frames in a set shows how many different ones appeared.
    for (int i = 0; i < 30; ++i) {
        runtime.advance(1000.0 / 60);
        shown.insert(hand->sheetFrame());
    }
    EXPECT_EQ(shown.size(), 2u); // 500 ms: both frames, 250 ms each
    hand->setSpriteAnimation("press");
    const int pressing = hand->sheetFrame();
    EXPECT_NE(pressing, open);
    // Two full passes of the loop: if "press" had left the animation running, the frame could have
    // changed on the way.
    runtime.advance(1000);
    EXPECT_EQ(hand->sheetFrame(), pressing);
    hand->setSpriteAnimation("release");
    EXPECT_EQ(hand->sheetFrame(), open);
    hand->removeSelf();
}

} // namespace
