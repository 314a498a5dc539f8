/*
 * Checks how sprites play frame sequences taken from one image sheet, driven by the runtime's
 * frame clock instead of real time. The fixture writes the picture, loads it as a sheet and builds
 * sprites through make(), whose listener logs phase and frame into phases. A test then moves the
 * clock with advance() or step() and compares the shown frame with what it expects. Two numberings
 * meet here: frame() counts within the current sequence and sheetFrame() within the sheet, both
 * from 1.
 */
#include "engine/display/Sprite.hpp"

#include "engine/display/Runtime.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class SpriteTest : public graphicstest::GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        // A 64 by 16 picture cut into 16 by 16 frames gives sheet frames 1 to 4. The file has to
        // be written before the sheet is loaded from it.
        graphicstest::writeSolidPng(resource("frames.png"), 64, 16, 0xffffffff);
        sheet = ImageSheet::load("frames.png", Table::of({{"width", 16}, {"height", 16}, {"numFrames", 4}}));
        ASSERT_NE(sheet, nullptr);
    }

    // A sprite recording the phases of its events and the frame shown at each.
    SpritePtr make(const Value& data) {
        auto sprite = newSprite(nullptr, sheet, data);
        if (sprite)
            sprite->addEventListener("sprite", Value([this](const Args& args) -> Args {
                                         // Only the fixture is captured, not the sprite: a
                                         // listener that owned its own sprite could keep it alive
                                         // and spoil the expiry check in the removal test.
                                         auto e = args.at(0).asTable();
                                         EXPECT_EQ(e->get("name"), Value("sprite"));
                                         auto target = e->get("target").asObjectOf<Sprite>();
                                         phases.push_back(e->get("phase").asString() + ":" +
                                                          std::to_string(target ? target->frame() : -1));
                                         return {};
                                     }));
        return sprite;
    }

    // 50 frames per second: 20 ms frames, so times below are exact.
    Runtime runtime{RuntimeOptions{320, 480, 320, 480, 50}};
    ImageSheetPtr sheet;
    std::vector<std::string> phases;
};

TEST_F(SpriteTest, FramesAdvanceWithTheFrameClock) {
    auto sprite = make(Table::of({{"name", "walk"}, {"start", 1}, {"count", 4}, {"time", 400}}));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sequence(), "walk");
    EXPECT_EQ(sprite->numFrames(), 4);
    EXPECT_EQ(sprite->frame(), 1);
    runtime.advance(200);
    EXPECT_EQ(sprite->frame(), 1) << "not playing yet";
    sprite->play();
    // Four frames in 400 ms last 100 ms each, so 80 ms still shows frame 1 and 20 more reach frame
    // 2.
    runtime.advance(80);
    EXPECT_EQ(sprite->frame(), 1);
    runtime.advance(20);
    EXPECT_EQ(sprite->frame(), 2);
    EXPECT_EQ(sprite->sheetFrame(), 2);
    runtime.advance(200);
    EXPECT_EQ(sprite->frame(), 4);
    runtime.advance(100);
    EXPECT_EQ(sprite->frame(), 1); // loops for ever by default
    EXPECT_EQ(phases, (std::vector<std::string>{"began:1", "next:2", "next:3", "next:4", "loop:1"}));
    sprite->pause();
    // Had it kept running, 1000 ms would be ten frames on, which from frame 1 of 4 lands on 3, so
    // a failed pause would show.
    runtime.advance(1000);
    EXPECT_EQ(sprite->frame(), 1);
    EXPECT_FALSE(sprite->isPlaying());
}

TEST_F(SpriteTest, LoopCountEndsWithPhaseEndedOnTheLastFrame) {
    // Two frames over 100 ms, played twice, are done well inside the 1000 ms advanced. Frame 2 of
    // this sequence is sheet frame 1, the second entry of the list.
    auto sprite = make(Table::of({{"frames", Table::list({3, 1})}, {"time", 100}, {"loopCount", 2}}));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sequence(), "default");
    sprite->play();
    runtime.advance(1000);
    EXPECT_EQ(phases, (std::vector<std::string>{"began:1", "next:2", "loop:1", "next:2", "ended:2"}));
    EXPECT_FALSE(sprite->isPlaying());
    EXPECT_EQ(sprite->sheetFrame(), 1);
    // Playing again starts over.
    phases.clear();
    sprite->play();
    EXPECT_EQ(sprite->frame(), 1);
    EXPECT_EQ(phases, (std::vector<std::string>{"began:1"}));
}

