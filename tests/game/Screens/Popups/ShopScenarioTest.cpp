// A player's path through the coin shop, played as a headless scenario: a screen with the coin
// counter, whose "+" asks for the shop, and both offer allowances spent.
#include "engine/files/Files.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/Screens/Popups/FreeOffer.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "game/Utils/CurrencyHolder.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/game/AssetFixture.hpp"
#include "tests/game/GameFixture.hpp"
#include "tests/game/ScenarioPlay.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using engine::Value;

// The world is created in build, which runs inside the driver's start, not in SetUp. The members
// keep it reachable after the script ends, so the test can inspect the stack.
class ShopScenarioTest : public gametest::GameFixture {
protected:
    // The popup listener goes first, so no request can push onto a stack being emptied. The screen
    // and stack are released and the timers cancelled before the driver goes. The null checks
    // cover a run that ended before build had made these objects.
    void TearDown() override {
        qv::QVNotification::shared().deregister(Value("showPopupNotification"), host_);
        if (counter) counter->gameObject_stop();
        if (stack) {
            stack->gameObject_stop();
            stack->popAllContents();
        }
        screen.reset();
        stack.reset();
        qv::QVTimer::cancelAll();
        driver.reset();
        qv::QVBackKeyListeners::resetShared();
        engine::platform::resetDisplaySettings();
        assets.tearDown();
        GameFixture::TearDown();
    }

    // Popup and product modules are registered and the allowances set before the counter starts,
    // so that its first request already finds everything the shop needs.
    void build(engine::Runtime& runtime) {
        assets.setUp(runtime, (temp.path() / "data").string());
        qv::QVTimer::installTimerFunctions();
        game::registerPopupModules(qv::ModuleRegistry::shared());
        game::registerQVProductsConfigModule(qv::ModuleRegistry::shared());
        // Both allowances spent just now: reading them stores the time of their last update.
        qv::QVCredits().setCredits("kVideoOfferManagerCredit", Value(0));
        qv::QVCredits().setCredits("kFacebookShareManagerCredit", Value(0));
        game::OfferAllowances::read();

        stack = qv::QVContentStack::new_();
        runtime.stage().insert(stack);
        stack->gameObject_start();
        screen = std::make_shared<qv::QVContent>();
        auto floor = engine::newRect(screen.get(), qv::centerX(), qv::centerY(), qv::screenWidth(),
                                     qv::screenHeight());
        floor->setFillColor(engine::Color{0.98f, 0.92f, 0.80f, 1});
        qv::QVGameObject::addFeaturesTo(*screen);
        stack->pushContentAndStart(Value(qv::QVContentStack::contentModule(
            [this](const qv::QVContentStackPtr&, const engine::Args&) -> engine::DisplayObjectPtr {
                // The factory returns the screen made above instead of a new one, which lets the
                // test compare the stack's top with it by identity.
                return screen;
            })));
        counter = game::CurrencyHolder::new_(game::CurrencyHolder::coins());
        counter->setPosition(qv::centerX(), 30);
        screen->insert(counter);
        counter->gameObject_start();
        // The screen answers the counter's request for a popup.
        host_ = Value([this](const engine::Args& args) {
            // The request's record is the second argument. A call without one, or whose popupPath
            // is not a string, is ignored. Otherwise the whole record is passed on as the popup's
            // parameter, so fields such as shopType reach it.
            engine::TablePtr record = args.size() > 1 ? args[1].tableOr() : nullptr;
            if (record && record->get("popupPath").isString())
                stack->pushContentAndStart(record->get("popupPath"), {Value(record)});
            return engine::Args{};
        });
        qv::QVNotification::shared().register_(Value("showPopupNotification"), host_);
    }

    gametest::GeneratedAssets assets;
    qv::QVContentStackPtr stack;
    std::shared_ptr<qv::QVContent> screen;
    std::shared_ptr<game::CurrencyHolder> counter;
    std::unique_ptr<engine::platform::HeadlessDriver> driver;
    Value host_;
};

TEST_F(ShopScenarioTest, TheCoinShopFreeWithNoOffersLeftThenClosed) {
    // The driver is handed over as a member and so outlives the call; the stack checks below need
    // the world still standing.
    const gametest::ScenarioRun run = gametest::playScenario(
        driver, "Screens/Popups/shop.txt", temp.file("shots"), [this](engine::Runtime& runtime) { build(runtime); });
    // The runner's error text is added to the failure message, since the exit code alone does not
    // tell which step failed.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Both popups have left the stack: only the screen is on it.
    EXPECT_EQ(stack->getAmountContents(), 1);
    // Comparing identity shows that the one remaining content is the original screen, not a popup
    // left in its place.
    EXPECT_EQ(stack->peekContent(), screen);
}

} // namespace
