/*
 * Holds the tab names and item ids as two parallel lists and builds from them the record that the
 * module registry serves. The accessors for tabsData and tabButtons read that record through
 * qv::require, not the lists directly, and build one on the spot when the module yields no table.
 * A change to a name or an id in the lists reaches the screen through make.
 */
#include "game/Screens/ContentInventory/ContentInventoryData.hpp"

#include "game/Constants.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "qvlibrary/QVRequire.hpp"

namespace game::InventoryData {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Builds a record when require gives no table, so the accessors can index the result without a
// null check.
TablePtr loaded() {
    TablePtr record = qv::require(modulePath()).tableOr();
    return record ? record : make();
}

} // namespace

const std::vector<std::string>& tabNames() {
    static const std::vector<std::string> names{"Vegetables", "Meat", "Dairy", "Misc", "Sales"};
    return names;
}

// Entry i belongs to entry i of tabNames. make walks both with one counter bounded by this list,
// so a tab added here needs a name at the same place, or the lookup runs past the end of the
// names.
const std::vector<std::vector<std::string>>& tabItems() {
    static const std::vector<std::vector<std::string>> items{
        {"kIngredientLettuce", "kIngredientOnion", "kIngredientTomato", "kIngredientPotato", "kIngredientGarlic",
         "kIngredientParsley", "kIngredientCarrot", "kIngredientBeans", "kIngredientBellpepper", "kIngredientCelery",
         "kIngredientApple", "kIngredientRosemary", "kIngredientBlueberry"},
        {"kIngredientSausage", "kIngredientMincedMeat", "kIngredientBeef", "kIngredientChicken"},
        {"kIngredientParmesan", "kIngredientCream", "kIngredientMilk", "kIngredientCheese", "kIngredientButter"},
        {"kIngredientEgg", "kIngredientNoodles", "kIngredientTomatoSauce", "kIngredientBread",
         "kIngredientMustard", "kIngredientMushroom", "kIngredientSugar", "kIngredientMacaroni",
         "kIngredientBreadCrumbs", "kIngredientWorcesterSauce", "kIngredientChiliPowder", "kIngredientNutmeg",
         "kIngredientBakingPowder", "kIngredientFlour", "kIngredientVanillaExtract", "kIngredientChocolate",
         "kIngredientCinnamon", "kIngredientMayonnaise", "kIngredientPaprika", "kIngredientBarbecueSauce",
         "kIngredientPeanutButter", "kIngredientGingerRoot"},
        {"kIngredientSalePack1", "kIngredientSalePack2", "kIngredientSalePack3", "kIngredientSalePackAll"},
    };
    return items;
}

std::string modulePath() {
    return paths().inventoryContentPath + "ContentInventoryData";
}

TablePtr make() {
    TablePtr tabs = Table::make();
    TablePtr buttons = Table::make();
    const Value tabSound = Value(sound("kSFXButtonTabFreezer"));
    for (std::size_t i = 0; i < tabItems().size(); ++i) {
        const std::string& name = tabNames()[i];
        TablePtr items = Table::make();
        for (const std::string& id : tabItems()[i])
            items->push(Value(id));
        // The style names are joined from the tab's name: "Meat" asks for "MeatTabNotPressed" and
        // "MeatTabPressed", which the stylesheet must define under exactly those keys.
        TablePtr button = Table::of(
            {{"defaultStyle", name + "TabNotPressed"}, {"selectedStyle", name + "TabPressed"}, {"sound", tabSound}});
        tabs->push(Value(Table::of(
            {{"button", Value(button)}, {"data", Value(Table::of({{"itemsPerLine", 4}, {"items", Value(items)}}))}})));
        // The same button table goes into both lists, so a tab's button is described once.
        buttons->push(Value(button));
    }
    return Table::of({{"tabsData", Value(tabs)}, {"tabButtons", Value(buttons)}});
}

TablePtr tabsData() {
    return loaded()->get("tabsData").tableOr(Table::make());
}

TablePtr tabButtons() {
    return loaded()->get("tabButtons").tableOr(Table::make());
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::InventoryData