TEST_F(SpriteTest, BounceGoesForwardThenBack) {
    auto sprite = make(
        Table::of({{"start", 1}, {"count", 3}, {"time", 60}, {"loopCount", 1}, {"loopDirection", "bounce"}}));
    ASSERT_NE(sprite, nullptr);
    sprite->play();
    std::vector<int> shown{sprite->frame()};
    for (int i = 0; i < 6; ++i) {
        // 60 ms over three frames is 20 ms each, so one step moves one frame. The turning frame 3
        // is shown once, not twice.
        runtime.step();
        shown.push_back(sprite->frame());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 2, 1, 1, 1}));
    EXPECT_EQ(phases.back(), "ended:1");
}

TEST_F(SpriteTest, WithoutTimeOneFramePerAppFrame) {
    auto sprite = make(Table::of({{"start", 2}, {"count", 3}}));
    sprite->play();
    runtime.step();
    EXPECT_EQ(sprite->frame(), 2);
    // The sequence starts at sheet frame 2, so its second frame is 2 + 2 - 1 = 3.
    EXPECT_EQ(sprite->sheetFrame(), 3);
}

TEST_F(SpriteTest, SetSequenceAndSetFrame) {
    auto sprite = make(Table::list({
        Table::of({{"name", "default"}, {"frames", Table::list({1})}}),
        Table::of({{"name", "over"}, {"frames", Table::list({4, 3, 2})}, {"time", 300}}),
    }));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sequence(), "default");
    EXPECT_TRUE(sprite->setSequence("over"));
    EXPECT_EQ(sprite->sequence(), "over");
    EXPECT_EQ(sprite->sheetFrame(), 4);
    EXPECT_FALSE(sprite->isPlaying());
    EXPECT_FALSE(sprite->setSequence("missing"));
    EXPECT_EQ(sprite->sequence(), "over");

    sprite->setFrame(3);
    EXPECT_EQ(sprite->frame(), 3);
    EXPECT_EQ(sprite->sheetFrame(), 2);
    sprite->setFrame(99); // clamped
    EXPECT_EQ(sprite->frame(), 3);
    EXPECT_TRUE(sprite->set("frame", 2));
    EXPECT_EQ(sprite->get("frame"), Value(2));
    EXPECT_EQ(sprite->get("sequence"), Value("over"));

    // Playing from a frame set by hand goes on from there.
    sprite->play();
    // The sequence gives 300 / 3 = 100 ms a frame, so from frame 2 this reaches 3; a restart from
    // frame 1 would show 2.
    runtime.advance(100);
    EXPECT_EQ(sprite->frame(), 3);

    // Switching sequence while playing stops on the new sequence's first frame.
    EXPECT_TRUE(sprite->setSequence("default"));
    EXPECT_FALSE(sprite->isPlaying());
    EXPECT_EQ(sprite->sheetFrame(), 1);
}

TEST_F(SpriteTest, UnusableSequenceDataGiveNothing) {
    EXPECT_EQ(newSprite(nullptr, sheet, Table::of({{"frames", Table::list({9})}})), nullptr);
    EXPECT_EQ(newSprite(nullptr, sheet, Value(3)), nullptr);
    EXPECT_EQ(newSprite(nullptr, nullptr, Table::of({{"start", 1}})), nullptr);
    EXPECT_TRUE(warned("sequence"));
}

TEST_F(SpriteTest, RemovedSpriteStopsListeningToFrames) {
    auto sprite = make(Table::of({{"start", 1}, {"count", 4}, {"time", 80}}));
    sprite->play();
    sprite->removeSelf();
    EXPECT_FALSE(sprite->isPlaying());
    // At 20 ms a frame, 100 ms would be five frames on and end on 2, so frame 1 shows that the
    // clock no longer drives it.
    runtime.advance(100);
    EXPECT_EQ(sprite->frame(), 1);
    std::weak_ptr<Sprite> weak = sprite;
    sprite.reset();
    EXPECT_TRUE(weak.expired());
    runtime.advance(100); // no listener left behind that touches a dead sprite
}

} // namespace
