/*
 * Declares the script functions with the one signature that RecipeScriptBuilder describes, so that
 * each can serve as the build pointer of a RecipeScriptEntry. A call yields a RecipeScript whose
 * minigames stand in play order. The moment is passed in even where a recipe has no use for it,
 * which keeps the functions interchangeable.
 */
#pragma once
// The recipe scripts: each builds its recipe's steps anew from the moment of loading. They are
// loaded by module path through RecipeLoader, never called directly by the game.

#include "game/RecipesData/RecipeLoader.hpp"
#include "game/RecipesData/RecipeScript.hpp"

namespace game::RecipesData {

// Book 1
RecipeScriptPtr FriedEgg(const LoadMoment& now);
// Reads nothing from the moment: it has no slicing step, so no offset depends on the screen.
RecipeScriptPtr SpaghettiAlSugo(const LoadMoment& now);
RecipeScriptPtr GreenSalad(const LoadMoment& now);
RecipeScriptPtr GarlicMashedPotatoes(const LoadMoment& now);
RecipeScriptPtr HotDog(const LoadMoment& now);
RecipeScriptPtr Omelet(const LoadMoment& now);
RecipeScriptPtr GlazedCarrots(const LoadMoment& now);
RecipeScriptPtr MacNCheese(const LoadMoment& now);
// Needs both screen dimensions: the width for the carrot and garlic items, the height for the
// onion.
RecipeScriptPtr SausageBake(const LoadMoment& now);
RecipeScriptPtr Meatballs(const LoadMoment& now);

// Book 2
RecipeScriptPtr CeasarSalad(const LoadMoment& now);
RecipeScriptPtr Hamburger(const LoadMoment& now);
// Takes the moment for the shared signature only; its steps are the same at every load.
RecipeScriptPtr SteakParmigiana(const LoadMoment& now);
RecipeScriptPtr CheeseStuffedPeppers(const LoadMoment& now);
RecipeScriptPtr BeefStroganoff(const LoadMoment& now);
// Uses the height through choppedOnion and the width through choppedGarlic.
RecipeScriptPtr SpaghettiAllaBolognese(const LoadMoment& now);
RecipeScriptPtr ChilliConCarne(const LoadMoment& now);
RecipeScriptPtr EggNog(const LoadMoment& now);
RecipeScriptPtr WhiteCake(const LoadMoment& now);
RecipeScriptPtr MoltenLavaCake(const LoadMoment& now);

// Book 3
RecipeScriptPtr StuffedMushrooms(const LoadMoment& now);
RecipeScriptPtr Meatloaf(const LoadMoment& now);
RecipeScriptPtr FilipinoChickenSopas(const LoadMoment& now);
RecipeScriptPtr AppleCinnamonBundtCake(const LoadMoment& now);
RecipeScriptPtr CarrotNChocolateCake(const LoadMoment& now);
RecipeScriptPtr ChilliBeanVeggieBurger(const LoadMoment& now);
// Uses the width only, through choppedGarlic; the potato item is the same on every screen.
RecipeScriptPtr RosemaryFries(const LoadMoment& now);
RecipeScriptPtr OnionRings(const LoadMoment& now);
RecipeScriptPtr GlazedDonuts(const LoadMoment& now);
RecipeScriptPtr FriedChicken(const LoadMoment& now);

// Book 4
RecipeScriptPtr DeepFriedMushrooms(const LoadMoment& now);
RecipeScriptPtr JackedPotato(const LoadMoment& now);
RecipeScriptPtr ChocolateMousse(const LoadMoment& now);
RecipeScriptPtr ChickenPie(const LoadMoment& now);
RecipeScriptPtr BlueberryMuffin(const LoadMoment& now);
RecipeScriptPtr BBQChickenSalad(const LoadMoment& now);
RecipeScriptPtr PeanutButterBread(const LoadMoment& now);
RecipeScriptPtr BrazilianCheeseBread(const LoadMoment& now);
RecipeScriptPtr CarrotAppleBlendedJuice(const LoadMoment& now);
RecipeScriptPtr ApplePancake(const LoadMoment& now);

} // namespace game::RecipesData
