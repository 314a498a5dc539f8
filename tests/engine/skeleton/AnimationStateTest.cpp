/*
 * Plays small animations on the arm skeleton and checks the resulting pose together with the order
 * of the notifications. The fixture builds a skeleton and an animation state over the same data,
 * and its listeners append text to a shared list, so one comparison covers both which
 * notifications came and their order. Most tests set or queue an entry, step time through frame(),
 * then read the arm bone and that list. Tests that care only about later notifications clear the
 * list first, because setting an animation already writes a start note.
 */
#include "engine/skeleton/AnimationState.hpp"

#include "engine/display/Runtime.hpp"
#include "tests/engine/skeleton/SkeletonTestFiles.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kTolerance = 1e-9;

// An animation state over the arm skeleton whose notifications are written down as
// "start:turn", "end:turn", "complete:wave:2", "event:ding:first".
class AnimationStateTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so tracks, mixes and notes never carry over.
    // The listeners capture this, which ties them to the fixture's lifetime.
    void SetUp() override {
        data = skeletontest::armData();
        skeleton = std::make_shared<Skeleton>(data);
        mixes = std::make_shared<MixTable>();
        state = std::make_unique<AnimationState>(data, mixes);
        AnimationStateListener& l = state->listener();
        l.onStart = [this](const TrackEntryPtr& e, int) {
            notes.push_back("start:" + e->animation()->name());
        };
        l.onEnd = [this](const TrackEntryPtr& e, int) { notes.push_back("end:" + e->animation()->name()); };
        l.onComplete = [this](const TrackEntryPtr& e, int, int loops) {
            notes.push_back("complete:" + e->animation()->name() + ":" + std::to_string(loops));
        };
        l.onEvent = [this](const TrackEntryPtr&, int, const SkeletonEventPtr& ev) {
            notes.push_back("event:" + ev->data->name + ":" + ev->stringValue);
        };
    }

    // One frame: advance, then pose.
    void frame(double seconds) {
        // The order matters: update moves the track times, and apply poses the skeleton from them.
        // Swapped, each frame would show the pose of the frame before.
        state->update(seconds);
        state->apply(*skeleton);
    }

    // Dereferences without a check, which holds because the arm document declares this bone;
    // findBone gives null for an unknown name.
    const Bone& arm() { return *skeleton->findBone("arm"); }

    SkeletonDataPtr data;
    SkeletonPtr skeleton;
    MixTablePtr mixes;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> notes;
};

} // namespace

TEST_F(AnimationStateTest, TimelinesGiveTheirValuesAtKnownTimes) {
    AnimationPtr turn = data->findAnimation("turn");
    struct Case {
        double time;
        double rotation, x, y, scaleX, scaleY;
        float red;
        const char* attachment; // "" for none
    };
    // Translation keys are offsets from the setup position and scale keys are factors. At 1.5 s,
    // three quarters of the way, x is 10 + 0.75 * 40 = 40 and scaleY is 1 - 0.75 * 0.5 = 0.625.
    const Case cases[] = {
        {0, 0, 10, 0, 1, 1, 1, "open"},               // setup attachment until the first key
        {0.5, 45, 20, -5, 1.5, 0.875, 0.75f, "fist"}, // halfway to the 1 s key
        {1, 90, 30, -10, 2, 0.75, 0.5f, "fist"},
        {1.5, 90, 40, -15, 2.5, 0.625, 0.25f, ""}, // stepped rotation holds; attachment gone
        {2, 180, 50, -20, 3, 0.5, 0, ""},
        {7, 180, 50, -20, 3, 0.5, 0, ""}, // past the end: held at the end
    };
    for (const Case& c : cases) {
        // Starts each row from the same pose, since a timeline leaves alone what it has no key for
        // yet. Without it the attachment seen at time 0 would depend on what ran before.
        skeleton->setToSetupPose();
        turn->apply(*skeleton, c.time, 1);
        EXPECT_NEAR(arm().rotation, c.rotation, kTolerance) << c.time;
        EXPECT_NEAR(arm().x, c.x, kTolerance) << c.time;
        EXPECT_NEAR(arm().y, c.y, kTolerance) << c.time;
        EXPECT_NEAR(arm().scaleX, c.scaleX, kTolerance) << c.time;
        EXPECT_NEAR(arm().scaleY, c.scaleY, kTolerance) << c.time;
        const Slot& hand = *skeleton->findSlot("hand");
        EXPECT_NEAR(hand.color.r, c.red, 1e-6) << c.time;
        // Red and alpha share one expected value because the colour keys run all four channels
        // from 1 to 0 together.
        EXPECT_NEAR(hand.color.a, c.red, 1e-6) << c.time;
        EXPECT_EQ(hand.attachment ? hand.attachment->key : std::string(), c.attachment) << c.time;
    }

    // Alpha moves the values part of the way from where they are.
    skeleton->setToSetupPose();
    // The full pose at 1 s is rotation 90 and x 30. A quarter of the way from setup gives 0 + 0.25
    // * 90 = 22.5 and 10 + 0.25 * 20 = 15.
    turn->apply(*skeleton, 1, 0.25);
    EXPECT_NEAR(arm().rotation, 22.5, kTolerance);
    EXPECT_NEAR(arm().x, 15, kTolerance);
}

