/*
 * Builds a draggable ingredient around a latchable that carries its picture and physics body and
 * reports touches and latches back through callbacks. `new_` draws a wall spot, `start` has the
 * object pulled to it, and the latch handlers then act on utensil latches and ignore wall ones.
 * `keepSpotWithin` replaces the drawn spot, so it has to run before the pull begins to have an
 * effect on it. All sizes taken from the picture are unscaled; the latchable's own scale is
 * applied on top.
 */
#include "game/Screens/ContentMinigames/LatchableIngredient.hpp"

#include "engine/display/Image.hpp"
#include "engine/services/Physics.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <algorithm>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kWallLatch = "wallLatch";
constexpr const char* kUtensilLatch = "utensilLatch";

// A latch may come as a plain record, like the wall spots, or as an object with fields. Anything
// else gives nil, which matches neither latch name, so the handlers ignore it.
Value latchTypeOf(const Value& latch) {
    if (TablePtr record = latch.tableOr()) return record->get("latchType");
    if (latch.isObject()) return latch.asObject()->get("latchType");
    return {};
}

} // namespace

LatchableIngredientPtr LatchableIngredient::new_(const TablePtr& given, DidLatch onDidLatch) {
    auto ingredient = std::make_shared<LatchableIngredient>();
    ingredient->params = given ? given : Table::make();
    ingredient->didLatch_ = std::move(onDidLatch);
    const std::string name = ingredient->params->get("name").stringOr("");
    // The body is the size of the picture the player sees: a picture shown scaled moves with its
    // outline scaled alike.
    const double scale = ingredient->params->get("scale").numberOr(1);
    const TablePtr shapes = GameShapes::physicsData(0.25 * scale);
    ingredient->bodyName = GameShapes::ingredientBodyName(shapes, name);

    const PathGlobals& p = paths();
    if (auto picture = ingredient->params->get("picture").asObjectOf<engine::DisplayObject>())
        ingredient->img = picture;
    else
        // Its untrimmed centre on the body's origin.
        ingredient->img = newUntrimmedImage(Table::of({{"name", name},
                                                       {"imageSheet", p.minigameIngredientsResourcesFolder + name + "-sheet.png"},
                                                       {"sheetInfo", p.minigameIngredientsResourcesPath + name + "-sheet"}}));
    const double width = ingredient->img ? ingredient->img->width() : 0;
    const double height = ingredient->img ? ingredient->img->height() : 0;

    // The ingredient owns the latchable, which keeps these callbacks; a strong pointer in them
    // would form a cycle and neither would be freed.
    std::weak_ptr<LatchableIngredient> weak = ingredient;
    // Captured by value in the builder below, so the outlines are still there whenever it is
    // called.
    const std::vector<TablePtr> fixtures = GameShapes::get(shapes, ingredient->bodyName);
    TablePtr config = Table::of({
        {"width", width},
        {"height", height},
        {"latchesTo", Value(Table::of({{kWallLatch, true}, {kUtensilLatch, true}}))},
        {"customBuilder", Value([fixtures](const Args& args) -> Args {
             auto latchable = args.empty() ? nullptr : args[0].asObjectOf<qv::Latchable>();
             if (!latchable) return {};
             if (auto body = engine::Physics::current().attachBody(latchable, "dynamic", fixtures)) {
                 // Without gravity the ingredient hangs where it is left, fixed rotation keeps the
                 // picture upright, and the strong damping makes it lose its speed quickly once
                 // nothing pulls it.
                 body->setGravityScale(0);
                 body->setFixedRotation(true);
                 body->setLinearDamping(22);
             }
             return {};
         })},
        {"gameObject", Value(Table::of(
                           {{"notifications", Value(Minigames::signalSetRecord())},
                            {"callbacks", Value(Table::of({{"onPause", Value([weak](const Args&) {
                                                                if (auto self = weak.lock()) self->letGo();
                                                                return Args{};
                                                            })}}))}}))},
        {"onTouch", Value([](const Args& args) -> Args {
             TablePtr event = args.size() > 1 ? args[1].tableOr() : nullptr;
             const std::string phase = event ? event->get("phase").stringOr("") : "";
             if (phase == "began") playSoundEffect("kSFXPickIngredient");
             else if (phase == "ended" || phase == "cancelled") playSoundEffect("kSFXDropIngredient");
             return {};
         })},
        {"onLatch", Value([weak](const Args& args) -> Args {
             if (auto self = weak.lock(); self && args.size() > 1) self->onLatch(args[1]);
             return {};
         })},
        {"onDidLatch", Value([weak](const Args& args) -> Args {
             if (auto self = weak.lock(); self && args.size() > 1) self->onDidLatch(args[1]);
             return {};
         })},
    });
    ingredient->latchable = qv::QVLatchable::create(config);
    ingredient->latchable->setXScale(scale);
    ingredient->latchable->setYScale(scale);
    if (ingredient->img) ingredient->latchable->insert(ingredient->img);
    ingredient->latchable->setPosition(qv::centerX(), qv::screenTop() - 200);

    TablePtr positions = ingredient->params->get("positions").tableOr();
    const std::size_t count = positions ? positions->length() : 0;
    // The list counts from 1, so both ends of the random range are valid indexes. An empty or
    // absent list leaves the spot null, and start() then asks for no latch.
    if (count > 0)
        ingredient->latchPosition = positions->get(double(qv::randomInteger(1, (long long)count))).tableOr();
    return ingredient;
}

