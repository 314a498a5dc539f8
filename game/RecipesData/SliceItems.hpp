#pragma once
// Slice items that several recipes cut the same way, named by the cut they make.

#include "game/RecipesData/RecipeLoader.hpp"
#include "game/RecipesData/RecipeScript.hpp"

namespace game::RecipesData::build {

/// "draw_onion" chopped: its top thrown off, four vertical cuts, three horizontal ones.
SliceItem choppedOnion(const LoadMoment& now);
/// "draw_onion" cut into rings: its top thrown off, four horizontal cuts.
SliceItem onionRings(const LoadMoment& now);
/// "draw_tomato" in slices: its top thrown off, four horizontal cuts.
SliceItem tomatoSlices(const LoadMoment& now);
/// "draw_pepper" in strips: its top thrown off, four horizontal cuts, one vertical.
SliceItem pepperStrips(const LoadMoment& now);
/// "draw_garlic" chopped: its left end thrown off, three vertical cuts.
SliceItem choppedGarlic(const LoadMoment& now);
/// "draw_potato" diced: two vertical cuts, two horizontal.
SliceItem dicedPotato();
/// "draw_carrot" in seven rounds that slide left, the outer ones furthest.
SliceItem carrotRounds();
/// "draw_carrot" with its left end thrown off, then six rounds.
SliceItem carrotRoundsEndThrownOff(const LoadMoment& now);
/// "draw_apple" in pieces: two vertical cuts, two horizontal.
SliceItem applePieces();
/// "draw_breadhamburguer" halved, its lower half moved down.
SliceItem hamburgerBun();

} // namespace game::RecipesData::build