TEST_F(AnimationStateTest, LoopingEntryFiresItsEventsOncePerLoop) {
    state->setAnimation(0, "wave", true);
    // The start note arrives from setAnimation itself, before any time passes.
    EXPECT_EQ(notes, std::vector<std::string>{"start:wave"});
    notes.clear();
    // 25 frames make 3.125 s. Because 1/8 is exact in binary, frames land precisely on the loop
    // ends, where the event keyed at 1 s must come before the completion, and the next loop's
    // event at 0 s after it.
    for (int i = 0; i < 8 * 3 + 1; ++i) // 1/8 s frames over three loops and a bit
        frame(0.125);
    EXPECT_EQ(notes, (std::vector<std::string>{"event:ding:first",                              //
                                               "event:_snd/bell:startSound", "complete:wave:1", //
                                               "event:ding:first",                              //
                                               "event:_snd/bell:startSound", "complete:wave:2", //
                                               "event:ding:first",                              //
                                               "event:_snd/bell:startSound", "complete:wave:3", //
                                               "event:ding:first"}));
    EXPECT_NEAR(arm().rotation, 11.25, kTolerance); // 1/8 into the fourth loop
    EXPECT_TRUE(state->current(0)->loop());
    EXPECT_NEAR(state->current(0)->animationTime(), 0.125, kTolerance);

    // One long step reports every loop it passes, in order.
    notes.clear();
    // Time goes from 3.125 to 5.125 s, past the loop ends at 4 and 5. The fourth loop's "ding" was
    // already reported at 3 s, so the list begins with the bell.
    frame(2);
    EXPECT_EQ(notes, (std::vector<std::string>{"event:_snd/bell:startSound", "complete:wave:4",
                                               "event:ding:first", "event:_snd/bell:startSound",
                                               "complete:wave:5", "event:ding:first"}));
    // Applying again without time passing reports nothing.
    notes.clear();
    state->apply(*skeleton);
    EXPECT_TRUE(notes.empty());
}

TEST_F(AnimationStateTest, SingleRunCompletesOnceThenLeavesItsTrackKeepingItsPose) {
    // Four frames of 0.5 s end exactly at the animation's 2 s. Both "ding" keys are passed on the
    // way, and their text tells them apart.
    TrackEntryPtr entry = state->setAnimation(0, "turn", false);
    for (int i = 0; i < 4; ++i)
        frame(0.5);
    EXPECT_EQ(notes, (std::vector<std::string>{"start:turn", "event:ding:first", "event:ding:late",
                                               "complete:turn:1"}));
    EXPECT_EQ(state->current(0), entry) << "the entry stays for the frame that reached its end";
    EXPECT_EQ(state->highestTrack(), 0);

    notes.clear();
    // The entry is removed one frame after completing, so a caller can still find it through
    // current() in the frame that shows its last pose.
    frame(0.5);
    EXPECT_EQ(notes, std::vector<std::string>{"end:turn"});
    EXPECT_EQ(state->current(0), nullptr);
    EXPECT_EQ(state->highestTrack(), -1);
    // frame() never returns the skeleton to its setup pose, so the last rotation stays once the
    // track is empty.
    EXPECT_NEAR(arm().rotation, 180, kTolerance);
    notes.clear();
    frame(0.5);
    EXPECT_TRUE(notes.empty());
}

