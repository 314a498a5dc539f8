#pragma once
// The recipe scripts: each builds its recipe's steps anew from the moment of loading. They are
// loaded by module path through RecipeLoader, never called directly by the game.

#include "game/RecipesData/RecipeLoader.hpp"
#include "game/RecipesData/RecipeScript.hpp"

namespace game::RecipesData {

// Book 1
RecipeScriptPtr FriedEgg(const LoadMoment& now);
RecipeScriptPtr SpaghettiAlSugo(const LoadMoment& now);
RecipeScriptPtr GreenSalad(const LoadMoment& now);
RecipeScriptPtr GarlicMashedPotatoes(const LoadMoment& now);
RecipeScriptPtr HotDog(const LoadMoment& now);
RecipeScriptPtr Omelet(const LoadMoment& now);
RecipeScriptPtr GlazedCarrots(const LoadMoment& now);
RecipeScriptPtr MacNCheese(const LoadMoment& now);
RecipeScriptPtr SausageBake(const LoadMoment& now);
RecipeScriptPtr Meatballs(const LoadMoment& now);

} // namespace game::RecipesData
