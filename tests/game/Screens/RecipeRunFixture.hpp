#pragma once
// A recipe run on the headless driver: the game fixture's managers over a temporary data folder,
// the generated resources, a landscape runtime whose program-wide events reach its listeners,
// the game's modules that the run reaches by path, a seeded shared generator and a started
// content stack on the stage. Helpers make Add steps, push a run or a lone minigame, wait on
// conditions frame by frame and drag an ingredient into the bowl. A test that starts on the recipe
// page registers it with registerRecipePage; the tear-down forgets it again.

#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/services/Audio.hpp"
#include "engine/services/Physics.hpp"
#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "game/RecipesData/RecipeScript.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "game/Screens/ContentMinigames/CarriedFood.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAdd/ContentMGAdd.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelection.hpp"
#include "game/Screens/ContentRecipeGame/ContentRecipeGame.hpp"
#include "game/Screens/ContentRecipeGame/RecipeRunModules.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePage.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "game/assets/AssetCatalogue.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/game/GameFixture.hpp"
#include "tests/game/ScreenNameRecorder.hpp"
#include "tests/game/Screens/RecordingScreen.hpp"

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

class RecipeRunFixture : public GameFixture {
protected:
    static constexpr std::uint32_t kSeed = 20261227;
    /// The window's width in pixels, 320 high, when a test sets it before the set-up (512 is a
    /// 16:10 window: 16 more units on either side of the landscape screen); 0 is the landscape
    /// screen itself.
    int windowWidth = 0;

    void SetUp() override {
        GameFixture::SetUp();
        engine::files::configure({POTTLEBROOK_RESOURCE_DIR, (temp.path() / "data").string()});
        engine::TextureCache::instance().clear();
        engine::platform::setDisplaySettings({320, 480, engine::platform::Orientation::Landscape, 60});
        qv::QVBackKeyListeners::resetShared();
        game::RecordingScreens::clear();
        game::CarriedFood::forget();
        engine::platform::HeadlessOptions options;
        options.screenshotsDir = (temp.path() / "shots").string();
        if (windowWidth > 0) {
            options.pixelWidth = windowWidth;
            options.pixelHeight = 320;
        }
        driver = std::make_unique<engine::platform::HeadlessDriver>(options);
        driver->start([this](engine::Runtime& runtime) {
            try {
                build(runtime);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the start failed: " << e.what();
            }
        });
    }

    void TearDown() override {
        if (stack) {
            stack->popAllContents();
            stack->gameObject_stop();
            stack->removeSelf();
        }
        stack = nullptr;
        game::ContentRecipeGame::giftDraw() = [] { return qv::randomFraction(); };
        game::CarriedFood::forget();
        if (engine::Physics::hasCurrent()) engine::Physics::current().stop();
        driver.reset();
        qv::setRuntimeEventDispatch(previousDispatch_);
        qv::QVBackKeyListeners::resetShared();
        game::RecordingScreens::clear();
        engine::TextureCache::instance().clear();
        qv::QVScreenDimensions::unload();
        engine::platform::resetDisplaySettings();
        GameFixture::TearDown();
        // Last, so that nothing the tear-down above loads stays cached for later tests.
        auto& registry = qv::ModuleRegistry::shared();
        for (const std::string& name : registered_) {
            qv::unrequire(name);
            registry.unregisterModule(name);
        }
        game::GeneralStylesheet::reset();
        if (recipePage_) forgetRecipePage();
    }

