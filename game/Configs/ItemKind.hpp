#pragma once
// The kind of an orderable item, read from its id: an id holding "Utensil" is a utensil, else one
// holding "IngredientSalePack" is a sale pack, else one holding "Ingredient" is an ingredient (the
// special gift among them).

#include <string>

namespace game {

enum class ItemKind { Ingredient, Utensil, IngredientSalePack, Unknown };

ItemKind itemKindOf(const std::string& id);

} // namespace game
