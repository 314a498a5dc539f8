#pragma once
// Recipe-book selection on the headless driver: the recipe run's world (fades, the recipe run,
// the end-screen and lobby stylesheets, book selection itself) with the popups, the lobby and the
// recipe page as recording stand-ins, the analytics event hits recorded, and helpers to push the
// screen, find its pages and rows and touch them.

#include "game/Managers/PacksManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelection.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/GoogleStoreBuild.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <string>
#include <vector>

namespace gametest {

class PackSelectionFixture : public RecipeRunFixture {
protected:
    void SetUp() override {
        previousHits_ = qv::setEventHitFunction([this](const std::string& category, const std::string& action,
                                                       const std::string& label, const engine::Value& value) {
            eventHits.push_back(category + "/" + action + "/" + label);
            eventValues.push_back(value);
        });
        qv::QVAudio& audio = qv::QVAudio::shared();
        savedSfx_ = audio.isSfxEnabled;
        savedDisabled_ = audio.temporarilyDisabled;
        audio.isSfxEnabled = true;
        audio.temporarilyDisabled = false;
        // The unlock products are bought through the shop of the build's store.
        store_.begin();
        RecipeRunFixture::SetUp();
    }
    void TearDown() override {
        RecipeRunFixture::TearDown();
        auto& registry = qv::ModuleRegistry::shared();
        const game::PathGlobals& p = game::paths();
        for (const std::string& name : {p.lobbyContentScriptFile, p.recipePageContentScriptFile}) {
            qv::unrequire(name);
            registry.unregisterModule(name);
        }
        qv::setEventHitFunction(std::move(previousHits_));
        store_.end();
        qv::QVAudio& audio = qv::QVAudio::shared();
        audio.stopSfx(true);
        audio.isSfxEnabled = savedSfx_;
        audio.temporarilyDisabled = savedDisabled_;
    }
    void onAppStart() override {
        auto& registry = qv::ModuleRegistry::shared();
        game::registerPopupModules(registry);
        const game::PathGlobals& p = game::paths();
        game::RecordingScreens::registerStandIn(registry, p.lobbyContentScriptFile, "Kitchen");
        game::RecordingScreens::registerStandIn(registry, p.recipePageContentScriptFile, "RecipePage");
        beforeScreen();
        if (pushAtStart()) pushScreen();
    }
    /// Runs before the screen is pushed at the start (saved data of the test).
    virtual void beforeScreen() {}
    virtual bool pushAtStart() const { return true; }

    void pushScreen() {
        screen = std::dynamic_pointer_cast<game::ContentPackSelection>(
            stack->pushContentAndStart(engine::Value(game::paths().packSelectionContentScriptFile)));
    }
    /// No tutorial step is pending from now on.
    static void finishTutorial() {
        qv::QVSettingsFile::shared().write(game::kTutorialStepsKey, engine::Value(engine::Table::make()));
    }
    /// Saves the rank of book `index` (nil removes it).
    static void saveRank(int index, const engine::Value& rank) {
        engine::TablePtr book = game::PacksManager().getLevelForIndex(index);
        engine::TablePtr infos = book ? book->get("savedInfos").tableOr() : nullptr;
        if (!infos) return;
        if (rank.isNil())
            infos->remove("rank");
        else
            infos->set("rank", rank);
        game::PacksManager().levelsManager().commit();
    }
    static void setCoins(double coins) { qv::QVCredits().setCredits("kCreditCoins", coins); }

    /// The row `row` of book `book`'s open view (null when that page is not built).
    game::LevelCellPtr row(int book, int row) const {
        auto page = screen ? screen->page(book) : nullptr;
        if (!page || !page->unlockedPackCell || row < 1 || row > int(page->unlockedPackCell->buttons.size()))
            return nullptr;
        return page->unlockedPackCell->buttons[std::size_t(row - 1)];
    }
    /// The centre of an object's content bounds.
    static engine::Point centreOf(const engine::DisplayObjectPtr& object) {
        const engine::Bounds b = object->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    /// The records the screens at `path` were pushed with, in order.
    static const std::vector<engine::TablePtr>& pushed(const std::string& path) {
        return game::RecordingScreens::received(path);
    }
    /// One touch event of touch 1 (and a frame).
    void touch(const char* phase, engine::Point at) { driver->touch(phase, at.x, at.y, 1); }
    /// The content on top of the stack, as a C (null when it is none).
    template <class C>
    std::shared_ptr<C> topAs() const {
        return std::dynamic_pointer_cast<C>(stack->peekContent());
    }
    /// The screens pushed at `path` so far.
    static std::size_t pushes(const std::string& path) { return game::RecordingScreens::received(path).size(); }

    std::shared_ptr<game::ContentPackSelection> screen;
    std::vector<std::string> eventHits;
    std::vector<engine::Value> eventValues;

private:
    qv::EventHitFunction previousHits_;
    bool savedSfx_ = false, savedDisabled_ = false;
    GoogleStoreBuild store_;
};

} // namespace gametest
