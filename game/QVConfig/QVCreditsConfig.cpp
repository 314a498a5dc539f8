/*
 * Lists the starting balance of each credit, then copies the list into the table the module
 * returns. The list is built once, from fixed entries followed by one stock credit per ingredient
 * record, so a new ingredient gets its credit without an edit here; only a start other than 0
 * needs an entry in the stock map.
 */
#include "game/QVConfig/QVCreditsConfig.hpp"

#include "game/Configs/IngredientsData.hpp"
#include "game/DataModules.hpp"

#include <map>

namespace game {

namespace {

// The ingredient stocks that do not start at 0, by ingredient credit.
const std::map<std::string, double>& startingStocks() {
    // Keys must equal a record's ingredientCredit exactly; an entry that no record names is never
    // used.
    static const std::map<std::string, double> stocks{
        {"kCreditIngredientBread", 3},       {"kCreditIngredientBreadCrumbs", 1},
        {"kCreditIngredientButter", 1},      {"kCreditIngredientCarrot", 4},
        {"kCreditIngredientCheese", 2},      {"kCreditIngredientCream", 1},
        {"kCreditIngredientEgg", 10},        {"kCreditIngredientGarlic", 1},
        {"kCreditIngredientLettuce", 3},     {"kCreditIngredientMilk", 1},
        {"kCreditIngredientMustard", 1},     {"kCreditIngredientOnion", 1},
        {"kCreditIngredientParmesan", 3},    {"kCreditIngredientPotato", 8},
        {"kCreditIngredientSausage", 3},     {"kCreditIngredientTomato", 2},
        {"kCreditIngredientTomatoSauce", 3}, {"kCreditIngredientWorcesterSauce", 1},
    };
    return stocks;
}

} // namespace

const std::vector<std::pair<std::string, double>>& creditTable() {
    static const std::vector<std::pair<std::string, double>> table = [] {
        // Utensil credits start at 0, which alreadyBought reads as not owned.
        std::vector<std::pair<std::string, double>> t{
            {"kCreditCoins", 100},           {"kCreditDiamonds", 3},       {"kFacebookShareManagerCredit", 1},
            {"kVideoOfferManagerCredit", 3}, {"kCreditPack2Unlock", 0},    {"kCreditPack3Unlock", 0},
            {"kCreditPack4Unlock", 0},       {"kCreditUtensilOven", 0},    {"kCreditUtensilMixer", 0},
            {"kCreditUtensilFryer", 0},      {"kCreditUtensilBlender", 0}, {"kCreditNoAds", 0},
        };
        // One stock credit for each ingredient record that has its own (the gift pays coins).
        for (const IngredientRecord& r : ingredientsData()) {
            if (r.id == kIngredientSpecialGift) continue;
            auto start = startingStocks().find(r.ingredientCredit);
            // The egg credit is found and starts at 10; a credit missing from the map is still
            // listed, with 0.
            t.emplace_back(r.ingredientCredit, start == startingStocks().end() ? 0.0 : start->second);
        }
        return t;
    }();
    return table;
}

// Gives a new table on each call, so changing one does not touch the static list. A name listed
// twice would keep its last value.
engine::TablePtr makeCreditsConfig() {
    engine::TablePtr record = engine::Table::make();
    for (const auto& [name, start] : creditTable())
        record->set(name, start);
    return record;
}

void registerQVCreditsConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kQVCreditsConfigModule, makeCreditsConfig);
}

} // namespace game
