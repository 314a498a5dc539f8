#pragma once
// The end screens on the menu widgets' fixture: the fades, the end screens and the dish photo
// registered by path, recipe-book selection as its recording stand-in, the analytics event hits,
// the screen names, the interstitial requests and the interaction centre recorded, and helpers to
// set the current recipe, push an end screen and wait on conditions frame by frame.

#include "game/Configs/RecipeBooks.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "game/Screens/ContentGameOverLevelLose/ContentGameOverLevelLose.hpp"
#include "game/Screens/ContentGameOverLevelWin/ContentGameOverLevelWin.hpp"
#include "game/Screens/ContentPicture/ContentPicture.hpp"
#include "game/Screens/EndScreen.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInteractionCommonActions.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/game/ScreenNameRecorder.hpp"
#include "tests/game/Screens/RecordingScreen.hpp"
#include "tests/support/ScreenTexts.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <functional>
#include <string>
#include <vector>

namespace gametest {

class EndScreenFixture : public WidgetFixture {
protected:
    using WidgetFixture::WidgetFixture;
    EndScreenFixture() = default;

    /// What a player sees wrong on an end screen: the words (their places and their reading),
    /// the buttons and panels the screen's edge cuts, and the panels that slide under the
    /// heads-up display's top bar.
    static std::vector<std::string> endScreenFaults(const std::shared_ptr<game::GameScreen>& screen,
                                                    const std::vector<engine::DisplayObjectPtr>& overlays = {}) {
        std::vector<std::string> faults = testsupport::screenFaults(screen, {}, overlays);
        if (screen->hud)
            for (std::string& fault : testsupport::underBarFaults(screen, screen->hud->topBar, screen->hud.get()))
                faults.push_back(std::move(fault));
        return faults;
    }

    void SetUp() override {
        WidgetFixture::SetUp();
        auto& registry = qv::ModuleRegistry::shared();
        game::ContentFade::registerModules(registry);
        game::registerEndScreenModules(registry);
        game::RecordingScreens::registerPackSelection(registry);
        game::RecordingScreens::clear();
        useRecordingInteractions();
        savedAds_ = game::EndScreen::interstitials();
        game::EndScreen::interstitials() = {[this](const std::string& tag) {
                                                interstitialRequests.push_back(tag);
                                                return false;
                                            },
                                            [this] { ++ignoredPendingCalls; }};
        previousHits_ = qv::setEventHitFunction([this](const std::string& category, const std::string& action,
                                                       const std::string& label, const engine::Value& value) {
            eventHits.push_back(category + "/" + action + "/" + label);
            eventValues.push_back(value);
        });
    }

