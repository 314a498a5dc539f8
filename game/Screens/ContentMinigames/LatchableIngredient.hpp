#pragma once
// An ingredient the player drags from its spot on the kitchen wall into a recipient: a latchable
// drag object (QVLatchable) with a dynamic body of the ingredient's shape (or the fallback body)
// and its picture, which latches to wall spots ("wallLatch") and recipient interiors
// ("utensilLatch"). Once it is pulled into an interior it no longer goes back to the wall; when
// it has settled there `onDidLatch(ingredient, latch)` is called. It pauses with the minigame
// set; a touch that holds it at the pause is let go as on a release.

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVLatchable.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class LatchableIngredient;
using LatchableIngredientPtr = std::shared_ptr<LatchableIngredient>;

class LatchableIngredient : public std::enable_shared_from_this<LatchableIngredient> {
public:
    using DidLatch = std::function<void(LatchableIngredient&, const engine::Value& latch)>;

    /// params: `name` (the picture and shape), `positions` (a list of wall spots {x, y,
    /// latchType}, at least one), `picture` (a display object shown instead of the named
    /// picture: the turn-off kind's baking tray), `scale` (the size it is shown at, 1 when absent;
    /// its body is scaled alike). Built above the screen, not started; the wall spot is drawn
    /// from the shared generator.
    static LatchableIngredientPtr new_(const engine::TablePtr& params, DidLatch onDidLatch);

    /// Starts it with its drag controls on: it is put above the screen again and pulled to its
    /// wall spot.
    void start();
    /// Ends a drag in progress and every latching; no latch is reported after it.
    void stop();
    /// Lets go of a held touch as a release would.
    void letGo();
    /// Where the drag hint presses on it once it waits at `spot`: 30 units below the spot (scaled
    /// with its picture), or less for a flat picture, so that the press lands on the picture.
    engine::Point grabPoint(engine::Point spot) const;
    /// The part of its picture that is drawn (a trimmed frame's own rectangle, not its untrimmed
    /// box), about the body's origin and at its scale.
    engine::Bounds drawnArea() const;
    /// Moves its wall spot by the least amount that keeps the drawn picture inside `room`, or
    /// centres it across a side of `room` too small for it. The spot becomes a copy: the spots
    /// shared by the kind stay as they are.
    void keepSpotWithin(const engine::Bounds& room);

    engine::TablePtr params;
    qv::LatchablePtr latchable;
    engine::DisplayObjectPtr img;
    engine::TablePtr latchPosition;
    bool active = false;
    /// The body the ingredient moves with ("drag_apple" for a name without one).
    std::string bodyName;

private:
    void onLatch(const engine::Value& latch);
    void onDidLatch(const engine::Value& latch);
    DidLatch didLatch_;
};

} // namespace game
