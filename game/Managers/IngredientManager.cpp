/*
 * Gives a shared ingredient record its operations as function fields, each a thin adapter over the
 * static method of the same name. The record itself holds no stock: it names a credit, and the
 * amount is read from and written to the credit balances. Records naming the same credit therefore
 * share one stock.
 */
#include "game/Managers/IngredientManager.hpp"

#include "game/Managers/ItemRecords.hpp"
#include "qvlibrary/QVCredits.hpp"

namespace game {

using engine::Args;
using engine::TablePtr;
using engine::Value;

TablePtr IngredientManager::new_(const std::string& ingredientID) {
    // The record is the table's own, not a copy, so decorating it again merely overwrites the same
    // fields with the same functions.
    TablePtr ingredient = items::dataRecord("IngredientsData", ingredientID);
    if (!ingredient) return nullptr;
    items::install(ingredient, "getIconImage", [](const TablePtr& self, const Args&) {
        return items::imageResult(getIconImage(self));
    });
    items::install(ingredient, "getPackPrice", [](const TablePtr& self, const Args&) {
        return Args{getPackPrice(self)};
    });
    items::install(ingredient, "getStockAmount", [](const TablePtr& self, const Args&) {
        return Args{getStockAmount(self)};
    });
    // A missing or non-numeric amount becomes 0. The installed function does not pass notSave on,
    // so its default of false applies; to postpone the save, call the static method.
    items::install(ingredient, "addItemToStock", [](const TablePtr& self, const Args& args) {
        return Args{addItemToStock(self, args.empty() ? 0 : args[0].numberOr(0))};
    });
    items::install(ingredient, "removeIngredientFromStock", [](const TablePtr& self, const Args& args) {
        return Args{removeIngredientFromStock(self, args.empty() ? 0 : args[0].numberOr(0))};
    });
    items::install(ingredient, "haveEnoughtIngredients", [](const TablePtr& self, const Args& args) {
        return Args{haveEnoughtIngredients(self, args.empty() ? 0 : args[0].numberOr(0))};
    });
    return ingredient;
}

engine::DisplayObjectPtr IngredientManager::getIconImage(const TablePtr& ingredient) {
    return items::sheetImage(items::generalStylesheet(), "ingredientsIconsImageSheet",
                             "ingredientsIconsSheetInfo", ingredient->get("iconName"));
}

double IngredientManager::getPackPrice(const TablePtr& ingredient) {
    // A field that is missing counts as 0 and makes the price 0; 10 units at 3 coins cost 30.
    return items::number(ingredient, "packAmount") * items::number(ingredient, "unitCoinPrice");
}

double IngredientManager::getStockAmount(const TablePtr& ingredient) {
    return items::balance(items::text(ingredient, "ingredientCredit"));
}

double IngredientManager::addItemToStock(const TablePtr& ingredient, double amount, bool notSave) {
    return qv::QVCredits().addCredits(items::text(ingredient, "ingredientCredit"), amount, notSave);
}

double IngredientManager::removeIngredientFromStock(const TablePtr& ingredient, double amount, bool notSave) {
    // The amount is given as a positive number. Nothing here compares it with the stock, so
    // callers that need cover ask haveEnoughtIngredients first.
    return qv::QVCredits().removeCredits(items::text(ingredient, "ingredientCredit"), amount, notSave);
}

bool IngredientManager::haveEnoughtIngredients(const TablePtr& ingredient, double amount) {
    // Equality is enough: a stock of 5 covers a need of 5.
    return amount <= getStockAmount(ingredient);
}

} // namespace game