TEST_F(AnimationStateTest, AnimationWithoutLengthCompletesOnce) {
    // Looping is asked for on purpose: with a duration of 0 there are no loops to count, and the
    // entry must still complete a single time rather than on each frame.
    state->setAnimation(0, "pose", true);
    frame(0.1);
    frame(0.1);
    EXPECT_EQ(notes, (std::vector<std::string>{"start:pose", "complete:pose:1"}));
    EXPECT_NEAR(arm().rotation, 30, kTolerance);
}

TEST_F(AnimationStateTest, QueuedEntryFollowsWhenThePreviousHasPlayedItsLength) {
    state->setAnimation(0, "wave", false);
    TrackEntryPtr queued = state->addAnimation(0, "turn", true);
    // With no delay given, it is the previous entry's duration less the mix between the two: 1 - 0
    // = 1.
    EXPECT_DOUBLE_EQ(queued->delay(), 1);
    EXPECT_EQ(state->current(0)->next(), queued);
    frame(0.5);
    EXPECT_EQ(state->current(0)->animation()->name(), "wave");
    frame(0.75); // 0.25 s past the end of "wave"
    EXPECT_EQ(state->current(0), queued);
    // The overshoot carries over. The track reaches 1.25 s and the queued entry starts at 1 s, so
    // it is already 0.25 s in and the arm stands at 0.25 * 90 = 22.5.
    EXPECT_NEAR(queued->trackTime(), 0.25, kTolerance);
    EXPECT_NEAR(arm().rotation, 22.5, kTolerance);
    // The outgoing entry reports its remaining events and its completion before it ends, and only
    // then does the next one start, even though one frame covers all of it.
    EXPECT_EQ(notes, (std::vector<std::string>{"start:wave", "event:ding:first", "event:_snd/bell:startSound",
                                               "complete:wave:1", "end:wave", "start:turn"}));

    // Queuing on an empty track sets at once; a given delay is kept as it is.
    TrackEntryPtr other = state->addAnimation(1, "pose", false, 5);
    // The 5 s delay does not hold the entry back, as there is nothing on this track to wait for.
    EXPECT_EQ(state->current(1), other);
    TrackEntryPtr later = state->addAnimation(1, "wave", false, 0.5);
    EXPECT_DOUBLE_EQ(later->delay(), 0.5);
    EXPECT_EQ(state->highestTrack(), 1);
}

TEST_F(AnimationStateTest, SettingReplacesTheEntryAndDropsItsQueue) {
    state->setAnimation(0, "wave", true);
    state->addAnimation(0, "pose", false);
    frame(0.25);
    notes.clear();
    state->setAnimation(0, "turn", false);
    // The queued "pose" leaves no trace in the notes: an entry dropped before it became current
    // neither starts nor ends.
    EXPECT_EQ(notes, (std::vector<std::string>{"end:wave", "start:turn"}));
    EXPECT_EQ(state->current(0)->next(), nullptr);
}

TEST_F(AnimationStateTest, MixBlendsTheNewEntryInOverTheMixDuration) {
    // A mix belongs to one direction, so wave to turn says nothing about turn to wave. It is set
    // before setAnimation, which gives the new entry its mix duration.
    mixes->setMix("wave", "turn", 0.5);
    EXPECT_DOUBLE_EQ(mixes->mix("turn", "wave"), 0);
    state->setAnimation(0, "wave", true);
    frame(0.25);
    EXPECT_NEAR(arm().rotation, 12.5, kTolerance);
    TrackEntryPtr turn = state->setAnimation(0, "turn", false);
    EXPECT_DOUBLE_EQ(turn->mixDuration(), 0.5);
    // The outgoing entry keeps advancing while it fades. The mix stands at 0.25 / 0.5 = 0.5, hence
    // 15 + 0.5 * (22.5 - 15) = 18.75.
    frame(0.25);
    // "wave" at 0.5 s gives 15, "turn" at 0.25 s gives 22.5, half mixed in.
    EXPECT_NEAR(arm().rotation, 18.75, kTolerance);
    // The mix has now run its full 0.5 s, so "turn" alone decides: 45 at 0.5 s, with nothing left
    // of "wave".
    frame(0.25);
    EXPECT_NEAR(arm().rotation, 45, kTolerance);
    // A queued entry starts the mix duration before the end of the one before it.
    mixes->setMix("turn", "wave", 0.5);
    // "turn" lasts 2 s and the mix 0.5 s, so the delay is 2 - 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(state->addAnimation(0, "wave", false)->delay(), 1.5);
}

