// A player's path through the menu widgets, played as a headless scenario: a screen with the
// heads-up display (extra buttons) and an order table of seven deliveries, under the daily reward
// of the first day.
#include "engine/files/Files.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "game/Utils/BoxesHud.hpp"
#include "game/Utils/ScreenHud.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/game/AssetFixture.hpp"
#include "tests/game/GameFixture.hpp"
#include "tests/game/ScenarioPlay.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using engine::Value;

/// The screen the widgets stand on.
class WidgetsScreen : public qv::QVContent {
public:
    // Both stay null until build fills them. TearDown uses them whenever the screen exists, so a
    // screen must come with both.
    std::shared_ptr<game::ScreenHud> hud;
    std::shared_ptr<game::BoxesHud> table;
};

// The scenario player hands its runtime to build, which sets up the widgets before the script is
// played. The fixture owns the driver and everything built on it, so the test can still inspect
// the screen after the run has returned, and TearDown then takes it all down in a fixed order.
class MenuWidgetsScenarioTest : public gametest::GameFixture {
protected:
    // Every group is guarded by a null check because build may not have run. The widgets are
    // stopped before the stack drops its contents, and the timers are cancelled while the runtime
    // still exists.
    void TearDown() override {
        if (screen) {
            screen->table->gameObject_stop();
            screen->hud->gameObject_stop();
        }
        if (stack) {
            stack->gameObject_stop();
            stack->popAllContents();
        }
        if (clocks) clocks->clocks().gameObject_stop();
        screen.reset();
        stack.reset();
        qv::QVTimer::cancelAll();
        // The runtime goes after everything that was built on it.
        driver.reset();
        // These settings are shared by the whole process, so they are reset for the tests that
        // follow.
        qv::QVBackKeyListeners::resetShared();
        engine::platform::resetDisplaySettings();
        assets.tearDown();
        GameFixture::TearDown();
    }

    void build(engine::Runtime& runtime) {
        assets.setUp(runtime, (temp.path() / "data").string());
        qv::QVTimer::installTimerFunctions();
        game::registerPopupModules(qv::ModuleRegistry::shared());
        clocks = game::RealWorldClocksManager::new_(game::kDeliveryClocksFileName,
                                                    game::kDeliveryClocksPrefix, game::kDefaultClocksTick);
        // shared() returns a reference that can be assigned, so code that asks for the shared
        // manager gets this one, with the clocks set below.
        game::RealWorldClocksManager::shared() = clocks;
        clocks->clocks().gameObject_start();
        // Seven running clocks are what the order table is built from; the test expects seven
        // boxes at the end.
        const char* ids[] = {"kIngredientApple", "kIngredientEgg",    "kIngredientMilk", "kIngredientOnion",
                             "kIngredientBread", "kIngredientButter", "kIngredientBeef"};
        for (const char* id : ids)
            clocks->clocks().setClock(id, 600000);
        // The day count is written before the daily reward is pushed, so the reward opens on day
        // one.
        qv::QVSettingsFile::shared().write(game::kConsecutiveDays, Value(1));
        // A broke player with nothing to cook: the display shows the gift letter.
        qv::QVCredits().setCredits(game::kCreditCoins, Value(0));
        game::PacksManager().canDoUnlockedRecipe = false;

        stack = qv::QVContentStack::new_();
        runtime.stage().insert(stack);
        stack->gameObject_start();
        screen = std::make_shared<WidgetsScreen>();
        // The floor goes into the screen first and the table and display follow, which keeps it
        // beneath them.
        auto floor = engine::newRect(screen.get(), qv::centerX(), qv::centerY(), qv::screenWidth(),
                                     qv::screenHeight());
        floor->setFillColor(engine::Color{0.98f, 0.92f, 0.80f, 1});
        qv::QVGameObject::addFeaturesTo(*screen);
        // The module's function returns the screen already made instead of a new one, so the test
        // can compare the top of the stack with the same pointer.
        stack->pushContentAndStart(Value(qv::QVContentStack::contentModule(
            [this](const qv::QVContentStackPtr&, const engine::Args&) -> engine::DisplayObjectPtr {
                return screen;
            })));
        game::ScreenHud::Params params;
        params.content = screen;
        params.showExtraButtons = true;
        screen->hud = game::ScreenHud::new_(params);
        screen->table = game::BoxesHud::new_();
        screen->insert(screen->table);
        screen->insert(screen->hud);
        screen->table->gameObject_start();
        screen->hud->gameObject_start();
        // The reward goes on last, above the finished screen. The script has to close it for the
        // screen to be on top again.
        stack->pushContentAndStart(Value(game::paths().dailyRewardContentScriptFile));
    }

    gametest::GeneratedAssets assets;
    std::shared_ptr<game::RealWorldClocksManager> clocks;
    qv::QVContentStackPtr stack;
    std::shared_ptr<WidgetsScreen> screen;
    std::unique_ptr<engine::platform::HeadlessDriver> driver;
};

TEST_F(MenuWidgetsScenarioTest, TheDailyRewardThenTheLetterWithNoRoomForTheGift) {
    const gametest::ScenarioRun run = gametest::playScenario(
        driver, "Utils/menu-widgets.txt", temp.file("shots"), [this](engine::Runtime& runtime) { build(runtime); });
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(stack->peekContent(), screen);
    // The player began with 0 coins, so all 50 were gained during the scenario.
    EXPECT_DOUBLE_EQ(balance(game::kCreditCoins), 50);
    EXPECT_EQ(qv::QVSettingsFile::shared().read(game::kSpecialGiftFlag), Value(true));
    EXPECT_EQ(screen->table->boxes.size(), 7u);
}

} // namespace
