/*
 * Gives the minigame kinds one source for their pause, resume and stop signals, their shared
 * constants and the rule that adjusts points. The signals come both as a native set and as a table
 * record, and the constants record embeds the latter.
 */
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"

#include "game/Constants.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "game/Utils/Clock.hpp"

namespace game::Minigames {

using engine::Table;
using engine::TablePtr;
using engine::Value;

qv::GameObjectNotifications signalSet() {
    return minigameSignalSet();
}

TablePtr signalSetRecord() {
    const GameObjectNotifications& set = constants().kMinigameGameObjectNotifications;
    return Table::of({{"pause", set.pause}, {"resume", set.resume}, {"stop", set.stop}});
}

// The step's own adjustment comes first and the multiplier sees its result. Only values from 0 up
// to but not including 1 are scaled: with a multiplier of 10, 0.5 would become 5, while 1 and -1
// stay as they are.
double applyResultRule(const RecipesData::MinigameStep* step, double points) {
    if (step) points = step->reportedPoints(points);
    if (points >= 0 && points < 1) points *= constants().kResultMultiplier;
    return points;
}

TablePtr constantsRecord(bool withCollisionBits) {
    const Constants& c = constants();
    TablePtr record = Table::of({{"kGameObjectNotifications", Value(signalSetRecord())},
                                 {"kFeedbackSlideDuration", c.kFeedbackSlideDuration},
                                 {"kResultDelayTimer", c.kResultDelayTimer},
                                 {"kMinigameFadeInDuration", c.kMinigameFadeInDuration},
                                 {"kMinigameFadeOutDuration", c.kMinigameFadeOutDuration},
                                 {"kResultMultiplier", c.kResultMultiplier}});
    if (withCollisionBits) {
        record->set("kPanGroupBit", GameShapes::kPanGroupBit);
        record->set("kIngredientGroupBit", GameShapes::kIngredientGroupBit);
        record->set("kInsidePanGroupBit", GameShapes::kInsidePanGroupBit);
    }
    return record;
}

void registerConstantsModule(qv::ModuleRegistry& registry, const std::string& modulePath, bool withCollisionBits) {
    // The record is built when the loader runs, not at registration.
    registry.registerModule(modulePath, [withCollisionBits](const std::string&) {
        return Value(constantsRecord(withCollisionBits));
    });
}

} // namespace game::Minigames
