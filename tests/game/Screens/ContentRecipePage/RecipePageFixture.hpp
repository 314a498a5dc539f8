#pragma once
// The recipe page's cells on the menu widgets' fixture: the page's stylesheet registered, every
// posted signal of the order cycle counted, the analytics event hits recorded, and helpers to
// save delivery clocks, start a cell and tap its order button.

#include "game/Managers/OrderItem.hpp"
#include "game/Utils/BoxesHud.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePageStylesheet.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <map>
#include <string>
#include <vector>

namespace gametest {

class RecipePageFixture : public WidgetFixture {
protected:
    using WidgetFixture::WidgetFixture;
    RecipePageFixture() = default;

    void SetUp() override {
        WidgetFixture::SetUp();
        game::RecipePageStylesheet::registerModules(qv::ModuleRegistry::shared());
        previousHits_ = qv::setEventHitFunction([this](const std::string& category, const std::string& action,
                                                       const std::string& label, const engine::Value&) {
            eventHits.push_back(category + "/" + action + "/" + label);
        });
        for (const char* signal : {"kBoxBought", "kBoxClaimed", "kUpdateCoinsAmount", "kUpdateDiamondsAmount",
                                   "showNoMoreRoomPopupNotification", "kUpdateCell", "kUpdateUtensils"}) {
            const std::string name = signal;
            engine::Value listener([this, name](const engine::Args& args) {
                posted.push_back(args.size() > 1 && args[1].isString() ? name + " " + args[1].asString() : name);
                return engine::Args{};
            });
            counters_.emplace_back(name, listener);
            qv::QVNotification::shared().register_(engine::Value(name), listener);
        }
    }
    void TearDown() override {
        if (table) {
            table->gameObject_stop();
            table->removeSelf();
        }
        for (const auto& [name, listener] : counters_)
            qv::QVNotification::shared().deregister(engine::Value(name), listener);
        qv::setEventHitFunction(std::move(previousHits_));
        for (const std::string& name :
             {game::RecipePageStylesheet::modulePath(), game::RecipePageStylesheet::constantsModulePath()}) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        WidgetFixture::TearDown();
    }

    /// The order table, started on the stage.
    void showTable() {
        table = game::BoxesHud::new_();
        runtime.stage().insert(table);
        table->gameObject_start();
    }
    /// A delivery of the item ending `secondsLeft` from now (negative: already over).
    void deliver(const std::string& id, double secondsLeft) {
        clocks->clocks().setAbsoluteClock(id, kNow - 100, kNow + secondsLeft);
    }
    /// Saved clocks of `count` items other than those the tests order; the first is delivered.
    void fillOrders(int count) {
        const char* others[] = {"kIngredientApple", "kIngredientMilk",  "kIngredientOnion", "kIngredientCheese",
                                "kIngredientSugar", "kIngredientFlour", "kIngredientGarlic"};
        for (int i = 0; i < count; ++i)
            deliver(others[i], i == 0 ? -1 : 600);
    }
    double stock(const std::string& id) {
        auto item = game::OrderItem::forId(id);
        return balance(item->record->get("ingredientCredit").stringOr(""));
    }
    void setStock(const std::string& id, double amount) {
        auto item = game::OrderItem::forId(id);
        qv::QVCredits().setCredits(item->record->get("ingredientCredit").stringOr(""), engine::Value(amount));
    }
    /// A tap on the middle of a button's touch area.
    void tapButton(const engine::DisplayObjectPtr& button, double after = 100) {
        const engine::Point p = button->localToContent(0, 0);
        tapAt(p.x, p.y, after);
    }
    std::size_t count(const std::string& signal) const {
        std::size_t n = 0;
        for (const std::string& line : posted)
            n += line == signal || line.rfind(signal + " ", 0) == 0;
        return n;
    }

    std::vector<std::string> posted, eventHits;
    std::shared_ptr<game::BoxesHud> table;

private:
    std::vector<std::pair<std::string, engine::Value>> counters_;
    qv::EventHitFunction previousHits_;
};

} // namespace gametest
