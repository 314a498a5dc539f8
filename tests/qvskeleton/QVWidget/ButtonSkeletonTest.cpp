/*
 * Puts skeleton buttons on a runtime's stage, injects touches, advances the clock and reads back
 * which animation plays. The fixture writes one skeleton file into a temporary resource folder,
 * and each button is built from a fresh config naming that file. Two tests follow a button through
 * a full press and through removal while held. The third uses skeleton buttons as looks of a
 * multi-state button, which accepts one kind and refuses the other.
 */
#include "qvskeleton/QVWidget/ButtonSkeleton.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVWidget/ButtonMultiState.hpp"
#include "tests/qvskeleton/SkeletonFiles.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

class ButtonSkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::files::configure({temp.path().string() + "/res", temp.path().string() + "/data"});
        qv::QVTimer::installTimerFunctions();
        qvskeletontest::writeSkeleton(temp, "bt.json");
    }
    // The listeners are shared state, so a back key lock left by a held button would otherwise
    // reach the next test.
    void TearDown() override { qv::QVBackKeyListeners::resetShared(); }
    /// The test skeleton, its slot "box" showing a plain group.
    static TablePtr config() {
        // The keys "group" and "box" line up with the attachment name "_group/box" in the skeleton
        // file. Each call makes a new group, so buttons don't share one.
        auto box = Value([](const Args&) { return Args{Value(std::make_shared<engine::Group>())}; });
        auto customs = Table::of({{"group", Table::of({{"box", box}})}});
        return Table::of(
            {{"skeleton", Table::of({{"json", "bt.json"}, {"customAttachmentConfigs", customs}})}});
    }
    static Args bareLook(const Args&) {
        Args out;
        out.emplace_back(qv::ButtonBaseSkeleton::new_(config()));
        return out;
    }
    static Args touchLook(const Args&) {
        Args out;
        out.emplace_back(qv::ButtonSkeleton::new_(config()));
        return out;
    }
    static std::string playing(const qv::SkeletonButtonGroupPtr& button) {
        auto entry = button->skeleton->getCurrentAnimationData("general");
        return entry ? entry->animation()->name() : "";
    }

    // Members are destroyed in reverse order, so the folder outlives the runtime declared after
    // it.
    testsupport::TempDir temp;
    engine::Runtime runtime;
};

TEST_F(ButtonSkeletonTest, StartShowsReleasedAndAPressPlaysPressingThenPressed) {
    auto cfg = config();
    auto button = qv::ButtonSkeleton::new_(cfg);
    // The config named no size: new_ writes it into the caller's table, here a quarter of the
    // file's 400 x 200.
    EXPECT_EQ(cfg->get("width"), Value(100));
    EXPECT_EQ(cfg->get("height"), Value(50));
    button->setPosition(160, 240);
    runtime.stage().insert(button);
    button->gameObject_start();
    EXPECT_EQ(playing(button), "released");
    EXPECT_TRUE(runtime.injectTouch("began", 160, 240, 1).truthy());
    EXPECT_EQ(playing(button), "pressing");
    // "pressing" lasts 0.2 s in the file; this step runs past its end with the touch still down.
    runtime.advance(400);
    EXPECT_EQ(playing(button), "pressed");
    runtime.injectTouch("ended", 160, 240, 1);
    EXPECT_EQ(playing(button), "releasing");
    runtime.advance(400);
    EXPECT_EQ(playing(button), "released");
    button->removeSelf(); // leaving the display for good frees the button and its skeleton
}

TEST_F(ButtonSkeletonTest, ARemovedHeldSkeletonButtonIsDestroyedAndReleasesTheBackKey) {
    auto button = qv::ButtonSkeleton::new_(config());
    button->setPosition(160, 240);
    runtime.stage().insert(button);
    button->gameObject_start();
    runtime.injectTouch("began", 160, 240, 1);
    // Without a lock here, the last expectation would hold even if removal released nothing.
    ASSERT_TRUE(qv::QVBackKeyListeners::isLocked());
    std::weak_ptr<qv::SkeletonButtonGroup> weak = button;
    button->removeSelf();
    // Drops the test's own reference, so the weak pointer expires only if nothing else kept one.
    button.reset();
    EXPECT_TRUE(weak.expired()) << "something still holds the removed button";
    EXPECT_FALSE(qv::QVBackKeyListeners::isLocked());
}

TEST_F(ButtonSkeletonTest, AMultiStateButtonRefusesASkeletonButtonAsALook) {
    auto builders = Table::make();
    // States are keyed by value, a boolean beside a string; initialState false picks this builder.
    builders->set(false, Value(&ButtonSkeletonTest::bareLook));
    builders->set("claim", Value(&ButtonSkeletonTest::touchLook));
    auto button = qv::ButtonMultiState::new_(
        Table::of({{"width", 50}, {"height", 50}, {"initialState", false}, {"stateBuilders", builders}}));
    runtime.stage().insert(button);
    // A never-started multi-state button still starts its skeleton looks.
    auto look = std::dynamic_pointer_cast<qv::SkeletonButtonGroup>(button->current);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->gameObjectState(), Value(qv::kStateAlive));
    try {
        button->setState("claim");
        FAIL() << "a skeleton button was taken as a look";
    } catch (const qv::AssertionError& error) {
        EXPECT_STREQ(error.what(),
                     "ERROR : QVWidget.ButtonMultiState : button state \"claim\" has a qvbutton "
                     "field. Did you call i.e. ButtonSkeleton.new() instead of "
                     "ButtonBaseSkeleton.new() ?");
    }
    button->removeSelf();
}

} // namespace
