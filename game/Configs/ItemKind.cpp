/*
 * Sorts item ids by case-sensitive substring tests, where the first match wins.
 */
#include "game/Configs/ItemKind.hpp"

namespace game {

ItemKind itemKindOf(const std::string& id) {
    auto holds = [&](const char* part) { return id.find(part) != std::string::npos; };
    if (holds("Utensil")) return ItemKind::Utensil;
    // Must come before the "Ingredient" test, which such an id would pass too.
    if (holds("IngredientSalePack")) return ItemKind::IngredientSalePack;
    if (holds("Ingredient")) return ItemKind::Ingredient;
    return ItemKind::Unknown;
}

} // namespace game
