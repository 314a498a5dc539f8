/*
 * Runs achievement banners on a headless display and checks their order, timing, movement and
 * text. A post to the manager completes achievements, the display queues them and shows one banner
 * at a time, and stepping the runtime's clock moves each banner in and out. The fixture routes the
 * library's runtime events to its own runtime, which has to happen before a manager posts
 * anything. Tests that need no manager hand an achievement table straight to the display.
 */
#include "qvlibrary/QVAchievementsDisplay.hpp"

#include "engine/display/Text.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVAchievementsManager.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVAchievementsDisplay;

// Holds the display under test and the start times of its slide-ins, on top of the runtime and
// stage of the base fixture.
class QVAchievementsDisplayTest : public qvdisplaytest::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        engine::Runtime* rt = &runtime;
        // The hook keeps a plain pointer to the fixture's runtime, so TearDown has to put the
        // previous hook back before that runtime goes.
        previousDispatch_ = qv::setRuntimeEventDispatch([rt](const TablePtr& e) { rt->dispatchEvent(e); });
    }
    void TearDown() override {
        // The display goes first and its running transitions are cancelled next, so that no tween
        // carries on into a later test. The global is cleared because creating a manager stores it
        // there, which would keep it alive.
        display.reset();
        qv::QVTransitionImproved::cancelAll();
        qv::setGlobal("AchievementsManager", Value());
        qv::setRuntimeEventDispatch(previousDispatch_);
        qv::QVSettingsFile::resetShared();
        qv::QVTableToDisk::resetShared();
        qv::recordstore::closeAllConnections();
        DisplayFixture::TearDown();
    }

    /// A stylesheet with a banner box and a title text style.
    static TablePtr stylesheet() {
        return Table::of(
            {{"box", Table::of({{"banner", Table::of({{"color", Table::list({0.2, 0.2, 0.2, 1})}})}})},
             {"text", Table::of({{"title", Table::of({{"font", engine::kSystemFont}, {"size", 12}})}})}});
    }
    /// Three achievements on one event, each titled after its id.
    qv::QVAchievementsManagerPtr manager() {
        // The buffer of 3 makes all three active at once, and they share the event and the goal of
        // 1, so a single post completes them together.
        auto list = Table::make();
        for (const char* id : {"one", "two", "three"})
            list->push(Table::of({{"id", id},
                                  {"conditions", Table::of({{"cook", Table::of({{"value", 1}})}})},
                                  {"info", Table::of({{"title", id}})}}));
        return qv::QVAchievementsManager::new_(Table::of({{"achievements", list}, {"achievementsBufferSize", 3}}));
    }
    /// Display parameters whose slide-in records the engine time it starts at.
    TablePtr recordingParams() {
        return Table::of({{"stylesheet", stylesheet()},
                          {"boxStyle", "banner"},
                          {"titleStyle", "title"},
                          {"animateIn", Table::of({{"onStart", Value([this](const Args&) -> Args {
                                                        // The callback runs as each slide-in starts, so
                                                        // starts gets one time for each banner.
                                                        starts.push_back(runtime.clock().now());
                                                        return {};
                                                    })}})}});
    }
    /// The title shown by the banner on screen ("" when none).
    std::string shownTitle() const {
        if (!display->notification()) return "";
        // Children are counted from 1. The banner's last child is the group with the texts, and
        // the title is that group's first child; a missing group or text gives "".
        auto content = std::dynamic_pointer_cast<engine::Group>(display->notification()->child(display->notification()->numChildren()));
        auto text = content ? std::dynamic_pointer_cast<engine::Text>(content->child(1)) : nullptr;
        return text ? text->text() : "";
    }

    qv::QVAchievementsDisplayPtr display;
    std::vector<double> starts;

private:
    qv::RuntimeEventDispatch previousDispatch_;
};

TEST_F(QVAchievementsDisplayTest, ThreeCompletionsOfOnePostSlideInOneAfterAnotherEvery2500Ms) {
    auto achievements = manager();
    display = QVAchievementsDisplay::new_(recordingParams(), Value(achievements));
    runtime.stage().insert(display);
    const double t0 = runtime.clock().now();
    achievements->postEvent("cook", Table::of({{"value", 1}}));
    // The first banner leaves the queue and is shown within the post itself, so two are left
    // waiting.
    EXPECT_EQ(display->queue().size(), 2u);
    EXPECT_EQ(shownTitle(), "one");

    std::vector<std::string> shown;
    // At 60 frames a second this is eight seconds, enough for three banners of 2500 ms, which take
    // 7500 ms.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        runtime.step();
        EXPECT_LE(display->numChildren(), 1);
        // A title is noted only when it differs from the last one, so a banner that stays up for
        // many frames counts once.
        if (shownTitle() != "" && (shown.empty() || shown.back() != shownTitle())) shown.push_back(shownTitle());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_EQ(starts.size(), 3u);
    // Tweens start and end on frames, so each banner's 2500 ms may take up to two frames more.
    const double frame = runtime.frameMs();
    for (int i = 0; i < 3; ++i) {
        // Each banner takes 1000 ms in, 500 ms of pause and 1000 ms out. The third may therefore
        // start from 5000 ms up to six frames later, as the delay adds up from banner to banner.
        EXPECT_GE(starts[i] - t0, 2500 * i) << i;
        EXPECT_LE(starts[i] - t0, 2500 * i + 2 * frame * (i + 1)) << i;
    }
    EXPECT_EQ(display->numChildren(), 0);
    EXPECT_FALSE(display->notification());
}