    /// What the driver's start runs: the world the run lives in.
    void build(engine::Runtime& runtime) {
        engine::Runtime* rt = &runtime;
        previousDispatch_ = qv::setRuntimeEventDispatch([rt](const engine::TablePtr& e) { rt->dispatchEvent(e); });
        qv::QVScreenDimensions::load(runtime);
        qv::QVStyle::load();
        auto& registry = qv::ModuleRegistry::shared();
        registered_ = game::AssetCatalogue::registerModules(registry);
        game::Colors::registerModule(registry);
        game::GeneralStylesheet::reset();
        game::GeneralStylesheet::registerModule(registry);
        game::ContentFade::registerModules(registry);
        game::registerRecipeRunModules(registry);
        // Book selection, where a run leads, shows the books' unlock products.
        game::registerQVProductsConfigModule(registry);
        // The run's own tests look at what the end screens were pushed with.
        if (recordsEndScreens()) game::RecordingScreens::registerEndScreens(registry);
        const game::PathGlobals& p = game::paths();
        registered_.insert(registered_.end(),
                           {game::Colors::kModule, game::GeneralStylesheet::kModule, game::GameShapes::kModule,
                            p.fadeContentScriptFile, p.fadeToBlackContentScriptFile, p.fadeFromBlackContentScriptFile,
                            p.screensPath + "ContentFade.ContentFadeStylesheet", p.recipeGameContentScriptFile,
                            p.recipeGameContentPath + "ContentMinigameConstants", p.minigameAddContentScriptFile,
                            p.minigameAddContentPath + "ContentMGAddConstants",
                            p.minigameAddContentPath + "MinigameStylesheet", p.dragHandTutorialContentScriptFile,
                            p.pauseContentScriptFile, p.pauseContentPath + "ContentPauseStylesheet",
                            p.pauseContentPath + "ContentPauseConstants", p.packSelectionContentScriptFile,
                            p.packSelectionContentPath + "ContentPackSelectionStylesheet",
                            p.packSelectionContentPath + "ContentPackSelectionConstants",
                            game::kQVProductsConfigModule,
                            p.gameOverLevelWinContentScriptFile, p.gameOverLevelLoseContentScriptFile,
                            p.gameOverLevelWinContentPath + "ContentGameOverLevelWinStylesheet",
                            p.gameOverLevelLoseContentPath + "ContentGameOverLevelLoseStylesheet",
                            p.lobbyContentPath + "ContentLobbyStylesheet", p.pictureContentScriptFile,
                            p.pictureContentPath + "ContentPictureStylesheet"});
        for (const std::string& folder : {p.minigameSliceContentPath, p.minigameTimingBarContentPath,
                                          p.minigameMixContentPath})
            registered_.insert(registered_.end(),
                               {folder + "ContentMinigameConstants", folder + "MinigameStylesheet"});
        registered_.insert(registered_.end(), {p.minigameSliceContentScriptFile, p.minigameTimingBarContentScriptFile,
                                               p.minigameMixContentScriptFile});
        game::RealWorldClocksManager::shared() =
            game::RealWorldClocksManager::new_("deliveryclocks.json", "kDeliveryClocks");
        qv::seedSharedRandom(kSeed);
        stack = qv::QVContentStack::new_();
        runtime.stage().insert(stack);
        stack->gameObject_start();
        onAppStart();
    }

    /// Runs last in the driver's start (a test's own first screens).
    virtual void onAppStart() {}

    /// For a test that starts on the recipe page or book selection (from its onAppStart): the
    /// timer functions, the popups, the recipe scripts, book selection, the recipe page and a
    /// stand-in kitchen. The tear-down forgets them again.
    void registerRecipePage() {
        qv::QVTimer::installTimerFunctions();
        auto& registry = qv::ModuleRegistry::shared();
        game::registerPopupModules(registry);
        game::RecipesData::registerRecipeScripts(registry);
        game::ContentPackSelection::registerModules(registry);
        game::ContentRecipePage::registerModule(registry);
        game::RecordingScreens::registerStandIn(registry, game::paths().lobbyContentScriptFile, "Kitchen");
        recipePage_ = true;
    }
    /// Whether the win and lose screens are the recording stand-ins (the run's own tests) rather
    /// than the game's.
    virtual bool recordsEndScreens() const { return true; }

    // ---- steps and runs ------------------------------------------------------------------

    static game::RecipesData::TimeLimits easyLimits() { return {17.5, 8.75, 5.25}; }

    /// An Add step of `count` ingredients into the blue bowl.
    static game::RecipesData::MinigameStepPtr addStep(int count, game::RecipesData::TimeLimits limits = easyLimits(),
                                                      bool dontPermitFail = false, const std::string& name = "Add") {
        game::RecipesData::AddStep add;
        add.timeLimits = limits;
        add.recipientName = "utensil_bowlblue";
        std::vector<game::RecipesData::AddEntry> entries;
        const char* pictures[] = {"drag_egg", "drag_sugar", "drag_flour", "drag_apple"};
        for (int i = 0; i < count; ++i) entries.push_back({std::string(pictures[i % 4])});
        add.steps = entries;
        auto step = std::make_shared<game::RecipesData::MinigameStep>(name, add);
        if (dontPermitFail) step->dontPermitFail = true;
        return step;
    }

    /// Pushes and starts a lone Add minigame whose end callback records the points.
    std::shared_ptr<game::ContentMGAdd> pushAdd(const game::RecipesData::MinigameStepPtr& step) {
        step->minigameEndCallback = [this](double points) { ended.push_back(points); };
        auto content = stack->pushContentAndStart(engine::Value(game::paths().minigameAddContentScriptFile),
                                                  {engine::Value(step)});
        return std::dynamic_pointer_cast<game::ContentMGAdd>(content);
    }

    /// Pushes and starts a run of the steps.
    std::shared_ptr<game::ContentRecipeGame> pushRun(std::vector<game::RecipesData::MinigameStepPtr> steps,
                                                     const std::string& recipeName = "Omelet") {
        auto script = std::make_shared<game::RecipesData::RecipeScript>(std::move(steps));
        auto params = engine::Table::of({{"minigameData", engine::Value(script)}});
        if (!recipeName.empty()) params->set("recipeName", recipeName);
        auto content = stack->pushContentAndStart(engine::Value(game::paths().recipeGameContentScriptFile),
                                                  {engine::Value(params)});
        return std::dynamic_pointer_cast<game::ContentRecipeGame>(content);
    }

