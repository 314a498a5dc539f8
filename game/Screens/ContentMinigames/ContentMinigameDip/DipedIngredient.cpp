/*
 * Moves a picture along a two-part path, up and then off to the right, and reports when it is
 * gone. Starting the object sets its active flag and begins the rise; the end of the rise begins
 * the sideways move, whose end calls the stored function. Both hand-overs check the flag, so
 * stopping at either stage breaks the chain.
 */
#include "game/Screens/ContentMinigames/ContentMinigameDip/DipedIngredient.hpp"

#include "game/Constants.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::Value;

std::shared_ptr<DipedIngredient> DipedIngredient::new_(const std::string& imgName, std::function<void()> onLeftScreen) {
    auto dipped = std::make_shared<DipedIngredient>();
    dipped->onLeftScreen = std::move(onLeftScreen);
    // The object keeps its callbacks alive, so they refer to it weakly to avoid a cycle of
    // ownership.
    std::weak_ptr<DipedIngredient> weak = dipped;
    qv::GameObjectCallbacks callbacks;
    callbacks.onStart = Value([weak](const Args&) {
        if (auto self = weak.lock()) {
            // The flag is set before the move begins because the end of the rise tests it.
            self->active = true;
            self->moveUp();
        }
        return Args{};
    });
    callbacks.onStop = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->active = false;
        return Args{};
    });
    qv::QVGameObject::addFeaturesTo(*dipped, callbacks, {});
    const PathGlobals& p = paths();
    dipped->picture = qv::QVStyle::newImage(
        Value(Table::of({{"name", imgName},
                         {"imageSheet", p.minigameIngredientsResourcesFolder + imgName + "-sheet.png"},
                         {"sheetInfo", p.minigameIngredientsResourcesPath + imgName + "-sheet"}})));
    // Without a picture the empty group still makes its moves, so the caller's continuation is
    // still reached.
    if (dipped->picture) dipped->insert(dipped->picture);
    dipped->setPosition(qv::centerX(), qv::centerY() + 100);
    return dipped;
}

void DipedIngredient::moveUp() {
    std::weak_ptr<DipedIngredient> weak = std::static_pointer_cast<DipedIngredient>(shared_from_this());
    transitionTo(Value(shared_from_this()),
                 Table::of({{"y", qv::centerY() - 40}, {"time", kRiseMs}, {"onComplete", Value([weak](const Args&) {
                                if (auto self = weak.lock(); self && self->active) self->moveRight();
                                return Args{};
                            })}}),
                 Value("move"));
}

// Only x is given, so the piece keeps the height it reached in the rise.
void DipedIngredient::moveRight() {
    std::weak_ptr<DipedIngredient> weak = std::static_pointer_cast<DipedIngredient>(shared_from_this());
    transitionTo(Value(shared_from_this()),
                 Table::of({{"x", qv::screenRight() + 200}, {"time", kLeaveMs}, {"onComplete", Value([weak](const Args&) {
                                auto self = weak.lock();
                                // An empty function is accepted, and the piece then leaves without
                                // a report.
                                if (self && self->active && self->onLeftScreen) self->onLeftScreen();
                                return Args{};
                            })}}),
                 Value("move"));
}

} // namespace game