void LatchableIngredient::start() {
    active = true;
    latchable->setPosition(qv::centerX(), qv::screenTop() - 200);
    latchable->gameObject_start({Value(true)});
    std::weak_ptr<LatchableIngredient> weak = shared_from_this();
    // The pull is made from a timer callback, not within start(). The spot is read when the timer
    // fires, so a change made by keepSpotWithin before then still counts, and a stop() in between
    // clears the timer and drops the pull.
    latchable->startTimer(0, Value([weak](const Args&) {
        if (auto self = weak.lock(); self && self->latchPosition) self->latchable->latchTo(Value(self->latchPosition));
        return Args{};
    }));
}

void LatchableIngredient::stop() {
    active = false;
    latchable->gameObject_stop();
    latchable->stopAllTimers();
}

// `isFocused` holds the id of the touch that has the object, so without a drag there is nothing to
// end. The made-up "ended" event carries that id and the object's present position, and takes the
// same path as a real release.
void LatchableIngredient::letGo() {
    if (!latchable->isFocused) return;
    const engine::Point at = latchable->truePosition();
    latchable->touch(Table::of({{"phase", "ended"}, {"id", double(*latchable->isFocused)}, {"x", at.x}, {"y", at.y}}));
}

// A picture 50 high gives 0.4 * 50 = 20, which at a scale of 0.5 is 10 units below the spot; from
// a height of 75 upwards the limit of 30 applies.
engine::Point LatchableIngredient::grabPoint(engine::Point spot) const {
    const double scale = latchable->yScale();
    const double below = img ? std::min(30.0, 0.4 * img->height()) : 30.0;
    return {spot.x, spot.y + below * scale};
}

// Starts from the full box centred on the picture's origin and narrows it for a trimmed frame.
// Without a picture the result is a default Bounds.
engine::Bounds LatchableIngredient::drawnArea() const {
    if (!img) return {};
    double x0 = -img->width() / 2, y0 = -img->height() / 2, x1 = -x0, y1 = -y0;
    if (auto image = std::dynamic_pointer_cast<engine::Image>(img)) {
        const engine::SheetFrame& frame = image->currentFrame();
        if (frame.trimmed && frame.sourceWidth > 0 && frame.sourceHeight > 0) {
            // Converts sheet units to shown units: a 200-wide source shown 100 wide gives 0.5, so
            // a frame at sourceX 40 and 100 wide runs from -50 + 20 = -30 to -30 + 50 = 20.
            const double sx = image->width() / frame.sourceWidth, sy = image->height() / frame.sourceHeight;
            x0 += frame.sourceX * sx;
            y0 += frame.sourceY * sy;
            x1 = x0 + frame.width * sx;
            y1 = y0 + frame.height * sy;
        }
    }
    const double scaleX = latchable->xScale(), scaleY = latchable->yScale();
    return {(img->x() + x0) * scaleX, (img->y() + y0) * scaleY, (img->x() + x1) * scaleX,
            (img->y() + y1) * scaleY};
}

void LatchableIngredient::keepSpotWithin(const engine::Bounds& room) {
    if (!latchPosition) return;
    const engine::Bounds drawn = drawnArea();
    if (drawn.empty()) return;
    // The spot's coordinate along one side that keeps [from + offsetMin, from + offsetMax] in
    // [low, high]: unchanged when it fits, the nearest fitting one otherwise.
    auto fit = [](double at, double offsetMin, double offsetMax, double low, double high) {
        // The size test also keeps the clamp's limits in order, which std::clamp requires. With
        // offsets -30 to 20, a spot at 10 in a room from 0 to 300 moves to 30; in a room from 0 to
        // 40 it becomes 20 + 5 = 25, and the picture sticks out by 5 on both sides.
        if (offsetMax - offsetMin >= high - low) return (low + high) / 2 - (offsetMin + offsetMax) / 2;
        return std::clamp(at, low - offsetMin, high - offsetMax);
    };
    const double x = latchPosition->get("x").numberOr(qv::centerX()),
                 y = latchPosition->get("y").numberOr(qv::centerY());
    const double fittedX = fit(x, drawn.xMin, drawn.xMax, room.xMin, room.xMax);
    const double fittedY = fit(y, drawn.yMin, drawn.yMax, room.yMin, room.yMax);
    // The exact comparison works because a coordinate that fits comes back from the clamp
    // unchanged.
    if (fittedX == x && fittedY == y) return;
    TablePtr moved = latchPosition->shallowCopy();
    moved->set("x", fittedX);
    moved->set("y", fittedY);
    latchPosition = moved;
}

// Runs when a latch takes hold, before the ingredient has settled. The wall type is removed first,
// so that cleanLatches already works with the reduced set.
void LatchableIngredient::onLatch(const Value& latch) {
    if (latchTypeOf(latch) != Value(kUtensilLatch)) return;
    latchable->latchesTo->remove(kWallLatch);
    latchable->cleanLatches();
}

void LatchableIngredient::onDidLatch(const Value& latch) {
    if (latchTypeOf(latch) != Value(kUtensilLatch)) return;
    if (didLatch_) didLatch_(*this, latch);
}

} // namespace game