TEST_F(AnimationStateTest, HigherTracksWinWhereTheyKeyTheSameValues) {
    // The higher track is set first, to show that the track number decides and not the order of
    // the calls. At 0.5 s "wave" gives 15 where "turn" would give 45.
    state->setAnimation(1, "wave", true);
    state->setAnimation(0, "turn", true);
    frame(0.5);
    EXPECT_NEAR(arm().rotation, 15, kTolerance);
    EXPECT_NEAR(arm().x, 20, kTolerance) << "what only track 0 keys is still applied";
}

TEST_F(AnimationStateTest, StatesAppliedLaterWinOverEarlierOnes) {
    // Several states over one skeleton and one mix table, applied in a fixed order: each sets
    // what it keys outright, so the last one applied decides.
    AnimationState other(data, mixes);
    other.setAnimation(0, "wave", true);
    state->setAnimation(0, "turn", true);
    for (AnimationState* s : {&other, state.get()})
        s->update(0.5);
    other.apply(*skeleton);
    state->apply(*skeleton);
    EXPECT_NEAR(arm().rotation, 45, kTolerance);
    // Neither state has advanced since the first round, so the changed result comes from the order
    // of the apply calls alone.
    state->apply(*skeleton);
    other.apply(*skeleton);
    EXPECT_NEAR(arm().rotation, 15, kTolerance);
    EXPECT_NEAR(arm().x, 20, kTolerance) << "what only one state keys stays";
    EXPECT_EQ(other.mixes(), state->mixes());
}

TEST_F(AnimationStateTest, ListenersMaySetAnimationsAndApplyAgain) {
    // As the skeleton wrapper does: on completion set the next animation and pose at once.
    state->listener().onComplete = [this](const TrackEntryPtr& e, int, int) {
        notes.push_back("complete:" + e->animation()->name());
        // Without this check the completion of "turn" would set "turn" again.
        if (e->animation()->name() == "wave") {
            state->setAnimation(0, "turn", false);
            // A step of 0 adds no time, so the nested apply poses "turn" at its very start.
            state->update(0);
            state->apply(*skeleton);
        }
    };
    state->setAnimation(0, "wave", false);
    // One frame covers the whole of "wave", so the listener runs in the middle of it. The outer
    // call must not write the end of "wave", rotation 20, over the pose from the nested apply.
    frame(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"start:wave", "event:ding:first", "event:_snd/bell:startSound",
                                               "complete:wave", "end:wave", "start:turn"}));
    EXPECT_EQ(state->current(0)->animation()->name(), "turn");
    EXPECT_NEAR(arm().rotation, 0, kTolerance) << "the nested apply posed the new animation";
}

TEST_F(AnimationStateTest, ClearingEndsEveryCurrentEntry) {
    state->setAnimation(0, "wave", true);
    // Track 1 is left empty, so clearing has to step over a gap. The notes come in rising track
    // order.
    state->setAnimation(2, "turn", true);
    frame(0.25);
    notes.clear();
    state->clearTracks();
    EXPECT_EQ(notes, (std::vector<std::string>{"end:wave", "end:turn"}));
    EXPECT_EQ(state->highestTrack(), -1);
    EXPECT_EQ(state->current(2), nullptr);
}

TEST_F(AnimationStateTest, TimeScaleMultipliesElapsedTime) {
    state->setTimeScale(2);
    state->setAnimation(0, "wave", true);
    frame(0.25);
    // 0.25 s of elapsed time at scale 2 moves the track by 0.5 s.
    EXPECT_NEAR(state->current(0)->trackTime(), 0.5, kTolerance);
}