    /// The topmost content of a type on the stack.
    template <class Content>
    std::shared_ptr<Content> top() const {
        for (int i = stack->getAmountContents(); i >= 1; --i)
            if (auto c = std::dynamic_pointer_cast<Content>(stack->peekContent(engine::Value(i)))) return c;
        return nullptr;
    }

    /// Frames of 10 ms until the condition holds; false after `maxMs`.
    bool waitUntil(const std::function<bool()>& condition, double maxMs) {
        for (double t = 0; t <= maxMs; t += 10) {
            if (condition()) return true;
            driver->wait(10);
        }
        return condition();
    }

    /// Waits for the draggable in play to come to rest by its wall spot (a wide body may stop
    /// short of a spot by a recipient's wall); gives where it rests.
    std::optional<engine::Point> settled(const std::function<game::LatchableIngredientPtr()>& current,
                                         double maxMs = 3000) {
        std::optional<engine::Point> last;
        int still = 0;
        const bool ok = waitUntil(
            [&] {
                auto ingredient = current();
                auto body = ingredient ? ingredient->latchable->body() : nullptr;
                if (!body || !ingredient->latchPosition) return false;
                const engine::Point at = ingredient->latchable->truePosition();
                const double speed = std::abs(body->linearVelocity().x) + std::abs(body->linearVelocity().y);
                const bool moved = !last || std::abs(last->x - at.x) + std::abs(last->y - at.y) > 0.1;
                last = at;
                still = (!moved && speed < 1 && at.y > 0) ? still + 1 : 0;
                return still >= 5;
            },
            maxMs);
        if (!ok) return std::nullopt;
        return last;
    }
    std::optional<engine::Point> settled(game::ContentMGAdd& add, double maxMs = 3000) {
        return settled([&add] { return add.addIngredient; }, maxMs);
    }

    /// Drags the draggable in play from where it rests to `to`; true once `done` holds, within
    /// `maxMs`.
    bool dragTo(const std::function<game::LatchableIngredientPtr()>& current, engine::Point to,
                const std::function<bool()>& done, double maxMs = 3000) {
        auto spot = settled(current);
        if (!spot) return false;
        driver->drag(spot->x, spot->y, to.x, to.y, 200);
        return waitUntil(done, maxMs);
    }

    /// Drags the ingredient in play from its spot to the hint's end over the bowl; true once the
    /// ingredient has gone (latched), within `maxMs`.
    bool dragIn(game::ContentMGAdd& add, double maxMs = 3000) {
        auto dragged = add.addIngredient;
        return dragTo([&add] { return add.addIngredient; }, {240, 250},
                      [&] { return add.addIngredient != dragged || add.graded; }, maxMs);
    }

    /// Plays a scenario script of the game tests' folder (a path below it) through the public
    /// runner; gives the runner's exit code, and what it wrote to its error stream in `errors`.
    int playScenario(const std::string& relativePath, std::string& errors) {
        const std::string script = std::string(POTTLEBROOK_GAME_TESTS_DIR) + "/" + relativePath;
        std::ifstream in(script);
        if (!in) {
            errors = "cannot read " + script;
            return -1;
        }
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = engine::platform::parseScenario(text.str());
        if (!parsed.errors.empty()) {
            errors = engine::platform::formatScenarioErrors(parsed.errors, script);
            return -1;
        }
        std::ostringstream out, err;
        const int code = engine::platform::runScenario(*driver, parsed.commands, script, out, err);
        errors = err.str();
        return code;
    }

    /// Whether a channel plays the sound file.
    static bool playing(const std::string& file) {
        auto& audio = engine::Audio::current();
        for (int c = 1; c <= audio.totalChannels(); ++c)
            if (auto h = audio.channelHandle(c); h && h->path().find(file) != std::string::npos) return true;
        return false;
    }

    /// Posts a signal on the shared centre.
    static void post(const std::string& signal) { qv::QVNotification::shared().notify(engine::Value(signal)); }

    std::unique_ptr<engine::platform::HeadlessDriver> driver;
    qv::QVContentStackPtr stack;
    std::vector<double> ended;
    ScreenNameRecorder screenNames;

private:
    /// The timers the recipe page left are cancelled, and its script, stylesheet and constants
    /// and the kitchen's stand-in leave the module cache and the registry, so the next test
    /// loads them anew.
    void forgetRecipePage() {
        recipePage_ = false;
        qv::QVTimer::cancelAll();
        const game::PathGlobals& p = game::paths();
        for (const std::string& name :
             {p.recipePageContentScriptFile, p.recipePageContentPath + "ContentRecipePageStylesheet",
              p.recipePageContentPath + "ContentRecipeConstants", p.lobbyContentScriptFile}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
    }

    std::vector<std::string> registered_;
    qv::RuntimeEventDispatch previousDispatch_;
    bool recipePage_ = false;
};

} // namespace gametest
