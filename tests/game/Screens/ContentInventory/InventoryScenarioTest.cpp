// A player's path through the refrigerator, played as a headless scenario: the introduction of
// the first visit, a switch of tabs, an order of a pack, its clock, a hurry with diamonds, and
// Back to the lobby.
#include "engine/platform/HeadlessDriver.hpp"
#include "game/Constants.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "game/Screens/ContentInventory/ContentInventory.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/game/AssetFixture.hpp"
#include "tests/game/GameFixture.hpp"
#include "tests/game/ScenarioPlay.hpp"
#include "tests/game/Screens/RecordingScreen.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

// Plays one scripted scenario against a game assembled for it. The test hands build() to
// playScenario, which calls it with the runtime; build() sets up assets, modules, clocks, ten
// diamonds and a content stack, then pushes the refrigerator. The test compares the end state with
// what build() put in place. TearDown stops and drops these shared pieces again, and its null
// checks cover a run in which build() never got to create them.
class InventoryScenarioTest : public gametest::GameFixture {
protected:
    void TearDown() override {
        if (stack) {
            stack->gameObject_stop();
            stack->popAllContents();
        }
        stack.reset();
        if (clocks) clocks->clocks().gameObject_stop();
        qv::QVTimer::cancelAll();
        driver.reset();
        qv::QVBackKeyListeners::resetShared();
        engine::platform::resetDisplaySettings();
        assets.tearDown();
        const game::PathGlobals& p = game::paths();
        for (const std::string& name : {p.inventoryContentScriptFile, p.lobbyContentScriptFile}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        game::RecordingScreens::clear();
        GameFixture::TearDown();
    }

    // Runs inside playScenario once a runtime exists. The modules are registered and the clock
    // manager is shared before the push at the end, since the refrigerator is found by its path
    // and starts at once.
    void build(engine::Runtime& runtime) {
        assets.setUp(runtime, (temp.path() / "data").string());
        qv::QVTimer::installTimerFunctions();
        auto& registry = qv::ModuleRegistry::shared();
        game::registerPopupModules(registry);
        game::ContentFade::registerModules(registry);
        game::ContentInventory::registerModules(registry);
        game::RecordingScreens::registerStandIn(registry, game::paths().lobbyContentScriptFile, "Kitchen");
        clocks = game::RealWorldClocksManager::new_(game::kDeliveryClocksFileName, game::kDeliveryClocksPrefix,
                                                    game::kDefaultClocksTick);
        game::RealWorldClocksManager::shared() = clocks;
        clocks->clocks().gameObject_start();
        qv::QVCredits().setCredits(game::kCreditDiamonds, Value(10));
        // Taken before the refrigerator opens, so the final check measures only what the scenario
        // itself added.
        sausageStock = balance("kCreditIngredientSausage");

        stack = qv::QVContentStack::new_();
        runtime.stage().insert(stack);
        stack->gameObject_start();
        // As the lobby's Ingredients button opens it.
        stack->pushContentAndStart(Value(game::paths().inventoryContentScriptFile));
    }

    gametest::GeneratedAssets assets;
    std::shared_ptr<game::RealWorldClocksManager> clocks;
    qv::QVContentStackPtr stack;
    std::unique_ptr<engine::platform::HeadlessDriver> driver;
    double sausageStock = 0;
};

// The script file holds the taps and waits; the checks below look only at what is left afterwards.
// A failed step shows up as a non-zero exit code, printed with the run's errors.
TEST_F(InventoryScenarioTest, IntroductionTabsOrderClockHurryAndBack) {
    const gametest::ScenarioRun run =
        gametest::playScenario(driver, "Screens/ContentInventory/refrigerator.txt", temp.file("shots"),
                               [this](engine::Runtime& runtime) { build(runtime); });
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The hurried pack is in stock, its price paid, and Back led to the lobby.
    auto sausage = game::OrderItem::forId("kIngredientSausage");
    ASSERT_TRUE(sausage);
    // Exactly one pack on top of the starting stock: an order delivered twice, or not at all,
    // fails here.
    EXPECT_DOUBLE_EQ(balance(sausage->record->get("ingredientCredit").stringOr("")),
                     sausageStock + sausage->packAmount());
    // The order's clock must be gone once the hurry has delivered it, or the pack would still
    // count as under way.
    EXPECT_FALSE(clocks->clocks().getClock("kIngredientSausage"));
    // build() granted 10 diamonds, so a lower balance shows that the hurry was paid for without
    // fixing its price.
    EXPECT_LT(balance(game::kCreditDiamonds), 10);
    EXPECT_EQ(game::RecordingScreens::received(game::paths().lobbyContentScriptFile).size(), 1u);
}

} // namespace