TEST_F(QVAchievementsDisplayTest, TheBannerMovesFromAboveTheTopEdgeAndBack) {
    display = QVAchievementsDisplay::new_(Table::of({{"stylesheet", stylesheet()}, {"boxStyle", "banner"}}));
    runtime.stage().insert(display);
    // An empty info table is enough here, since only the movement is checked.
    display->displayAchievement(Table::of({{"info", Table::make()}}));
    auto banner = display->notification();
    ASSERT_TRUE(banner);
    EXPECT_DOUBLE_EQ(banner->y(), qv::screenTop() - 25);
    EXPECT_DOUBLE_EQ(banner->x(), qv::centerX());
    // The extra frame lets the slide-in end, because a tween finishes on a frame and not exactly
    // at 1000 ms.
    runtime.advance(1000 + runtime.frameMs());
    EXPECT_NEAR(banner->y(), qv::screenTop() + 25, 0.01);
    runtime.advance(1000); // the pause, then half of the way out
    // Halfway between 25 below the top edge and 25 above it is the edge itself.
    EXPECT_NEAR(banner->y(), qv::screenTop(), 1);
    // The remaining 500 ms of the way out, with 100 ms to spare for frame rounding.
    runtime.advance(600);
    EXPECT_FALSE(display->notification());
}

TEST_F(QVAchievementsDisplayTest, BannersAndTheNetworksOwnBannerExcludeEachOther) {
    auto achievements = manager();
    display = QVAchievementsDisplay::new_(Table::of({{"stylesheet", stylesheet()}, {"boxStyle", "banner"}}),
                                          Value(achievements));
    // Creating a display that shows banners switches the manager's own banner flag off, and
    // switching the display off turns that flag on again.
    EXPECT_FALSE(achievements->showBanner());
    display->setDisplayNotification(false);
    EXPECT_TRUE(achievements->showBanner());
    achievements->postEvent("cook", Table::of({{"value", 1}}));
    EXPECT_FALSE(display->notification());

    // Without a manager, switching only sets the display's own flag.
    auto alone = QVAchievementsDisplay::new_(Table::of({{"displayNotification", false}}));
    EXPECT_FALSE(alone->displayNotification());
    alone->onStop();
    EXPECT_FALSE(alone->started());
}

TEST_F(QVAchievementsDisplayTest, OtherAnimationKindsBuildAndRemoveEveryBannerWithinTheCall) {
    auto achievements = manager();
    // Type 0 has no slide to wait for, so each banner is removed at once and the next one follows,
    // until the queue is empty before postEvent returns.
    auto still = Table::of({{"animationType", 0}});
    display = QVAchievementsDisplay::new_(
        Table::of({{"stylesheet", stylesheet()}, {"boxStyle", "banner"}, {"animateIn", still}, {"animateOut", still}}),
        Value(achievements));
    achievements->postEvent("cook", Table::of({{"value", 1}}));
    EXPECT_TRUE(display->queue().empty());
    EXPECT_FALSE(display->notification());
    EXPECT_EQ(display->numChildren(), 0);
}

TEST_F(QVAchievementsDisplayTest, ABannerShowsTheLocalisedTitleAndDescriptionAndNeedsInfo) {
    display = QVAchievementsDisplay::new_(Table::of({{"stylesheet", stylesheet()},
                                                     {"boxStyle", "banner"},
                                                     {"titleStyle", "title"},
                                                     {"descriptionStyle", "title"}}));
    // The title label goes through localisation with its options, so %{count} becomes 3; the
    // description is given as plain text.
    auto banner = display->newNotificationForAchievement(Table::of(
        {{"info", Table::of({{"titleLabel", "Cooked %{count} pies"},
                             {"titleOptions", Table::of({{"count", 3}})},
                             {"description", "Well done"}})}}));
    auto content = std::dynamic_pointer_cast<engine::Group>(banner->child(banner->numChildren()));
    ASSERT_TRUE(content);
    ASSERT_EQ(content->numChildren(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Text>(content->child(1))->text(), "Cooked 3 pies");
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Text>(content->child(2))->text(), "Well done");

    // Empty info still yields a banner with a text group, only without texts in it. A missing info
    // table is refused instead.
    auto empty = display->newNotificationForAchievement(Table::of({{"info", Table::make()}}));
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Group>(empty->child(empty->numChildren()))->numChildren(), 0);
    EXPECT_EQ(qvtest::assertionOf([&] { display->newNotificationForAchievement(Table::make()); }),
              "ERROR : QVAchievementsDisplay : newNotificationForAchievement - the achievement has no info");
}

} // namespace
