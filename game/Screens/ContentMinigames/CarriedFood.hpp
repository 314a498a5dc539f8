#pragma once
// What one step of a recipe leaves in its recipient for the next step: the egg fried in the pan
// that the next step seasons, the sauce poured into the pan that the next step cooks.
//
// A minigame that ends with points of 0 or more leaves what it cooked (`leave`); the next
// minigame, of whatever kind, takes it as it is built (`take`), so it lasts exactly one step, and
// shows it when its recipient has the same name. The recipe run forgets it when it starts, so no
// food passes from one recipe to another.

#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"

#include <optional>
#include <string>
#include <vector>

namespace game {

struct CarriedFood {
    /// One thing lying in the recipient, placed from the centre of the recipient's opening.
    struct Piece {
        /// A frame of the recipient's own sheet that shows it filled ("utensil_fryingpan_friedegg"),
        /// laid over the recipient in its place; or, when `ingredient` is set, an ingredient
        /// picture of the minigame ingredients ("drag_garlic").
        std::string picture;
        bool ingredient = false;
        double dx = 0, dy = 0, scale = 1;
    };

    /// The recipient's picture name ("utensil_fryingpan", "utensil_panred").
    std::string recipient;
    std::vector<Piece> pieces;

    static void leave(CarriedFood food);
    /// Gives what the step before left and forgets it.
    static std::optional<CarriedFood> take();
    static void forget();

    /// Builds the pieces' pictures into `into`: a recipient frame centred on `pictureCentre`, an
    /// ingredient at `openingCentre` plus its offset (both in `into`'s coordinates). Pictures that
    /// the catalogue lacks are left out. Gives the pictures made.
    std::vector<engine::DisplayObjectPtr> showIn(engine::Group& into, engine::Point pictureCentre,
                                                 engine::Point openingCentre) const;
    /// The same into a recipient whose opening is `opening` (in `into`'s coordinates): an
    /// ingredient is made small enough to lie within the opening (at most its height and half its
    /// width) and moved the least that keeps it inside, so that nothing rises over the far rim.
    std::vector<engine::DisplayObjectPtr> showIn(engine::Group& into, engine::Point pictureCentre,
                                                 const engine::Bounds& opening) const;
    /// Sizes an ingredient's picture to lie within `opening` (at most its height and half its
    /// width; both in the coordinates of the picture's parent) and moves it the least that keeps
    /// it inside.
    static void fitWithin(engine::DisplayObject& picture, const engine::Bounds& opening);

private:
    std::vector<engine::DisplayObjectPtr> build(engine::Group& into, engine::Point pictureCentre,
                                                engine::Point openingCentre,
                                                const engine::Bounds* opening) const;
};

} // namespace game
