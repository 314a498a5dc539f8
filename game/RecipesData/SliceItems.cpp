/*
 * Builds the slice items that recipes share, each as an image name with an ordered list of guides.
 * Items with a piece thrown off take the moment, because that piece's offset is a whole screen
 * dimension; the others are constant. Recipes set their slicing time to the number of guides, so
 * changing a list here affects the time bases of its callers.
 */
#include "game/RecipesData/SliceItems.hpp"

#include "game/RecipesData/RecipeBuilders.hpp"

namespace game::RecipesData::build {

SliceItem choppedOnion(const LoadMoment& now) {
    // On a 480-high screen the first guide gets py(-480), so the distance grows with the screen.
    // The px values then shrink by 10 per guide, from -40 to -10, and the py values from -30 to
    // -10.
    return item("draw_onion", -20,
                {H(200).y(-50).py(-now.screenHeight).hide(), V(200).x(-54).px(-40), V(200).x(-18).px(-30),
                 V(200).x(18).px(-20), V(200).x(54).px(-10), H(250).x(-20).y(-20).py(-30), H(250).x(-20).y(10).py(-20),
                 H(250).x(-20).y(40).py(-10)});
}

SliceItem onionRings(const LoadMoment& now) {
    // After the thrown-off top, the y values rise in steps of 25, from -30 to 45.
    return item("draw_onion", -20,
                {H(240).y(-50).py(-now.screenHeight).hide(), H(240).y(-30).py(-40), H(240).y(-5).py(-30),
                 H(240).y(20).py(-20), H(240).y(45).py(-10)});
}

SliceItem tomatoSlices(const LoadMoment& now) {
    return item("draw_tomato", -20,
                {H(240).y(-40).py(-now.screenHeight).hide(), H(240).y(-20).py(-40), H(240).y(5).py(-30),
                 H(240).y(30).py(-20), H(240).y(55).py(-10)});
}

SliceItem pepperStrips(const LoadMoment& now) {
    // The five H guides carry the same numbers as those of tomatoSlices; the V guide comes on top,
    // making six.
    return item("draw_pepper", -20,
                {H(240).y(-40).py(-now.screenHeight).hide(), H(240).y(-20).py(-40), H(240).y(5).py(-30),
                 H(240).y(30).py(-20), H(240).y(55).py(-10), V(200).y(0).px(-10)});
}

SliceItem choppedGarlic(const LoadMoment& now) {
    // Uses the width, not the height: a 320-wide screen gives px(-320) for the hidden end. The x
    // values are 22 apart, from -42 to 24.
    return item("draw_garlic", -20,
                {V(100).x(-42).px(-now.screenWidth).hide(), V(100).x(-20).px(-30), V(100).x(2).px(-20),
                 V(100).x(24).px(-10)});
}

SliceItem dicedPotato() {
    return item("draw_potato", -30,
                {V(200).x(-35).px(-20), V(200).x(35).px(-10), H(300).x(-10).y(-25).py(-20),
                 H(300).x(-10).y(30).py(-10)});
}

SliceItem carrotRounds() {
    // The px values go from -35 to -5 in steps of 5, so neighbouring rounds differ by the same
    // amount.
    return item("draw_carrot", -20,
                {V(100).x(-100).px(-35), V(100).x(-66).px(-30), V(100).x(-33).px(-25), V(100).x(0).px(-20),
                 V(100).x(33).px(-15), V(100).x(66).px(-10), V(100).x(100).px(-5)});
}

SliceItem carrotRoundsEndThrownOff(const LoadMoment& now) {
    return item("draw_carrot", -20,
                {V(100).x(-90).py(-now.screenWidth).hide(), V(100).x(-60).px(-50), V(100).x(-30).px(-40),
                 V(100).x(0).px(-30), V(100).x(30).px(-20), V(100).x(60).px(-10), V(100).x(90).px(-10)});
}

SliceItem applePieces() {
    // Same pattern as dicedPotato with larger guides: 240 and 330 instead of 200 and 300.
    return item("draw_apple", -50,
                {V(240).x(-35).px(-20), V(240).x(35).px(-10), H(330).x(-20).y(-25).py(-20),
                 H(330).x(-20).y(30).py(-10)});
}

SliceItem hamburgerBun() {
    // The only item here that uses sy, and the only one with a single guide.
    return item("draw_breadhamburguer", -20, {H(300).y(20).sy(20)});
}

} // namespace game::RecipesData::build
