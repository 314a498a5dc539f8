#pragma once
// The refrigerator on the menu widgets' fixture: the fades, the refrigerator's modules and the
// lobby as its recording stand-in registered by path; the screen answers popup requests itself.
// Helpers push the screen, find its cells and the texts they show, and move the wall clock.

#include "engine/display/Text.hpp"
#include "engine/time/WallClock.hpp"
#include "game/Constants.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "game/Screens/ContentInventory/ContentInventory.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/game/Screens/RecordingScreen.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <functional>
#include <string>
#include <vector>

namespace gametest {

class InventoryFixture : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        answerPopups = false; // the refrigerator answers its cells' requests
        auto& registry = qv::ModuleRegistry::shared();
        game::ContentFade::registerModules(registry);
        game::ContentInventory::registerModules(registry);
        game::RecordingScreens::registerStandIn(registry, game::paths().lobbyContentScriptFile, "Kitchen");
        game::RecordingScreens::clear();
    }

    void TearDown() override {
        screen.reset();
        WidgetFixture::TearDown();
        const game::PathGlobals& p = game::paths();
        for (const std::string& name :
             {p.fadeContentScriptFile, p.fadeToBlackContentScriptFile, p.fadeFromBlackContentScriptFile,
              p.screensPath + "ContentFade.ContentFadeStylesheet", p.inventoryContentScriptFile,
              p.inventoryContentPath + "ContentInventoryStylesheet", p.inventoryContentPath + "ContentInventoryData",
              p.inventoryContentPath + "ContentInventoryConstants", p.lobbyContentScriptFile}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        game::RecordingScreens::clear();
    }

    /// Pushes and starts the refrigerator (with {initialTab} when given) and waits out its fade.
    std::shared_ptr<game::ContentInventory> open(std::optional<int> tab = std::nullopt, double wait = 300) {
        std::vector<engine::Value> params;
        if (tab) params.push_back(engine::Value(engine::Table::of({{"initialTab", *tab}})));
        screen = std::dynamic_pointer_cast<game::ContentInventory>(
            stack->pushContentAndStart(engine::Value(game::paths().inventoryContentScriptFile), params));
        runtime.advance(wait);
        return screen;
    }

    /// The cell of the shown tab for the item, or null.
    game::CellItemPtr cell(const std::string& id) const {
        if (!screen || !screen->currentTab()) return nullptr;
        for (const game::CellItemPtr& c : screen->currentTab()->cells())
            if (c->id == id) return c;
        return nullptr;
    }

    /// Calls `visit` on the object and every visible object under it, in drawing order.
    static void eachVisible(const engine::DisplayObjectPtr& root,
                            const std::function<void(const engine::DisplayObjectPtr&)>& visit) {
        if (!root || !root->isVisible()) return;
        visit(root);
        if (auto group = std::dynamic_pointer_cast<engine::Group>(root))
            for (const auto& child : group->children())
                eachVisible(child, visit);
    }
    /// The visible texts under the object, in drawing order.
    static std::vector<std::string> texts(const engine::DisplayObjectPtr& root) {
        std::vector<std::string> out;
        eachVisible(root, [&](const engine::DisplayObjectPtr& object) {
            if (auto text = std::dynamic_pointer_cast<engine::Text>(object)) out.push_back(text->text());
        });
        return out;
    }
    static bool shows(const engine::DisplayObjectPtr& root, const std::string& text) {
        for (const std::string& t : texts(root))
            if (t == text) return true;
        return false;
    }

    /// The wall clock moves by `seconds`, then one clock tick passes.
    void passSeconds(double seconds) {
        engine::wallclock::advanceOverride(seconds);
        runtime.advance(100);
    }

    /// The stock of an ingredient.
    static double stock(const std::string& id) {
        auto item = game::OrderItem::forId(id);
        return item ? balance(item->record->get("ingredientCredit").stringOr("")) : 0;
    }

    std::shared_ptr<game::ContentInventory> screen;
};

} // namespace gametest