    void TearDown() override {
        qv::setEventHitFunction(std::move(previousHits_));
        WidgetFixture::TearDown();
        const game::PathGlobals& p = game::paths();
        for (const std::string& name :
             {p.fadeContentScriptFile, p.fadeToBlackContentScriptFile, p.fadeFromBlackContentScriptFile,
              p.screensPath + "ContentFade.ContentFadeStylesheet", p.gameOverLevelWinContentScriptFile,
              p.gameOverLevelLoseContentScriptFile,
              p.gameOverLevelWinContentPath + "ContentGameOverLevelWinStylesheet",
              p.gameOverLevelLoseContentPath + "ContentGameOverLevelLoseStylesheet",
              p.lobbyContentPath + "ContentLobbyStylesheet", p.pictureContentScriptFile,
              p.pictureContentPath + "ContentPictureStylesheet", p.packSelectionContentScriptFile}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        game::RecordingScreens::clear();
        game::EndScreen::interstitials() = savedAds_;
        qv::QVInteractionManager::resetShared();
        qv::unrequire(interactionConfigPath());
        qv::ModuleRegistry::shared().unregisterModule(interactionConfigPath());
    }

    static std::string interactionConfigPath() { return qv::configQV().libConfigPath + "QVInteractionConfig"; }

    /// The two rules the end screens ask for, counting "gameOver" and never met: each records
    /// that it was asked (its condition ran).
    void useRecordingInteractions() {
        qv::ModuleRegistry::shared().registerModule(interactionConfigPath(), [this](const std::string&) {
            engine::TablePtr interactions = engine::Table::make();
            for (const char* id : {"feedbackInteraction", "rateInteraction"}) {
                const std::string asked = id;
                auto criterion = engine::Table::of(
                    {{"update", qv::QVInteractionCommonActions::tables()->get("update")["incremental"]},
                     {"condition", engine::Value([this, asked](const engine::Args&) {
                          performRequests.push_back(asked);
                          return engine::Args{engine::Value(false)};
                      })}});
                interactions->set(id, engine::Value(engine::Table::of(
                                          {{"criteria", engine::Value(engine::Table::of({{"gameOver", engine::Value(criterion)}}))}})));
            }
            return engine::Value(engine::Table::of({{"interactions", engine::Value(interactions)}}));
        });
        qv::QVInteractionManager::resetShared();
    }
    /// The game overs the feedback rule counted.
    static double gameOverCount() {
        auto rule = qv::QVInteractionManager::shared().interaction("feedbackInteraction");
        return rule ? rule->usageData->get("data")["gameOver"].numberOr(0) : -1;
    }

    /// The current recipe of book 1 (the record the end screens settle), with its saved stars.
    static engine::TablePtr currentRecipe(double baseValue, double stars, double maxStars) {
        // Book 1's recipe list with the first recipe's value changed (the fixture registers the
        // game's own list again for the next test).
        const std::string path = game::packLevelsManagerConfigPath(1);
        qv::unrequire(path);
        qv::ModuleRegistry::shared().registerModule(path, [baseValue](const std::string&) {
            engine::TablePtr config = game::makePack1LevelsManagerConfig();
            config->get("levels").asTable()->get(1).asTable()->set("baseValue", baseValue);
            return engine::Value(config);
        });
        auto config = qv::require(path).tableOr();
        auto recipe = qv::QVGameLevelsManager::new_(config)->getLevel();
        engine::TablePtr saved = recipe->get("savedInfos").tableOr();
        saved->set("stars", stars);
        saved->set("maxStars", maxStars);
        return recipe;
    }

    /// A results list {minigameName "Step k", result} per value; nullopt leaves the result out.
    static engine::TablePtr results(const std::vector<std::optional<double>>& values) {
        auto list = engine::Table::make();
        int k = 1;
        for (const auto& v : values) {
            auto entry = engine::Table::of({{"minigameName", "Step " + std::to_string(k++)}});
            if (v) entry->set("result", *v);
            list->push(engine::Value(entry));
        }
        return list;
    }

    /// The results list of the longest recipe, its longest step names included, with one result
    /// per step (nullopt leaves the result out).
    static engine::TablePtr longRecipeResults(const std::vector<std::optional<double>>& values) {
        static const char* names[] = {"Chop onion",          "Cook carrot, bell pepper", "Season chicken",
                                      "Sautée chicken",      "Add liquid ingredients",   "Cook soup",
                                      "Slice tomato and onion", "Add ingredients to tray", "Cook recipe"};
        auto list = results(values);
        for (std::size_t i = 1; i <= list->length() && i <= std::size(names); ++i)
            list->get(static_cast<double>(i)).asTable()->set("minigameName", names[i - 1]);
        return list;
    }

    template <class Screen>
    std::shared_ptr<Screen> pushEndScreen(const std::string& path, const engine::TablePtr& minigames) {
        return std::dynamic_pointer_cast<Screen>(stack->pushContentAndStart(
            engine::Value(path),
            {engine::Value(engine::Table::of({{"minigames", engine::Value(minigames)}}))}));
    }
    std::shared_ptr<game::ContentGameOverLevelWin> pushWin(const engine::TablePtr& minigames) {
        return pushEndScreen<game::ContentGameOverLevelWin>(game::paths().gameOverLevelWinContentScriptFile,
                                                            minigames);
    }
    std::shared_ptr<game::ContentGameOverLevelLose> pushLose(const engine::TablePtr& minigames) {
        return pushEndScreen<game::ContentGameOverLevelLose>(game::paths().gameOverLevelLoseContentScriptFile,
                                                             minigames);
    }

    /// Frames of 10 ms until the condition holds; false after `maxMs`.
    bool waitUntil(const std::function<bool()>& condition, double maxMs) {
        for (double t = 0; t <= maxMs; t += 10) {
            if (condition()) return true;
            runtime.advance(10);
        }
        return condition();
    }

    /// Touches the screen once (the win screen's tap to continue).
    void touchScreen() { tapAt(240, 160, 0); }

    /// The interstitial requests of the end screens (their screen tags) and the drops.
    std::vector<std::string> interstitialRequests;
    int ignoredPendingCalls = 0;
    std::vector<std::string> eventHits;
    /// The interactions the end screens asked for, in order.
    std::vector<std::string> performRequests;
    std::vector<engine::Value> eventValues;
    ScreenNameRecorder screenNames;

private:
    qv::EventHitFunction previousHits_;
    game::EndScreen::InterstitialCalls savedAds_;
};

} // namespace gametest
