/*
 * Builds a stack of layer pictures as one movable group and slides that group sideways on request.
 * The start and stop callbacks set and clear the active flag, and each delayed or finishing step
 * checks it, so a stopped dish no longer reports back. Both slides go through one shared helper,
 * and the departure first waits on a timer. A caller therefore has to start the dish before asking
 * for a slide or a stay, or its continuation is dropped.
 */
#include "game/Screens/ContentMinigames/ContentMinigameAssemble/AssembledIngredients.hpp"

#include "game/Constants.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::Value;

namespace {

constexpr double kSlideMs = 600, kWaitBeforeOutMs = 200;

} // namespace

std::shared_ptr<AssembledIngredients> AssembledIngredients::new_() {
    auto dish = std::make_shared<AssembledIngredients>();
    // The callbacks hold the dish weakly, because a strong pointer kept with the dish would make
    // it own itself.
    std::weak_ptr<AssembledIngredients> weak = dish;
    auto setActive = [weak](bool on) {
        return Value([weak, on](const Args&) {
            if (auto self = weak.lock()) self->active = on;
            return Args{};
        });
    };
    qv::GameObjectCallbacks callbacks;
    callbacks.onStart = setActive(true);
    callbacks.onStop = setActive(false);
    qv::QVGameObject::addFeaturesTo(*dish, callbacks, {});
    return dish;
}

void AssembledIngredients::addIngredient(const std::string& name) {
    const PathGlobals& p = paths();
    // Standing for its dish's whole canvas, the layer falls into its place on the dish by its
    // offset in that canvas.
    auto picture = newUntrimmedImage(
        Table::of({{"name", name},
                   {"imageSheet", p.minigameIngredientsResourcesFolder + name + "-sheet.png"},
                   {"sheetInfo", p.minigameIngredientsResourcesPath + name + "-sheet"}}));
    // Leaving here keeps the position and the layer list as the last successful picture set them.
    if (!picture) return;
    // A trimmed frame stands in its untrimmed box, centred on the origin: its height is the
    // canvas height.
    setY(qv::centerY() + 130 - picture->height() / 2);
    // With a canvas 300 high the group now stands at centerY - 20, which puts the canvas's lower
    // edge at centerY + 130.
    insert(picture);
    layers.push_back(picture);
}

void AssembledIngredients::slideIn(std::function<void()> onArrived) {
    slideTo(qv::centerX(), std::move(onArrived));
}

void AssembledIngredients::slideOut(std::function<void()> onOut) {
    std::weak_ptr<AssembledIngredients> weak = std::static_pointer_cast<AssembledIngredients>(shared_from_this());
    startTimer(kWaitBeforeOutMs, Value([weak, onOut](const Args&) {
                   if (auto self = weak.lock(); self && self->active) self->slideTo(qv::screenRight() + 200, onOut);
                   return Args{};
               }));
}

void AssembledIngredients::stayAsLong(std::function<void()> onDone) {
    std::weak_ptr<AssembledIngredients> weak =
        std::static_pointer_cast<AssembledIngredients>(shared_from_this());
    // The sum is 200 + 600 = 800 ms, built from the constants slideOut uses, so changing either
    // one keeps both endings equally long.
    startTimer(kWaitBeforeOutMs + kSlideMs, Value([weak, onDone](const Args&) {
                   if (auto self = weak.lock(); self && self->active && onDone) onDone();
                   return Args{};
               }));
}

void AssembledIngredients::slideTo(double x, std::function<void()> done) {
    std::weak_ptr<AssembledIngredients> weak = std::static_pointer_cast<AssembledIngredients>(shared_from_this());
    transitionTo(Value(shared_from_this()),
                 Table::of({{"x", x}, {"time", kSlideMs}, {"onComplete", Value([weak, done](const Args&) {
                                auto self = weak.lock();
                                // An empty continuation is allowed and simply ends the slide.
                                if (self && self->active && done) done();
                                return Args{};
                            })}}),
                 Value("slide"));
}

} // namespace game