TEST_F(AnimationStateTest, UnknownAnimationsAndTracksAreErrors) {
    EXPECT_THROW(state->setAnimation(0, "nope", false), SkeletonError);
    EXPECT_THROW(state->addAnimation(0, "nope", false), SkeletonError);
    EXPECT_THROW(state->setAnimation(-1, "wave", false), SkeletonError);
    EXPECT_TRUE(state->hasAnimation("wave"));
    EXPECT_FALSE(state->hasAnimation("nope"));
    // Reading a track that does not exist gives null, whether negative or past the last one, while
    // setting on a negative track throws.
    EXPECT_EQ(state->current(-1), nullptr);
    EXPECT_EQ(state->current(50), nullptr);
    // The refused calls failed before notifying anyone.
    EXPECT_TRUE(notes.empty());
}

TEST_F(AnimationStateTest, EntriesAndEventsReadByFieldName) {
    TrackEntryPtr entry = state->setAnimation(0, "turn", true);
    SkeletonEventPtr seen;
    // Keeps the first event through its shared pointer, so it can be read after the frame that
    // reported it. The 0.75 s step passes just the key at 0.5 s.
    state->listener().onEvent = [&](const TrackEntryPtr&, int, const SkeletonEventPtr& ev) {
        if (!seen) seen = ev;
    };
    frame(0.75);
    Value animation = entry->get("animation");
    ASSERT_TRUE(animation.isObject());
    EXPECT_EQ(animation.asObject()->get("name"), Value("turn"));
    EXPECT_EQ(animation.asObject()->get("duration"), Value(2));
    EXPECT_EQ(entry->get("loop"), Value(true));
    EXPECT_EQ(entry->get("trackIndex"), Value(0));
    EXPECT_EQ(entry->get("trackTime"), Value(0.75));

    ASSERT_NE(seen, nullptr);
    Value eventData = seen->get("data");
    ASSERT_TRUE(eventData.isObject());
    EXPECT_EQ(eventData.asObject()->get("name"), Value("ding"));
    EXPECT_EQ(seen->get("stringValue"), Value("first"));
    EXPECT_EQ(seen->get("intValue"), Value(3));
    EXPECT_EQ(seen->get("floatValue"), Value(0.5));
    // This is the time of the key, not the track time of 0.75 at which it was reported.
    EXPECT_EQ(seen->get("time"), Value(0.5));
}

TEST_F(AnimationStateTest, DrivenByTheFrameClock) {
    // 8 frames per second, so each frame is exactly 1/8 s and the sums below are exact.
    Runtime runtime{RuntimeOptions{320, 480, 320, 480, 8}};
    // Taking the clock's current time as the base keeps time that passed before the listener was
    // added out of the first step.
    double previous = runtime.clock().now();
    std::vector<double> completedAt;
    state->listener().onComplete = [&](const TrackEntryPtr&, int, int) {
        completedAt.push_back(runtime.clock().now());
    };
    runtime.addEventListener("enterFrame", Value([&](const Args& args) -> Args {
                                 double now = args.at(0)["time"].asNumber();
                                 // The event's time is in milliseconds, while the animation state
                                 // counts in seconds.
                                 state->update((now - previous) / 1000);
                                 previous = now;
                                 state->apply(*skeleton);
                                 // Comes after apply, because world transforms are worked out from
                                 // the bone values that apply has just written.
                                 skeleton->updateWorldTransform();
                                 return {};
                             }));
    state->setAnimation(0, "wave", true);
    // 2500 ms is 20 frames of 125 ms. Loops end at 1000 and 2000 ms, and the rest leaves "wave" at
    // 0.5 s, where the rotation is 15.
    runtime.advance(2500);
    ASSERT_EQ(completedAt.size(), 2u);
    EXPECT_DOUBLE_EQ(completedAt[0], 1000);
    EXPECT_DOUBLE_EQ(completedAt[1], 2000);
    EXPECT_NEAR(arm().rotation, 15, 1e-6);
}
