// The options screen's constants (the standard signal set, which the daily-reward popup runs on
// too, read by the module's path) and the help slideshow's constants (an empty table).

#include "game/Screens/ContentSettings/ContentSettingsConstants.hpp"

#include "game/Constants.hpp"
#include "game/Screens/ContentTutorial/ContentTutorialConstants.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;

// Loads constants modules through the shared registry with qv::require and checks them in two
// ways: by reading the returned tables, and by watching how a running popup answers posted
// signals. The first test registers the game's own modules. The second puts a loader with its own
// signal names under the options' path, so the popup's state changes reveal which table it reads.
// The registry and the loaded modules outlive a test, so TearDown forgets both paths.
class ContentSettingsConstantsTest : public gametest::WidgetFixture {
protected:
    void TearDown() override {
        for (const std::string& name :
             {game::ContentSettingsConstants::modulePath(), game::ContentTutorialConstants::modulePath()}) {
            // unrequire drops the loaded value and unregisterModule drops its loader. Both are
            // needed, or the kTest... signal names of the second test would reach whichever test
            // next requires the options constants.
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        WidgetFixture::TearDown();
    }
    static void post(const std::string& signal) { qv::QVNotification::shared().notify(Value(signal)); }
};

TEST_F(ContentSettingsConstantsTest, TheOptionsGiveTheStandardSignalSetAndTheHelpHasNoConstants) {
    auto& registry = qv::ModuleRegistry::shared();
    game::ContentSettingsConstants::registerModule(registry);
    game::ContentTutorialConstants::registerModule(registry);
    EXPECT_EQ(game::ContentSettingsConstants::modulePath(),
              "Screens.ContentSettings.ContentSettingsConstants");
    EXPECT_EQ(game::ContentTutorialConstants::modulePath(),
              "Screens.ContentTutorial.ContentTutorialConstants");

    const TablePtr settings = qv::require(game::ContentSettingsConstants::modulePath()).tableOr();
    ASSERT_TRUE(settings);
    const Value set = settings->get("kGameObjectNotifications");
    EXPECT_EQ(set["pause"], Value("kPauseGameObjects"));
    EXPECT_EQ(set["resume"], Value("kResumeGameObjects"));
    EXPECT_EQ(set["stop"], Value("kStopGameObjects"));
    // The literals above pin the names themselves; this comparison ties the module to the set that
    // the rest of the game reads from game::constants().
    const game::GameObjectNotifications& standard = game::constants().kGameObjectNotifications;
    EXPECT_EQ(set["pause"], Value(standard.pause));
    EXPECT_EQ(set["stop"], Value(standard.stop));

    const TablePtr help = qv::require(game::ContentTutorialConstants::modulePath()).tableOr();
    // tableOr() leaves a null pointer when the module gives no table, so this must hold before
    // help->empty() is called.
    ASSERT_TRUE(help) << "a table, not nothing";
    EXPECT_TRUE(help->empty());
}

TEST_F(ContentSettingsConstantsTest, TheDailyRewardPopupPausesResumesAndStopsOnTheOptionsSignalSet) {
    // A signal set of its own in the options constants shows where the popup takes its set from.
    // The constants an earlier test loaded are forgotten first, or they would be the ones read.
    qv::unrequire(game::ContentSettingsConstants::modulePath());
    // The loader has to be in place before the popup is pushed, since the popup reads its signal
    // names from this path.
    qv::ModuleRegistry::shared().registerModule(
        game::ContentSettingsConstants::modulePath(), [](const std::string&) {
            return Value(Table::of(
                {{"kGameObjectNotifications",
                  Value(Table::of(
                      {{"pause", "kTestPause"}, {"resume", "kTestResume"}, {"stop", "kTestStop"}}))}}));
        });
    pushScreen();
    engine::DisplayObjectPtr shown =
        stack->pushContentAndStart(Value(game::paths().dailyRewardContentScriptFile));
    auto popup = std::dynamic_pointer_cast<qv::GameObject>(shown);
    ASSERT_TRUE(popup);
    runtime.advance(100);
    EXPECT_EQ(popup->gameObjectState(), Value(qv::kStateAlive));
    post("kPauseGameObjects");
    EXPECT_EQ(popup->gameObjectState(), Value(qv::kStateAlive)) << "not on the library's own set";
    // The order matters: resume can only be seen from the paused state, and stop comes last
    // because the checks before it need a popup that can still return to alive.
    post("kTestPause");
    EXPECT_EQ(popup->gameObjectState(), Value(qv::kStatePaused));
    post("kTestResume");
    EXPECT_EQ(popup->gameObjectState(), Value(qv::kStateAlive));
    post("kTestStop");
    EXPECT_EQ(popup->gameObjectState(), Value(qv::kStateDead));
}

} // namespace
