/*
 * Decorates a sale-pack record and, for a book pack, looks up its recipe book at the same moment.
 * The decorated book is kept on the record as recipeBookManager, and delivery later depends on
 * that field, so new_ must run before addItemToStock. Delivery then goes to the book's recipes or,
 * for a pack without a book index, to the whole ingredients table.
 */
#include "game/Managers/IngredientSalePackManager.hpp"

#include "game/Configs/RecipeBooks.hpp"
#include "game/Constants.hpp"
#include "game/Managers/IngredientManager.hpp"
#include "game/Managers/ItemRecords.hpp"
#include "game/Managers/RecipeBookManager.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// The refrigerator screen's stylesheet (its sheet pair and the cell description text style).
TablePtr inventoryStylesheet() {
    TablePtr sheet = qv::require(game::paths().screensPath + "ContentInventory.ContentInventoryStylesheet").tableOr();
    // With an empty table the box is left out with a warning and the label falls back to its
    // default style.
    return sheet ? sheet : Table::make();
}

} // namespace

TablePtr IngredientSalePackManager::new_(const std::string& id) {
    TablePtr pack = items::dataRecord("IngredientPackSaleData", id);
    if (!pack) return nullptr;
    // A numeric index is what marks a book pack. If the books or the indexed book cannot be found,
    // the pack is still returned, and this call sets no recipeBookManager.
    if (pack->get("bookPackIndex").isNumber()) {
        TablePtr books = qv::require(packsManagerConfigPath()).tableOr();
        if (books) {
            auto manager = qv::QVGameLevelsManager::new_(books);
            TablePtr book = manager->getLevelForIndex(pack->get("bookPackIndex").asNumber());
            if (book) pack->set("recipeBookManager", Value(RecipeBookManager::new_(book)));
        }
    }
    items::install(pack, "getIconImage", [](const TablePtr& self, const Args& args) {
        std::optional<std::string> description;
        // Any string selects the description picture, even an empty one; other arguments are
        // ignored and give the icon.
        if (!args.empty() && args[0].isString()) description = args[0].asString();
        return items::imageResult(getIconImage(self, description));
    });
    items::install(pack, "getPackPrice", [](const TablePtr& self, const Args&) {
        // The caller receives two results, the price and then the name of the credit.
        auto [price, credit] = getPackPrice(self);
        return Args{price, credit};
    });
    items::install(pack, "addItemToStock", [](const TablePtr& self, const Args&) {
        addItemToStock(self);
        return Args{};
    });
    return pack;
}

engine::DisplayObjectPtr IngredientSalePackManager::getIconImage(const TablePtr& pack,
                                                                 const std::optional<std::string>& description) {
    // The group is returned even when an image or the label could not be made, so callers get an
    // empty or partial group in that case.
    auto group = engine::newGroup();
    if (!description) {
        auto icon = items::sheetImage(items::generalStylesheet(), "ingredientsIconsImageSheet",
                                      "ingredientsIconsSheetInfo", pack->get("iconName"));
        if (icon) {
            icon->setXScale(1.5);
            icon->setYScale(1.5);
            icon->setY(-4);
            group->insert(icon);
        }
        return group;
    }
    const TablePtr stylesheet = inventoryStylesheet();
    if (auto box = items::sheetImage(stylesheet, "imageSheet", "sheetInfo", pack->get("descriptionBG"))) {
        // Box and label share y 5, which keeps the text level with its box; move them together.
        box->setY(5);
        group->insert(box);
    }
    Value style = stylesheet->get("text")["CellDescriptionText"];
    // Used when the stylesheet has no such style: size 11 with all four colour components at 1.
    if (style.isNil()) style = Value(Table::of({{"size", 11}, {"color", Value(Table::list({1, 1, 1, 1}))}}));
    auto label = qv::QVStyle::newText(
        Table::of({{"style", style}, {"label", *description}, {"width", 85}, {"align", "center"}, {"y", 5}}));
    if (label) group->insert(label);
    return group;
}

std::pair<double, std::string> IngredientSalePackManager::getPackPrice(const TablePtr& pack) {
    return {items::number(pack, "packPrice"), items::text(pack, "packChargeCredit")};
}

void IngredientSalePackManager::addItemToStock(const TablePtr& pack, bool notSave) {
    const double amount = items::number(pack, "packAmount");
    // The amount multiplies recipes here, not units: 2 delivers the ingredients of each recipe
    // twice.
    if (TablePtr book = pack->get("recipeBookManager").tableOr()) {
        RecipeBookManager::addRecipeBookIgredientsToStock(book, amount, notSave);
        return;
    }
    // A book pack whose book was not found delivers nothing. Without this return it would fall
    // through to the loop below and stock every ingredient, as the master pack does.
    if (pack->get("bookPackIndex").isNumber()) return;
    TablePtr ingredients = items::dataTable("IngredientsData");
    if (!ingredients) return;
    // Decorating changes the inner records, not the table being walked, so the loop is not
    // disturbed. A packAmount of 5 adds 5 to the credit of each entry.
    for (const auto& [id, record] : *ingredients)
        if (TablePtr ingredient = IngredientManager::new_(id.toString()))
            IngredientManager::addItemToStock(ingredient, amount, notSave);
}

} // namespace game
