// A player's path through a small stage built on the progression kits: a level label fed by the
// "playerLevel" events, a lives label fed by "lives" and a label fed by the offline-time
// tracker, with the wall clock fixed and the engine driven headless.

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVGameLivesManager.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVPlayerLevelManager.hpp"
#include "qvlibrary/QVTimeManager.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// What the stage keeps alive: its three kits.
struct KitStage {
    // These are the owning pointers; the listeners and buttons on the stage hold weak ones and do
    // nothing once the stage's owner has let go.
    std::shared_ptr<qv::QVPlayerLevelManager> level;
    std::shared_ptr<qv::QVGameLivesManager> lives;
    std::shared_ptr<qv::QVTimeManager> time;
    /// Every text the lives label took, in order.
    std::vector<std::string> livesShown;
};

// Centres the text on the screen at height y. The name tells the label apart even when its text
// changes or starts out empty.
engine::TextPtr label(engine::Runtime& runtime, const std::string& name, const std::string& text, double y) {
    engine::TextOptions options;
    options.text = text;
    options.x = runtime.metrics().centerX();
    options.y = y;
    options.fontSize = 20;
    options.align = engine::TextAlign::Center;
    auto shown = engine::newText(&runtime.stage(), options);
    shown->setName(name);
    return shown;
}

// The rectangle takes the tap and the label, placed on the same centre, is what a test looks for
// by its text. The label is added last, so it is drawn over the rectangle.
void button(engine::Runtime& runtime, const std::string& text, double y, std::function<void()> onTap) {
    auto back = engine::newRect(&runtime.stage(), runtime.metrics().centerX(), y, 180, 40);
    back->setFillColor(engine::Color{0.2f, 0.4f, 0.7f, 1});
    back->addEventListener("tap", Value([onTap](const Args&) {
                               onTap();
                               return Args{Value(true)};
                           }));
    label(runtime, text + " label", text, y);
}

std::string numberText(const Value& v) {
    return v.toString();
}

// Builds in a fixed order: event route, labels, listeners, then kits, so an event sent while a kit
// is created already finds its listener. The route keeps a plain pointer to the runtime and has to
// be replaced once that runtime is gone.
std::shared_ptr<KitStage> buildKitStage(engine::Runtime& runtime) {
    engine::Runtime* rt = &runtime;
    qv::setRuntimeEventDispatch([rt](const TablePtr& event) { rt->dispatchEvent(event); });
    auto kits = std::make_shared<KitStage>();
    std::weak_ptr<KitStage> weakKits = kits;

    auto levelLabel = label(runtime, "level", "", 40);
    auto livesLabel = label(runtime, "lives", "", 80);
    auto timeLabel = label(runtime, "away", "", 120);
    std::weak_ptr<engine::Text> weakLevel = levelLabel, weakLives = livesLabel, weakTime = timeLabel;

    runtime.addEventListener(qv::kPlayerLevelEvent, Value([weakLevel](const Args& a) {
                                 if (auto shown = weakLevel.lock())
                                     shown->setText("Level " +
                                                    numberText(a.at(0).asTable()->get("currentLevel")));
                                 return Args{};
                             }));
    // The end of the game comes as an event with its own phase and shows "Game over" instead of a
    // number. Each text is also noted in livesShown, because a text replaced within the same tap
    // is never seen on the stage.
    runtime.addEventListener(qv::kLivesEvent, Value([weakLives, weakKits](const Args& a) {
                                 const TablePtr event = a.at(0).asTable();
                                 const std::string text =
                                     event->get("phase") == Value(qv::kLivesEventPhaseEnded)
                                         ? std::string("Game over")
                                         : numberText(event->get("lives"));
                                 if (auto shown = weakLives.lock()) shown->setText(text);
                                 if (auto k = weakKits.lock()) k->livesShown.push_back(text);
                                 return Args{};
                             }));

    kits->level = qv::QVPlayerLevelManager::new_();
    // Asks for the level directly, since after a restart the saved level, such as 2, has to show
    // without a new gain of experience.
    levelLabel->setText("Level " + numberText(kits->level->getLevel()));
    kits->lives = qv::QVGameLivesManager::new_(Table::of({{"lives", 3}}));
    livesLabel->setText(numberText(kits->lives->lives()));
    // The second argument of the callback is the time away in seconds, shown as for example "600
    // s".
    kits->time = qv::QVTimeManager::new_(Table::of({{"onTimePassed", Value([weakTime](const Args& a) {
                                                         if (auto shown = weakTime.lock())
                                                             shown->setText(numberText(a.at(1)) + " s");
                                                         return Args{};
                                                     })}}));
    // Started after its callback and label are in place, so time that passed since the last run
    // can be shown at once.
    kits->time->gameObject_start();

    button(runtime, "+2000 XP", 200, [weakKits] {
        if (auto k = weakKits.lock()) k->level->increaseExperience(Value(2000));
    });
    button(runtime, "-1 life", 260, [weakKits] {
        if (auto k = weakKits.lock()) k->lives->decreaseLives();
    });
    return kits;
}

class QVProgressionKitsHeadlessTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        qv::QVTimer::installTimerFunctions();
        // Clears the event route and keeps the one it replaces, which TearDown puts back.
        previous_ = qv::setRuntimeEventDispatch({});
    }
    void TearDown() override {
        // Timers stop before the route changes and the fixture goes, so none fires into a stage
        // that no longer exists.
        qv::QVTimer::cancelAll();
        qv::setRuntimeEventDispatch(previous_);
        EconomyFixture::TearDown();
    }
    engine::platform::HeadlessOptions options() const {
        engine::platform::HeadlessOptions o;
        o.screenshotsDir = temp.file("shots");
        return o;
    }

private:
    qv::RuntimeEventDispatch previous_;
};

TEST_F(QVProgressionKitsHeadlessTest, APlayerGainsALevelLosesTheLivesAndComesBackLater) {
    {
        engine::platform::HeadlessDriver driver(options());
        // Declared after the driver and therefore destroyed before it, so the kits end while their
        // runtime still exists.
        std::shared_ptr<KitStage> kits;
        // The lambda stores the kits outside the stage; without an owner here they would be gone
        // as soon as the build returned.
        driver.start([&kits](engine::Runtime& runtime) { kits = buildKitStage(runtime); });
        driver.wait(100);
        ASSERT_TRUE(driver.expect("Level 1")) << driver.dump();
        ASSERT_TRUE(driver.tapText("+2000 XP"));
        EXPECT_TRUE(driver.expect("Level 2")) << driver.dump();

        ASSERT_TRUE(driver.expect("3"));
        ASSERT_TRUE(driver.tapText("-1 life"));
        EXPECT_TRUE(driver.expect("2"));
        ASSERT_TRUE(driver.tapText("-1 life"));
        EXPECT_TRUE(driver.expect("1"));
        ASSERT_TRUE(driver.tapText("-1 life"));
        EXPECT_TRUE(driver.expect("Game over")) << driver.dump();
        // "+2000 XP" is on the stage and contains a 0, so expect compares whole texts. No label
        // may show a bare "0" once the game is over.
        EXPECT_FALSE(driver.expect("0"));
        // The third tap sends two events, first 0 lives and then the end. The 3 is missing because
        // it was set directly and not through an event.
        EXPECT_EQ(kits->livesShown, (std::vector<std::string>{"2", "1", "0", "Game over"}));

        driver.suspend();
        // The clock is moved by hand between suspend and resume, so the 600 seconds pass without
        // waiting.
        engine::wallclock::advanceOverride(600);
        driver.resume();
        driver.wait(50);
        EXPECT_TRUE(driver.expect("600 s")) << driver.dump();
        kits->time->gameObject_stop();
    }
    // The route still points to the first runtime, which ended with the block above, so it is
    // cleared before anything else can send an event.
    qv::setRuntimeEventDispatch({});
    restart();

    // Five seconds go by with no program running; the second start has to report these and not the
    // 600 already reported.
    engine::wallclock::advanceOverride(5);
    engine::platform::HeadlessDriver again(options());
    std::shared_ptr<KitStage> kits;
    again.start([&kits](engine::Runtime& runtime) { kits = buildKitStage(runtime); });
    again.wait(100);
    // The level comes from storage, as this stage has had no tap.
    EXPECT_TRUE(again.expect("Level 2")) << again.dump();
    EXPECT_TRUE(again.expect("5 s")) << again.dump();
    const TablePtr recorded = storedDocument(qv::kQVTimeManagerFileName).tableOr();
    ASSERT_TRUE(recorded);
    // The start time plus both absences, 600 + 5: the second start has already recorded the new
    // latest time.
    EXPECT_EQ(recorded->get(qv::kLatestTimeEver), Value(kNow + 605));
}

} // namespace
